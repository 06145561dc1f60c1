// One client connection: reassembles request frames, hands each to the
// shared dispatcher and sends its reply, applying the injected faults
// (delay, stall, drop). A connection that sends a malformed frame header is
// out of step and is closed; nothing it sends reaches another connection.
//
// What a connection costs is bounded: a frame that is begun and not
// completed within the frame time-out ends the connection, and while the
// replies it waits for (delayed ones) reach their limit, nothing more is
// read from it, so the client's further requests wait in its own buffers.
#ifndef SIM_CLIENTSESSION_H
#define SIM_CLIENTSESSION_H

#include "serveroptions.h"
#include "wire.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <deque>

namespace sim {

class RequestDispatcher;
class SimulationClock;

class ClientSession : public QObject {
    Q_OBJECT
public:
    // Replies a client leaves unread beyond this many bytes end its connection.
    static constexpr qint64 kMaxUnsentBytes = 8 * 1024 * 1024;
    // Bytes read ahead from a client that are not yet taken into frames.
    static constexpr qint64 kReadBufferBytes = 64 * 1024;

    // While `stalled` is true, requests are read and dropped unanswered.
    ClientSession(int number, QTcpSocket *socket, RequestDispatcher &dispatcher, SimulationClock &clock,
                  const FaultPlan &faults, const ServerLimits &limits, const bool &stalled,
                  QObject *parent = nullptr);

    int number() const { return number_; }
    QString peer() const;

signals:
    void finished(sim::ClientSession *session);

private:
    struct WaitingReply {
        qint64 due; // on clock_ of this session
        QByteArray frame;
        bool thenClose;
    };

    void readRequests();
    bool full() const { return int(waiting_.size()) >= limits_.maxWaitingReplies; }
    void watchFrame();
    void frameTimedOut();
    void deliver(const QByteArray &frame, bool thenClose);
    void deliverDueReplies();
    void answer(const tqd::wire::Header &request, const std::vector<uint8_t> &payload);
    void send(QByteArray frame, bool thenClose);
    // flushReplies: replies to earlier requests still go out before the close.
    void closeConnection(const QString &reason, bool flushReplies);

    const int number_;
    QTcpSocket *socket_;
    RequestDispatcher &dispatcher_;
    SimulationClock &clock_;
    const FaultPlan &faults_;
    const ServerLimits &limits_;
    const bool &stalled_;
    tqd::wire::FrameAssembler rx_;
    QTimer frameTimer_;
    QTimer replyTimer_;
    QElapsedTimer sinceStart_;
    std::deque<WaitingReply> waiting_;
    qint64 requests_ = 0;
    bool silent_ = false;  // stalled or closing: input is read and dropped
};

} // namespace sim

#endif
