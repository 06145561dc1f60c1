#include "statelock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sim {

namespace {

// The process id the owner wrote into the lock file; 0 when there is none yet.
long ownerPid(int fd)
{
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0)
        return 0;
    char *end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return end != text && pid > 0 ? pid : 0;
}

} // namespace

StateLock::~StateLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool StateLock::acquire(const std::string &directory, std::string &problem)
{
    const std::string path = directory + "/" + kFileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        problem = "cannot open lock file " + path + ": " + std::strerror(errno);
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
            problem = "cannot lock " + path + ": " + std::strerror(error);
        }
        ::close(fd);
        return false;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // The lock holds all the same; only the owner's id cannot be shown.
    }
    fd_ = fd;
    return true;
}

} // namespace sim
