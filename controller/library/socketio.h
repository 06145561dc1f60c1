// Non-blocking TCP socket steps, each bounded by a deadline. Only POSIX calls:
// the library must not depend on an event loop of its caller.
#ifndef TQD_LIB_SOCKETIO_H
#define TQD_LIB_SOCKETIO_H

#include "deadline.h"

#include <cstddef>
#include <cstdint>

#include <netinet/in.h>

namespace tqd::wire {
class FrameAssembler;
}

namespace tqd::lib {

enum class IoResult {
    Ok,
    Timeout,  // the deadline passed first
    Refused,  // connect: nothing listens there
    Closed,   // the peer ended the connection
    Failed,   // any other socket error
    Cancelled, // the cancel signal was raised while waiting
};

// A descriptor that turns readable once raised, for good. Socket steps given
// its fd stop waiting as soon as it is raised, so a background worker can be
// stopped without waiting out its deadline.
class CancelSignal {
public:
    CancelSignal();
    ~CancelSignal();
    CancelSignal(const CancelSignal &) = delete;
    CancelSignal &operator=(const CancelSignal &) = delete;

    void raise();
    int fd() const { return fd_; }

private:
    int fd_;
};

// Every step below also ends early, with IoResult::Cancelled, when cancelFd
// (a CancelSignal's fd, or -1 for none) turns readable.

// Connects to addr before the deadline. On success returns the connected
// socket (non-blocking, TCP_NODELAY); otherwise -1 with the reason in result.
int connectTcp(const sockaddr_in &addr, const Deadline &deadline, IoResult &result, int cancelFd = -1);

// Sends all n bytes before the deadline; sent tells how many went out.
IoResult sendAll(int fd, const uint8_t *data, std::size_t n, const Deadline &deadline, std::size_t &sent,
                 int cancelFd = -1);

// Waits until data arrives (or the deadline passes) and feeds what arrived
// to the assembler.
IoResult receiveInto(int fd, wire::FrameAssembler &rx, const Deadline &deadline, int cancelFd = -1);

void closeSocket(int fd);

} // namespace tqd::lib

#endif
