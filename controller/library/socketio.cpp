/*
 * Connecting and sending try the system call first and poll only when it would block, while
 * receiving polls first and then reads once. Waits on a socket go through waitFor, which gets the
 * deadline's remaining time and the cancel descriptor, so a timeout and a cancel come back as
 * separate results. The caller owns the descriptor from connectTcp, passes it to sendAll and
 * receiveInto, and ends with closeSocket. Received bytes go straight into the caller's
 * FrameAssembler, which may hold part of a frame or several after one call.
 */
#include "socketio.h"

#include "wire.h"

#include <cerrno>

#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tqd::lib {

namespace {

constexpr std::size_t kReceiveChunk = 64 * 1024;

constexpr int kCancelled = -2;

// Waits for the events on fd; returns the revents, 0 on timeout, -1 on error,
// kCancelled when cancelFd turned readable first.
int waitFor(int fd, short events, int timeoutMs, int cancelFd)
{
    pollfd p[2] = {{fd, events, 0}, {cancelFd, POLLIN, 0}};
    // Without a cancel descriptor only the first entry is polled, and p[1] must not be consulted
    // afterwards.
    const nfds_t count = cancelFd >= 0 ? 2 : 1;
    for (;;) {
        const int rc = ::poll(p, count, timeoutMs);
        // Cancel wins when both descriptors are ready. Error and hang-up bits in revents count as
        // ready too, so the socket call that follows reports the actual error.
        if (rc > 0)
            return count == 2 && p[1].revents ? kCancelled : p[0].revents;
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
        // Nothing to read after all. Timeout here only tells receiveInto to poll again; it does
        // not mean that the deadline has passed.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return IoResult::Timeout;
        return errno == ECONNRESET ? IoResult::Closed : IoResult::Failed;
    }
}

} // namespace

CancelSignal::CancelSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CancelSignal::~CancelSignal()
{
    closeSocket(fd_);
}

void CancelSignal::raise()
{
    if (fd_ >= 0) {
        const uint64_t one = 1;
        // An eventfd takes writes of exactly eight bytes. Nothing here reads the counter back, so
        // the descriptor stays readable after the first raise.
        [[maybe_unused]] const ssize_t n = ::write(fd_, &one, sizeof one);
    }
}

int connectTcp(const sockaddr_in &addr, const Deadline &deadline, IoResult &result, int cancelFd)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        result = IoResult::Failed;
        return -1;
    }
    int rc = ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
    if (rc != 0 && errno == EINPROGRESS) {
        const int revents = waitFor(fd, POLLOUT, deadline.remainingMs(), cancelFd);
        if (revents == 0 || revents == kCancelled) {
            ::close(fd);
            result = revents == 0 ? IoResult::Timeout : IoResult::Cancelled;
            return -1;
        }
        int error = 0;
        socklen_t len = sizeof error;
        // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded.
        if (revents < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
            error = errno ? errno : EIO;
        // Put the outcome into errno, so that the test below classifies a delayed refusal just
        // like an immediate one.
        errno = error;
        rc = error == 0 ? 0 : -1;
    }
    if (rc != 0) {
        // Read errno before close(), which may change it.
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

IoResult sendAll(int fd, const uint8_t *data, std::size_t n, const Deadline &deadline, std::size_t &sent,
                 int cancelFd)
{
    // Reset first and kept current, so after a failure the caller can tell a request that never
    // left from one cut off midway.
    sent = 0;
    while (sent < n) {
        // MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of a SIGPIPE that
        // could end the process. Cancel is noticed only once the send buffer is full.
        const ssize_t rc = ::send(fd, data + sent, n - sent, MSG_NOSIGNAL);
        if (rc > 0) {
            sent += static_cast<std::size_t>(rc);
            continue;
        }
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int revents = waitFor(fd, POLLOUT, deadline.remainingMs(), cancelFd);
            if (revents == 0)
                return IoResult::Timeout;
            if (revents == kCancelled)
                return IoResult::Cancelled;
            if (revents < 0)
                return IoResult::Failed;
            continue;
        }
        return (errno == EPIPE || errno == ECONNRESET) ? IoResult::Closed : IoResult::Failed;
    }
    return IoResult::Ok;
}

IoResult receiveInto(int fd, wire::FrameAssembler &rx, const Deadline &deadline, int cancelFd)
{
    for (;;) {
        const int revents = waitFor(fd, POLLIN, deadline.remainingMs(), cancelFd);
        if (revents == 0)
            return IoResult::Timeout;
        if (revents == kCancelled)
            return IoResult::Cancelled;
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
