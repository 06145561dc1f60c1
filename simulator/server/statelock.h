// One simulator per state directory: two on one flash would overwrite each
// other's writes. The lock is taken with flock() on the directory itself,
// which nothing can unlink from under the running simulator (a lock on a
// file in it would be gone with the file); the kernel releases it when the
// owner ends, however it ends, so a crash never blocks a restart. The
// owner's process id is written into the file "lock" in the directory, only
// so that a second simulator can name it.
#ifndef SIM_STATELOCK_H
#define SIM_STATELOCK_H

#include <string>

namespace sim {

class StateLock {
public:
    StateLock() = default;
    ~StateLock();
    StateLock(const StateLock &) = delete;
    StateLock &operator=(const StateLock &) = delete;

    // Takes the lock of an existing directory. On failure, problem holds the
    // reason, naming the owner's process id when it can be read.
    bool acquire(const std::string &directory, std::string &problem);

    static constexpr const char *kFileName = "lock";

private:
    int fd_ = -1; // the directory
};

} // namespace sim

#endif
