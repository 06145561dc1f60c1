#include "clientsession.h"

#include "consoleprinter.h"
#include "requestdispatcher.h"
#include "simulationclock.h"
#include "tqd2810api.h"

#include <algorithm>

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
                             SimulationClock &clock, const FaultPlan &faults, const ServerLimits &limits,
                             const bool &stalled, QObject *parent)
    : QObject(parent), number_(number), socket_(socket), dispatcher_(dispatcher), clock_(clock), faults_(faults),
      limits_(limits), stalled_(stalled)
{
    socket_->setParent(this);
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Bounded, so that Qt stops reading from the kernel while this session
    // does not take the bytes (its waiting replies are at their limit).
    socket_->setReadBufferSize(kReadBufferBytes);
    sinceStart_.start();
    frameTimer_.setSingleShot(true);
    replyTimer_.setSingleShot(true);
    replyTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &ClientSession::frameTimedOut);
    connect(&replyTimer_, &QTimer::timeout, this, &ClientSession::deliverDueReplies);
    connect(socket_, &QTcpSocket::readyRead, this, &ClientSession::readRequests);
    connect(socket_, &QTcpSocket::disconnected, this, [this] { emit finished(this); });
}

QString ClientSession::peer() const
{
    return QStringLiteral("%1:%2").arg(socket_->peerAddress().toString()).arg(socket_->peerPort());
}

void ClientSession::readRequests()
{
    if (silent_) {
        socket_->readAll();
        return;
    }
    // Frames already taken in come first; more is read only when none is
    // left, so at most one read's worth waits here beside the socket's own
    // bounded buffer.
    tqd::wire::Header request;
    std::vector<uint8_t> payload;
    for (;;) {
        while (!silent_ && !full() && rx_.next(request, payload)) {
            frameTimer_.stop(); // a frame completed; the next one starts its own time
            // A stalled controller: whole requests are dropped, so the stream
            // stays in step for when it answers again.
            if (stalled_)
                continue;
            ++requests_;
            if (faults_.stallAfter >= 0 && requests_ > faults_.stallAfter) {
                silent_ = true;
                printLine(
                    QStringLiteral("connection %1 stalls after %2 requests").arg(number_).arg(faults_.stallAfter));
                return;
            }
            answer(request, payload);
        }
        if (silent_ || full() || rx_.failed())
            break;
        const QByteArray bytes = socket_->readAll();
        if (bytes.isEmpty())
            break;
        rx_.feed(reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    }
    if (rx_.failed()) {
        closeConnection(headerProblem(rx_.failure()), true);
        return;
    }
    watchFrame();
}

void ClientSession::watchFrame()
{
    // Only a frame this session is reading can be late: while it holds back
    // (waiting replies at their limit) the client is not to blame.
    if (silent_ || full() || rx_.buffered() == 0 || limits_.frameTimeoutMs <= 0)
        frameTimer_.stop();
    else if (!frameTimer_.isActive())
        frameTimer_.start(limits_.frameTimeoutMs);
}

void ClientSession::frameTimedOut()
{
    if (silent_ || full() || rx_.buffered() == 0)
        return;
    closeConnection(QStringLiteral("frame not completed within %1 ms").arg(limits_.frameTimeoutMs), true);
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
    if (faults_.delayMs <= 0) {
        deliver(frame, thenClose);
        return;
    }
    // One queue and one timer per connection, however many replies wait.
    waiting_.push_back({sinceStart_.elapsed() + faults_.delayMs, std::move(frame), thenClose});
    if (!replyTimer_.isActive())
        replyTimer_.start(faults_.delayMs);
}

void ClientSession::deliverDueReplies()
{
    const bool wasFull = full();
    const qint64 now = sinceStart_.elapsed();
    while (!waiting_.empty() && waiting_.front().due <= now) {
        const WaitingReply reply = std::move(waiting_.front());
        waiting_.pop_front();
        deliver(reply.frame, reply.thenClose);
    }
    if (!waiting_.empty())
        replyTimer_.start(int(std::max<qint64>(0, waiting_.front().due - now)));
    // Room again: take in what the client sent meanwhile.
    if (wasFull && !full() && socket_->state() == QAbstractSocket::ConnectedState)
        readRequests();
}

void ClientSession::deliver(const QByteArray &frame, bool thenClose)
{
    if (socket_->state() != QAbstractSocket::ConnectedState)
        return;
    socket_->write(frame);
    // Send now rather than on the next pass of the event loop: the client
    // is waiting for exactly this reply.
    socket_->flush();
    if (thenClose)
        socket_->disconnectFromHost();
    else if (socket_->bytesToWrite() > kMaxUnsentBytes)
        closeConnection(QStringLiteral("client does not read its replies"), false);
}

void ClientSession::closeConnection(const QString &reason, bool flushReplies)
{
    printLine(QStringLiteral("connection %1 closed: %2").arg(number_).arg(reason));
    silent_ = true;
    frameTimer_.stop();
    if (flushReplies)
        socket_->disconnectFromHost();
    else
        socket_->abort();
}

} // namespace sim
