// Lets one caller at a time through (one frame at a time onto a socket).
// Unlike a plain lock, entering can give up at a deadline, so a call never
// waits longer than its own bound behind another thread's call.
#ifndef TQD_LIB_CALLGATE_H
#define TQD_LIB_CALLGATE_H

#include "deadline.h"

#include <condition_variable>
#include <mutex>

namespace tqd::lib {

class CallGate {
public:
    // False when the gate was still taken at the deadline.
    bool enter(const Deadline &deadline)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!free_.wait_until(lock, deadline.at(), [this] { return !busy_; }))
            return false;
        busy_ = true;
        return true;
    }

    void leave()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            busy_ = false;
        }
        free_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable free_;
    bool busy_ = false;
};

// Holds the gate for one scope.
class GatePass {
public:
    GatePass(CallGate &gate, bool entered) : gate_(gate), entered_(entered) {}
    ~GatePass()
    {
        if (entered_)
            gate_.leave();
    }
    GatePass(const GatePass &) = delete;
    GatePass &operator=(const GatePass &) = delete;
    bool entered() const { return entered_; }

private:
    CallGate &gate_;
    bool entered_;
};

} // namespace tqd::lib

#endif
