#include "linkconnection.h"

#include "payloadcodec.h"
#include "tqd2810api.h"

#include <algorithm>
#include <new>
#include <system_error>

#include <sys/socket.h>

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

int streamFailure(const wire::FrameAssembler &rx)
{
    return rx.failure() == wire::HeaderCheck::BadVersion ? TQD_ERR_VERSION : TQD_ERR_PROTOCOL;
}

} // namespace

LinkConnection::LinkConnection(const sockaddr_in &address) : address_(address) {}

LinkConnection::~LinkConnection()
{
    stopWorker();
    // Callers hold the link while they call on it, so none is under way.
    std::lock_guard<std::mutex> lock(mutex_);
    live_.reset();
}

int LinkConnection::open()
{
    const Deadline deadline(kOpenBudget);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lastAttempt_ = Clock::now();
    }
    std::shared_ptr<Channel> channel;
    bool connectFailed = false;
    const int rc = connectAndGreet(channel, deadline.capped(kOpenConnectBudget), deadline, -1, connectFailed);
    if (rc == TQD_OK) {
        std::lock_guard<std::mutex> lock(mutex_);
        live_ = std::move(channel);
        downCode_.store(TQD_OK, std::memory_order_release);
    }
    return rc;
}

int LinkConnection::connectAndGreet(std::shared_ptr<Channel> &channel, const Deadline &connectDeadline,
                                    const Deadline &deadline, int cancelFd, bool &connectFailed)
{
    connectFailed = false;
    IoResult result;
    const int fd = connectTcp(address_, connectDeadline, result, cancelFd);
    if (fd < 0) {
        connectFailed = true;
        return result == IoResult::Timeout ? TQD_ERR_TIMEOUT : TQD_ERR_CONNECT;
    }
    std::shared_ptr<Channel> fresh;
    try {
        fresh = std::make_shared<Channel>(fd);
    } catch (...) {
        closeSocket(fd);
        throw;
    }
    Waiting hello;
    int rc = call(fresh, wire::Op::Hello, encodeHello(), deadline, hello, cancelFd);
    if (rc == TQD_OK)
        rc = decodeHello(hello.reply);
    bool broken = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        broken = fresh->down;
    }
    // Accepted, then closed before the greeting was answered. A controller
    // that answers the greeting with a code of its own (whatever the code)
    // keeps the socket open, and its code is passed through.
    if (rc == TQD_ERR_LINK_LOST && broken)
        rc = TQD_ERR_CONNECT;
    if (rc == TQD_OK)
        channel = std::move(fresh);
    return rc; // a failed channel closes its socket as it goes
}

int LinkConnection::transact(wire::Op op, const std::vector<uint8_t> &payload, milliseconds budget,
                             std::vector<uint8_t> &reply)
{
    // A link that is down (or closed) answers at once.
    if (const int down = downCode_.load(std::memory_order_acquire); down != TQD_OK)
        return down;
    const Deadline deadline(budget);
    std::shared_ptr<Channel> channel;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (const int down = downCode_.load(std::memory_order_acquire); down != TQD_OK)
            return down;
        if (!live_)
            return TQD_ERR_NOT_OPEN;
        channel = live_;
        ++channel->users;
    }
    Waiting waiting;
    int rc = TQD_ERR_OUT_OF_MEMORY;
    try {
        rc = call(channel, op, payload, deadline, waiting, -1);
    } catch (const std::bad_alloc &) {
        // Only before its request was listed: nothing to take back.
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        --channel->users;
    }
    changed_.notify_all(); // close() waits for the last call to leave
    if (rc == TQD_OK)
        reply = std::move(waiting.reply);
    return rc;
}

int LinkConnection::call(const std::shared_ptr<Channel> &channel, wire::Op op, const std::vector<uint8_t> &payload,
                         const Deadline &deadline, Waiting &waiting, int cancelFd)
{
    waiting.op = static_cast<uint16_t>(op);
    {
        const GatePass pass(channel->sendGate, channel->sendGate.enter(deadline));
        if (!pass.entered())
            return TQD_ERR_TIMEOUT; // another call's frame (a long download) is still going out
        // Only the holder of the send gate numbers frames, so they leave in
        // the order of their numbers.
        wire::Header request;
        request.kind = wire::Request;
        request.op = static_cast<uint16_t>(op);
        request.seq = static_cast<uint16_t>(channel->seq + 1);
        const std::vector<uint8_t> frame = wire::makeFrame(request, payload);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (channel->down)
                return channel->downCode;
            channel->seq = request.seq;
            waiting.seq = request.seq;
            channel->waiting.push_back(&waiting);
        }
        // From here on nothing throws, so the request is always taken back.
        std::size_t sent = 0;
        const IoResult result = sendAll(channel->fd, frame.data(), frame.size(), deadline, sent, cancelFd);
        if (result != IoResult::Ok) {
            std::lock_guard<std::mutex> lock(mutex_);
            const bool wentDownMeanwhile = waiting.answered;
            forget(*channel, waiting);
            if (wentDownMeanwhile)
                return waiting.status;
            // A controller that takes no more bytes has stopped reading.
            goDown(channel, result == IoResult::Timeout ? TQD_ERR_STALLED : TQD_ERR_LINK_LOST);
            return linkError(result);
        }
    }

    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (waiting.answered) {
            forget(*channel, waiting);
            return waiting.status;
        }
        if (deadline.expired()) {
            // Unanswered in time. When every request sent before this one
            // has its answer, the controller has stopped answering; else an
            // earlier call still waits for its own (longer) bound and the
            // link stays up, this call's reply to be skipped when it comes.
            const auto oldest = std::find_if(channel->waiting.begin(), channel->waiting.end(),
                                             [](const Waiting *w) { return !w->answered; });
            const bool wasOldest = oldest != channel->waiting.end() && *oldest == &waiting;
            forget(*channel, waiting);
            if (wasOldest)
                goDown(channel, TQD_ERR_STALLED);
            return TQD_ERR_TIMEOUT;
        }
        if (!channel->reading) {
            readReplies(lock, channel, deadline, cancelFd);
            continue;
        }
        changed_.wait_until(lock, deadline.at());
    }
}

void LinkConnection::readReplies(std::unique_lock<std::mutex> &lock, const std::shared_ptr<Channel> &channel,
                                 const Deadline &deadline, int cancelFd)
{
    Channel &ch = *channel;
    ch.reading = true;
    lock.unlock();
    IoResult r = IoResult::Failed;
    bool outOfMemory = false;
    try {
        r = receiveInto(ch.fd, ch.rx, deadline, cancelFd);
    } catch (...) {
        outOfMemory = true;
    }
    lock.lock();

    try {
        if (outOfMemory)
            goDown(channel, TQD_ERR_LINK_LOST, TQD_ERR_OUT_OF_MEMORY);
        else if (r != IoResult::Ok && r != IoResult::Timeout)
            goDown(channel, TQD_ERR_LINK_LOST);
        else if (r == IoResult::Ok && !ch.down)
            dispatchReplies(channel);
    } catch (...) {
        // Out of memory half-way through the stream: it cannot be read on.
        goDown(channel, TQD_ERR_LINK_LOST, TQD_ERR_OUT_OF_MEMORY);
    }
    ch.reading = false;
    changed_.notify_all();
}

void LinkConnection::dispatchReplies(const std::shared_ptr<Channel> &channel)
{
    Channel &ch = *channel;
    wire::Header h;
    std::vector<uint8_t> body;
    while (!ch.down && ch.rx.next(h, body)) {
        const auto owner = std::find_if(ch.waiting.begin(), ch.waiting.end(), [&h](const Waiting *w) {
            return !w->answered && w->seq == h.seq;
        });
        wire::Header request;
        request.kind = wire::Request;
        request.seq = h.seq;
        if (owner != ch.waiting.end())
            request.op = (*owner)->op;
        const ReplyMatch match = owner != ch.waiting.end() ? matchReply(request, h)
                                 : h.kind == wire::Reply ? ReplyMatch::Late
                                                         : ReplyMatch::OutOfStep;
        if (match == ReplyMatch::Late)
            continue; // the reply of a call that gave up waiting
        if (match == ReplyMatch::OutOfStep) {
            goDown(channel, TQD_ERR_LINK_LOST, TQD_ERR_PROTOCOL);
            break;
        }
        Waiting &answered = **owner;
        answered.answered = true;
        answered.status = h.status;
        if (h.status == TQD_OK)
            answered.reply = std::move(body);
    }
    if (!ch.down && ch.rx.failed())
        goDown(channel, TQD_ERR_LINK_LOST, streamFailure(ch.rx));
}

void LinkConnection::forget(Channel &channel, const Waiting &waiting)
{
    channel.waiting.erase(std::remove(channel.waiting.begin(), channel.waiting.end(), &waiting),
                          channel.waiting.end());
}

void LinkConnection::goDown(const std::shared_ptr<Channel> &channel, int code, int failWith)
{
    if (channel->down)
        return;
    channel->down = true;
    channel->downCode = code;
    for (Waiting *w : channel->waiting) {
        if (!w->answered) {
            w->answered = true;
            w->status = failWith != 0 ? failWith : code;
        }
    }
    // Wakes a call still reading or writing on the socket. The controller
    // may still answer what went unanswered: a fresh connection starts
    // without those late replies. The socket closes with its last user.
    ::shutdown(channel->fd, SHUT_RDWR);
    changed_.notify_all();
    if (live_ != channel)
        return;
    live_.reset();
    if (closed_)
        return;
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
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        workerWake_.wait(lock, [this] { return stopping_ || reconnectWanted_; });
        // At most one attempt a second, counted from the start of the last
        // one (the open counts as one).
        if (workerWake_.wait_until(lock, lastAttempt_ + kReconnectInterval, [this] { return stopping_; }))
            return;
        lastAttempt_ = Clock::now();
        lock.unlock();

        std::shared_ptr<Channel> fresh;
        const Deadline deadline(kReconnectBudget);
        bool connectFailed = false;
        int rc = TQD_ERR_OUT_OF_MEMORY;
        try {
            rc = connectAndGreet(fresh, deadline.capped(kReconnectConnectBudget), deadline, cancel_.fd(),
                                 connectFailed);
        } catch (...) {
            // Out of memory: the next attempt comes a second later.
        }
        lock.lock();
        if (stopping_)
            return; // a fresh channel closes as it goes
        if (rc == TQD_OK) {
            live_ = std::move(fresh);
            reconnectWanted_ = false;
            downCode_.store(TQD_OK, std::memory_order_release);
        } else {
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
        std::lock_guard<std::mutex> lock(mutex_);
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
    std::unique_lock<std::mutex> lock(mutex_);
    closed_ = true;
    downCode_.store(TQD_ERR_NOT_OPEN, std::memory_order_release);
    // New calls answer at once now; those under way end by their own bounds.
    changed_.wait(lock, [this] { return !live_ || live_->users == 0; });
    live_.reset();
}

} // namespace tqd::lib
