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
};

// Connects to addr before the deadline. On success returns the connected
// socket (non-blocking, TCP_NODELAY); otherwise -1 with the reason in result.
int connectTcp(const sockaddr_in &addr, const Deadline &deadline, IoResult &result);

// Sends all n bytes before the deadline; sent tells how many went out.
IoResult sendAll(int fd, const uint8_t *data, std::size_t n, const Deadline &deadline, std::size_t &sent);

// Waits until data arrives (or the deadline passes) and feeds what arrived
// to the assembler.
IoResult receiveInto(int fd, wire::FrameAssembler &rx, const Deadline &deadline);

void closeSocket(int fd);

} // namespace tqd::lib

#endif
