// One simulator per state directory: two on one flash would overwrite each
// other's writes. The lock is a file "lock" in the directory holding the
// owner's process id, locked with flock(); the kernel releases it when the
// owner ends, however it ends, so a crash never blocks a restart.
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
    int fd_ = -1;
};

} // namespace sim

#endif
