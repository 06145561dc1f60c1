// A test client that speaks the link protocol's frames over a plain socket,
// for tests of what the simulator does with exactly the bytes it receives.
#ifndef RAWCLIENT_H
#define RAWCLIENT_H

#include "tqd2810api.h"
#include "wire.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

// A client that speaks frames over a plain socket.
class RawClient {
public:
    bool connectTo(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        return m_socket.waitForConnected(3000);
    }

    void sendRaw(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.waitForBytesWritten(1000);
    }

    void send(tqd::wire::Op op, uint16_t seq, const std::vector<uint8_t> &payload = {}, uint8_t kind = tqd::wire::Request)
    {
        tqd::wire::Header h;
        h.kind = kind;
        h.op = static_cast<uint16_t>(op);
        h.seq = seq;
        const std::vector<uint8_t> frame = tqd::wire::makeFrame(h, payload);
        sendRaw(QByteArray(reinterpret_cast<const char *>(frame.data()), int(frame.size())));
    }

    // The next reply frame, or false when none comes in time.
    bool receive(tqd::wire::Header &h, std::vector<uint8_t> &payload, int timeoutMs = 3000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_rx.next(h, payload)) {
            if (timer.elapsed() > timeoutMs || m_socket.state() != QAbstractSocket::ConnectedState)
                return false;
            m_socket.waitForReadyRead(50);
            const QByteArray bytes = m_socket.readAll();
            m_rx.feed(reinterpret_cast<const uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
        }
        return true;
    }

    bool closedByPeer(int timeoutMs = 3000)
    {
        if (m_socket.state() == QAbstractSocket::UnconnectedState)
            return true;
        return m_socket.waitForDisconnected(timeoutMs);
    }

    // A status poll answered with a whole record.
    bool pollWorks(uint16_t seq)
    {
        send(tqd::wire::Op::GetStatus, seq);
        tqd::wire::Header h;
        std::vector<uint8_t> payload;
        return receive(h, payload) && h.kind == tqd::wire::Reply && h.seq == seq && h.status == TQD_OK
               && payload.size() == sizeof(machine_status);
    }

    QTcpSocket &socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    tqd::wire::FrameAssembler m_rx;
};

#endif
