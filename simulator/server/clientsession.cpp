#include "clientsession.h"

#include "consoleprinter.h"
#include "requestdispatcher.h"
#include "simulationclock.h"
#include "tqd2810library.h"

#include <QTimer>

namespace sim {

namespace {

QString headerProblem(tqd::wire::HeaderCheck check)
{
    switch (check) {
    case tqd::wire::HeaderCheck::BadMagic:
        return QStringLiteral("bad magic");
    case tqd::wire::HeaderCheck::BadVersion:
        return QStringLiteral("other protocol version");
    case tqd::wire::HeaderCheck::BadKind:
        return QStringLiteral("bad frame kind");
    case tqd::wire::HeaderCheck::TooLong:
        return QStringLiteral("payload too long");
    case tqd::wire::HeaderCheck::Ok:
        break;
    }
    return QStringLiteral("bad frame");
}

} // namespace

ClientSession::ClientSession(int number, QTcpSocket *socket, RequestDispatcher &dispatcher,
                             SimulationClock &clock, const FaultPlan &faults, const bool &stalled,
                             QObject *parent)
    : QObject(parent)
    , number_(number)
    , socket_(socket)
    , dispatcher_(dispatcher)
    , clock_(clock)
    , faults_(faults)
    , stalled_(stalled)
{
    socket_->setParent(this);
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket_, &QTcpSocket::readyRead, this, &ClientSession::readRequests);
    connect(socket_, &QTcpSocket::disconnected, this, [this] { emit finished(this); });
}

QString ClientSession::peer() const
{
    return QStringLiteral("%1:%2").arg(socket_->peerAddress().toString()).arg(socket_->peerPort());
}

void ClientSession::readRequests()
{
    const QByteArray bytes = socket_->readAll();
    if (silent_)
        return;
    rx_.feed(reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<std::size_t>(bytes.size()));

    tqd::wire::Header request;
    std::vector<uint8_t> payload;
    while (!silent_ && rx_.next(request, payload)) {
        // A stalled controller: whole requests are dropped, so the stream
        // stays in step for when it answers again.
        if (stalled_)
            continue;
        ++requests_;
        if (faults_.stallAfter >= 0 && requests_ > faults_.stallAfter) {
            silent_ = true;
            printLine(QStringLiteral("connection %1 stalls after %2 requests").arg(number_).arg(faults_.stallAfter));
            return;
        }
        answer(request, payload);
    }
    if (rx_.failed())
        closeConnection(headerProblem(rx_.failure()), true);
}

void ClientSession::answer(const tqd::wire::Header &request, const std::vector<uint8_t> &payload)
{
    tqd::wire::Header header;
    header.kind = tqd::wire::Reply;
    header.op = request.op;
    header.seq = request.seq;
    Reply reply;
    if (request.kind != tqd::wire::Request) {
        reply.status = TQD_ERR_PROTOCOL;
    } else {
        clock_.sync();
        reply = dispatcher_.handle(request.op, payload);
    }
    header.status = reply.status;
    const std::vector<uint8_t> frame = tqd::wire::makeFrame(header, reply.payload);
    const bool lastOne = faults_.dropAfter >= 0 && requests_ >= faults_.dropAfter;
    send(QByteArray(reinterpret_cast<const char *>(frame.data()), static_cast<int>(frame.size())), lastOne);
    if (lastOne) {
        silent_ = true;
        printLine(QStringLiteral("connection %1 drops after %2 requests").arg(number_).arg(faults_.dropAfter));
    }
}

void ClientSession::send(QByteArray frame, bool thenClose)
{
    const auto deliver = [this, frame, thenClose] {
        if (socket_->state() != QAbstractSocket::ConnectedState)
            return;
        socket_->write(frame);
        // Send now rather than on the next pass of the event loop: the
        // client is waiting for exactly this reply.
        socket_->flush();
        if (thenClose)
            socket_->disconnectFromHost();
        else if (socket_->bytesToWrite() > kMaxUnsentBytes)
            closeConnection(QStringLiteral("client does not read its replies"), false);
    };
    if (faults_.delayMs > 0)
        QTimer::singleShot(faults_.delayMs, Qt::PreciseTimer, this, deliver);
    else
        deliver();
}

void ClientSession::closeConnection(const QString &reason, bool flushReplies)
{
    printLine(QStringLiteral("connection %1 closed: %2").arg(number_).arg(reason));
    silent_ = true;
    if (flushReplies)
        socket_->disconnectFromHost();
    else
        socket_->abort();
}

} // namespace sim
