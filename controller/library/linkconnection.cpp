#include "linkconnection.h"

#include "payloadcodec.h"
#include "tqd2810api.h"

#include <system_error>

namespace tqd::lib {

namespace {

int linkError(IoResult r)
{
    switch (r) {
    case IoResult::Ok:
        return TQD_OK;
    case IoResult::Timeout:
        return TQD_ERR_TIMEOUT;
    case IoResult::Refused:
        return TQD_ERR_CONNECT;
    case IoResult::Closed:
    case IoResult::Failed:
    case IoResult::Cancelled:
        break;
    }
    return TQD_ERR_LINK_LOST;
}

} // namespace

LinkConnection::LinkConnection(const sockaddr_in &address) : address_(address) {}

LinkConnection::~LinkConnection()
{
    stopWorker();
    closeSocket(live_.fd);
}

int LinkConnection::open()
{
    gate_.enter();
    const GatePass pass(gate_, true);
    const Deadline deadline(kOpenBudget);
    {
        std::lock_guard<std::mutex> lock(workerMutex_);
        lastAttempt_ = Clock::now();
    }
    bool connectFailed = false;
    return connectAndGreet(live_, deadline.capped(kOpenConnectBudget), deadline, -1, connectFailed);
}

int LinkConnection::connectAndGreet(Channel &channel, const Deadline &connectDeadline, const Deadline &deadline,
                                    int cancelFd, bool &connectFailed)
{
    connectFailed = false;
    IoResult result;
    const int fd = connectTcp(address_, connectDeadline, result, cancelFd);
    if (fd < 0) {
        connectFailed = true;
        return result == IoResult::Timeout ? TQD_ERR_TIMEOUT : TQD_ERR_CONNECT;
    }
    channel = Channel();
    channel.fd = fd;

    std::vector<uint8_t> reply;
    int downAs = TQD_OK;
    int rc = exchange(channel, wire::Op::Hello, encodeHello(), deadline, reply, cancelFd, downAs);
    if (rc == TQD_OK)
        rc = decodeHello(reply);
    // Accepted, then closed before the greeting was answered. A controller
    // that answers the greeting with a code of its own (whatever the code)
    // keeps the socket open, and its code is passed through.
    if (rc == TQD_ERR_LINK_LOST && downAs != TQD_OK)
        rc = TQD_ERR_CONNECT;
    if (rc != TQD_OK)
        drop(channel);
    return rc;
}

int LinkConnection::transact(wire::Op op, const std::vector<uint8_t> &payload, milliseconds budget,
                             std::vector<uint8_t> &reply)
{
    // A link that is down (or closed) answers at once, without the gate.
    if (const int down = downCode_.load(std::memory_order_acquire); down != TQD_OK)
        return down;
    const Deadline deadline(budget);
    const GatePass pass(gate_, gate_.enter(deadline));
    if (!pass.entered())
        return TQD_ERR_TIMEOUT; // another thread's call on this id still runs
    if (const int down = downCode_.load(std::memory_order_acquire); down != TQD_OK)
        return down; // it went down while this call waited
    int downAs = TQD_OK;
    const int rc = exchange(live_, op, payload, deadline, reply, -1, downAs);
    if (downAs != TQD_OK)
        goDown(downAs);
    return rc;
}

int LinkConnection::exchange(Channel &channel, wire::Op op, const std::vector<uint8_t> &payload,
                             const Deadline &deadline, std::vector<uint8_t> &reply, int cancelFd, int &downAs)
{
    downAs = TQD_OK;
    wire::Header request;
    request.kind = wire::Request;
    request.op = static_cast<uint16_t>(op);
    request.seq = ++channel.seq;
    const std::vector<uint8_t> frame = wire::makeFrame(request, payload);

    std::size_t sent = 0;
    const IoResult sendResult = sendAll(channel.fd, frame.data(), frame.size(), deadline, sent, cancelFd);
    if (sendResult != IoResult::Ok) {
        // A controller that takes no more bytes has stopped reading.
        downAs = sendResult == IoResult::Timeout ? TQD_ERR_STALLED : TQD_ERR_LINK_LOST;
        return linkError(sendResult);
    }

    wire::Header h;
    std::vector<uint8_t> body;
    for (;;) {
        while (channel.rx.next(h, body)) {
            const ReplyMatch match = matchReply(request, h);
            if (match == ReplyMatch::Late)
                continue;
            if (match == ReplyMatch::OutOfStep) {
                downAs = TQD_ERR_LINK_LOST;
                return TQD_ERR_PROTOCOL;
            }
            if (h.status == TQD_OK)
                reply = std::move(body);
            return h.status;
        }
        if (channel.rx.failed()) {
            downAs = TQD_ERR_LINK_LOST;
            return channel.rx.failure() == wire::HeaderCheck::BadVersion ? TQD_ERR_VERSION : TQD_ERR_PROTOCOL;
        }
        const IoResult r = receiveInto(channel.fd, channel.rx, deadline, cancelFd);
        if (r == IoResult::Timeout) {
            downAs = TQD_ERR_STALLED;
            return TQD_ERR_TIMEOUT;
        }
        if (r != IoResult::Ok) {
            downAs = TQD_ERR_LINK_LOST;
            return TQD_ERR_LINK_LOST;
        }
    }
}

void LinkConnection::drop(Channel &channel)
{
    closeSocket(channel.fd);
    channel = Channel();
}

void LinkConnection::goDown(int code)
{
    // The controller may still answer the request that went unanswered:
    // a fresh connection starts without that late reply.
    drop(live_);
    std::lock_guard<std::mutex> lock(workerMutex_);
    downCode_.store(code, std::memory_order_release);
    if (stopping_)
        return;
    reconnectWanted_ = true;
    if (!worker_.joinable()) {
        try {
            worker_ = std::thread(&LinkConnection::reconnectLoop, this);
        } catch (const std::system_error &) {
            // No thread to be had: the link stays down until it is closed.
            return;
        }
    }
    workerWake_.notify_one();
}

void LinkConnection::reconnectLoop()
{
    std::unique_lock<std::mutex> lock(workerMutex_);
    for (;;) {
        workerWake_.wait(lock, [this] { return stopping_ || reconnectWanted_; });
        // At most one attempt a second, counted from the start of the last
        // one (the open counts as one).
        if (workerWake_.wait_until(lock, lastAttempt_ + kReconnectInterval, [this] { return stopping_; }))
            return;
        lastAttempt_ = Clock::now();
        lock.unlock();

        Channel fresh;
        const Deadline deadline(kReconnectBudget);
        bool connectFailed = false;
        const int rc = connectAndGreet(fresh, deadline.capped(kReconnectConnectBudget), deadline, cancel_.fd(),
                                       connectFailed);
        if (rc == TQD_OK) {
            // Calls in progress fail at once, so the gate comes free soon.
            gate_.enter();
            const GatePass pass(gate_, true);
            lock.lock();
            if (stopping_) {
                drop(fresh);
                return;
            }
            live_ = std::move(fresh);
            reconnectWanted_ = false;
            downCode_.store(TQD_OK, std::memory_order_release);
        } else {
            lock.lock();
            if (stopping_)
                return;
            // A controller that accepts the connection but leaves the
            // greeting unanswered is still stalled; one that cannot be
            // reached, refuses or hangs up is lost.
            downCode_.store(connectFailed || rc != TQD_ERR_TIMEOUT ? TQD_ERR_LINK_LOST : TQD_ERR_STALLED,
                            std::memory_order_release);
        }
    }
}

void LinkConnection::stopWorker()
{
    {
        std::lock_guard<std::mutex> lock(workerMutex_);
        stopping_ = true;
    }
    cancel_.raise();
    workerWake_.notify_all();
    // Once stopping_ is set nobody starts the worker any more.
    if (worker_.joinable())
        worker_.join();
}

void LinkConnection::close()
{
    stopWorker();
    gate_.enter();
    const GatePass pass(gate_, true);
    drop(live_);
    downCode_.store(TQD_ERR_NOT_OPEN, std::memory_order_release);
}

} // namespace tqd::lib
