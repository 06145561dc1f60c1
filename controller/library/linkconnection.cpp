#include "linkconnection.h"

#include "payloadcodec.h"
#include "socketio.h"
#include "tqd2810library.h"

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
        break;
    }
    return TQD_ERR_LINK_LOST;
}

} // namespace

LinkConnection::LinkConnection(const sockaddr_in &address) : address_(address) {}

LinkConnection::~LinkConnection()
{
    closeSocket(fd_);
}

int LinkConnection::open()
{
    gate_.enter();
    const GatePass pass(gate_, true);
    const Deadline deadline(kOpenBudget);
    lastConnectAttempt_ = Clock::now();
    return connectAndGreet(deadline.capped(kOpenConnectBudget), deadline);
}

int LinkConnection::connectAndGreet(const Deadline &connectDeadline, const Deadline &deadline)
{
    IoResult result;
    const int fd = connectTcp(address_, connectDeadline, result);
    if (fd < 0)
        return result == IoResult::Timeout ? TQD_ERR_TIMEOUT : TQD_ERR_CONNECT;
    fd_ = fd;
    rx_ = wire::FrameAssembler();

    std::vector<uint8_t> reply;
    int rc = exchange(wire::Op::Hello, encodeHello(), deadline, reply);
    if (rc == TQD_OK)
        rc = decodeHello(reply);
    // Accepted, then closed before the greeting was answered. A controller
    // that answers the greeting with a code of its own (whatever the code)
    // keeps the socket open, and its code is passed through.
    if (rc == TQD_ERR_LINK_LOST && fd_ < 0)
        rc = TQD_ERR_CONNECT;
    if (rc != TQD_OK)
        dropLink();
    return rc;
}

int LinkConnection::transact(wire::Op op, const std::vector<uint8_t> &payload, milliseconds budget,
                             std::vector<uint8_t> &reply)
{
    const Deadline deadline(budget);
    const GatePass pass(gate_, gate_.enter(deadline));
    if (!pass.entered())
        return TQD_ERR_TIMEOUT; // another thread's call on this id still runs
    if (closed_)
        return TQD_ERR_NOT_OPEN;
    if (fd_ < 0) {
        const auto now = Clock::now();
        if (now - lastConnectAttempt_ < kReconnectInterval)
            return TQD_ERR_LINK_LOST;
        lastConnectAttempt_ = now;
        if (connectAndGreet(deadline.capped(kReconnectConnectBudget), deadline) != TQD_OK)
            return TQD_ERR_LINK_LOST;
    }
    return exchange(op, payload, deadline, reply);
}

int LinkConnection::exchange(wire::Op op, const std::vector<uint8_t> &payload, const Deadline &deadline,
                             std::vector<uint8_t> &reply)
{
    wire::Header request;
    request.kind = wire::Request;
    request.op = static_cast<uint16_t>(op);
    request.seq = ++seq_;
    const std::vector<uint8_t> frame = wire::makeFrame(request, payload);

    std::size_t sent = 0;
    const IoResult sendResult = sendAll(fd_, frame.data(), frame.size(), deadline, sent);
    if (sendResult != IoResult::Ok) {
        // A frame cut short leaves the stream out of step: start afresh.
        if (sendResult != IoResult::Timeout || sent > 0)
            dropLink();
        return linkError(sendResult);
    }

    wire::Header h;
    std::vector<uint8_t> body;
    for (;;) {
        while (rx_.next(h, body)) {
            const ReplyMatch match = matchReply(request, h);
            if (match == ReplyMatch::Late)
                continue;
            if (match == ReplyMatch::OutOfStep) {
                dropLink();
                return TQD_ERR_PROTOCOL;
            }
            if (h.status == TQD_OK)
                reply = std::move(body);
            return h.status;
        }
        if (rx_.failed()) {
            const bool otherVersion = rx_.failure() == wire::HeaderCheck::BadVersion;
            dropLink();
            return otherVersion ? TQD_ERR_VERSION : TQD_ERR_PROTOCOL;
        }
        const IoResult r = receiveInto(fd_, rx_, deadline);
        if (r == IoResult::Timeout)
            return TQD_ERR_TIMEOUT;
        if (r != IoResult::Ok) {
            dropLink();
            return TQD_ERR_LINK_LOST;
        }
    }
}

void LinkConnection::dropLink()
{
    closeSocket(fd_);
    fd_ = -1;
    rx_ = wire::FrameAssembler();
}

void LinkConnection::close()
{
    gate_.enter();
    const GatePass pass(gate_, true);
    dropLink();
    closed_ = true;
}

} // namespace tqd::lib
