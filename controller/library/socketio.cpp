#include "socketio.h"

#include "wire.h"

#include <cerrno>

#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tqd::lib {

namespace {

constexpr std::size_t kReceiveChunk = 64 * 1024;

// Waits for the events on fd; returns the revents, 0 on timeout, -1 on error.
int waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    for (;;) {
        const int rc = ::poll(&p, 1, timeoutMs);
        if (rc > 0)
            return p.revents;
        if (rc == 0)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}

// Reads once from a socket that poll() reported readable.
IoResult readOnce(int fd, wire::FrameAssembler &rx)
{
    uint8_t buf[kReceiveChunk];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n > 0) {
            rx.feed(buf, static_cast<std::size_t>(n));
            return IoResult::Ok;
        }
        if (n == 0)
            return IoResult::Closed;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return IoResult::Timeout;
        return errno == ECONNRESET ? IoResult::Closed : IoResult::Failed;
    }
}

} // namespace

int connectTcp(const sockaddr_in &addr, const Deadline &deadline, IoResult &result)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        result = IoResult::Failed;
        return -1;
    }
    int rc = ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
    if (rc != 0 && errno == EINPROGRESS) {
        const int revents = waitFor(fd, POLLOUT, deadline.remainingMs());
        if (revents == 0) {
            ::close(fd);
            result = IoResult::Timeout;
            return -1;
        }
        int error = 0;
        socklen_t len = sizeof error;
        if (revents < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
            error = errno ? errno : EIO;
        errno = error;
        rc = error == 0 ? 0 : -1;
    }
    if (rc != 0) {
        result = errno == ECONNREFUSED ? IoResult::Refused : IoResult::Failed;
        ::close(fd);
        return -1;
    }
    // Requests are small and answered one at a time: never hold them back.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    result = IoResult::Ok;
    return fd;
}

IoResult sendAll(int fd, const uint8_t *data, std::size_t n, const Deadline &deadline, std::size_t &sent)
{
    sent = 0;
    while (sent < n) {
        const ssize_t rc = ::send(fd, data + sent, n - sent, MSG_NOSIGNAL);
        if (rc > 0) {
            sent += static_cast<std::size_t>(rc);
            continue;
        }
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int revents = waitFor(fd, POLLOUT, deadline.remainingMs());
            if (revents == 0)
                return IoResult::Timeout;
            if (revents < 0)
                return IoResult::Failed;
            continue;
        }
        return (errno == EPIPE || errno == ECONNRESET) ? IoResult::Closed : IoResult::Failed;
    }
    return IoResult::Ok;
}

IoResult receiveInto(int fd, wire::FrameAssembler &rx, const Deadline &deadline)
{
    for (;;) {
        const int revents = waitFor(fd, POLLIN, deadline.remainingMs());
        if (revents == 0)
            return IoResult::Timeout;
        if (revents < 0)
            return IoResult::Failed;
        const IoResult r = readOnce(fd, rx);
        if (r != IoResult::Timeout)
            return r;
        // Spurious wake-up: wait again while time is left.
        if (deadline.expired())
            return IoResult::Timeout;
    }
}

void closeSocket(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

} // namespace tqd::lib
