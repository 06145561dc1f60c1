// Stopping one controller: open it, end its running program (so that it
// starts no further move), then stop X, Y and Z, which ends an interpolated
// move too; close it again. A call that fails is tried again, every 100 ms,
// until every call has been delivered or the time is up: a stop is reported
// as delivered only when the controller has taken all of them.
#ifndef STOPSEQUENCE_H
#define STOPSEQUENCE_H

#include "controlleraddress.h"

#include <chrono>

struct StopOutcome {
    bool delivered = false;
    double seconds = 0;              // from the first attempt to the outcome
    const char *operation = nullptr; // when not delivered: the call that failed last
    int code = 0;                    // and its result
};

class StopSequence {
public:
    static constexpr std::chrono::milliseconds RetryInterval{100};

    // `id` must not be open in this process; it is closed again on return.
    static StopOutcome run(int id, const ControllerAddress &address, std::chrono::milliseconds timeout);
};

#endif
