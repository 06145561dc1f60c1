// A point in time by which a library call must be done. Every blocking step
// of a call (connect, send, receive, waiting for the connection's lock)
// measures its wait against one deadline, so the call as a whole stays bounded.
#ifndef TQD_LIB_DEADLINE_H
#define TQD_LIB_DEADLINE_H

#include <chrono>

namespace tqd::lib {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class Deadline {
public:
    explicit Deadline(milliseconds budget) : at_(Clock::now() + budget) {}
    explicit Deadline(Clock::time_point at) : at_(at) {}

    Clock::time_point at() const { return at_; }
    bool expired() const { return Clock::now() >= at_; }

    // Milliseconds left, rounded up so that poll() never returns early, 0 when past.
    int remainingMs() const
    {
        const auto left = at_ - Clock::now();
        if (left <= Clock::duration::zero())
            return 0;
        return static_cast<int>(std::chrono::ceil<milliseconds>(left).count());
    }

    // The earlier of this deadline and now + budget.
    Deadline capped(milliseconds budget) const
    {
        const auto other = Clock::now() + budget;
        return Deadline(other < at_ ? other : at_);
    }

private:
    Clock::time_point at_;
};

} // namespace tqd::lib

#endif
