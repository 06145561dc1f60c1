#include "statelock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sim {

namespace {

// The process id the owner wrote into the lock file; 0 when there is none.
long ownerPid(int directory)
{
    const int fd = ::openat(directory, StateLock::kFileName, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return 0;
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    ::close(fd);
    if (n <= 0)
        return 0;
    char *end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return end != text && pid > 0 ? pid : 0;
}

void writeOwnerPid(int directory)
{
    // A stale file, or a link planted under its name, goes first: the id is
    // written into a new file of our own, never through a link.
    ::unlinkat(directory, StateLock::kFileName, 0);
    const int fd =
        ::openat(directory, StateLock::kFileName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return; // the lock holds all the same; only the owner's id cannot be shown
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::write(fd, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size())) {
        // As above.
    }
    ::close(fd);
}

} // namespace

StateLock::~StateLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool StateLock::acquire(const std::string &directory, std::string &problem)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        problem = "cannot open state directory " + directory + ": " + std::strerror(errno);
        return false;
    }
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            const long pid = ownerPid(fd);
            problem = "state directory " + directory + " is in use by another simulator"
                      + (pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string());
        } else {
            problem = "cannot lock state directory " + directory + ": " + std::strerror(error);
        }
        ::close(fd);
        return false;
    }
    writeOwnerPid(fd);
    fd_ = fd;
    return true;
}

} // namespace sim
