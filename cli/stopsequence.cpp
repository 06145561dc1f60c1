/*
 * Delivers four stop calls to one controller, repeating the failed ones until all are accepted or
 * the time is up. Calls already accepted are not sent again. The outcome carries the last failure,
 * unless everything was delivered.
 */
#include "stopsequence.h"

#include "controllerlink.h"
#include "tqd2810api.h"
#include "viewvalues.h"

#include <thread>

StopOutcome StopSequence::run(int id, const ControllerAddress &address, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + timeout;
    StopOutcome outcome;
    const auto failed = [&outcome](const char *operation, int code) {
        outcome.operation = operation;
        outcome.code = code;
    };

    ControllerLink link(id, address);
    // The calls still to deliver: the program first, then the three axes.
    bool programPending = true;
    // Indexed by the axis constants, which therefore must run from 0 to 2.
    bool axisPending[3] = {true, true, true};
    while (true) {
        if (!link.isOpen()) {
            if (const int result = link.open(); result != TQD_OK)
                failed("TQD2810_Open_Device", result);
        }
        if (link.isOpen()) {
            // A failed program stop does not hold back the axes; they are still tried in the same
            // round.
            if (programPending) {
                const int result = TQD2810_Stop_Auto_Run(link.id());
                programPending = result != TQD_OK;
                if (programPending)
                    failed("TQD2810_Stop_Auto_Run", result);
            }
            for (int axis = viewvalues::AxisX; axis <= viewvalues::AxisZ; ++axis) {
                if (!axisPending[axis])
                    continue;
                const int result = TQD2810_Stop_Single_Axis(link.id(), axis, viewvalues::StopMode);
                axisPending[axis] = result != TQD_OK;
                if (axisPending[axis])
                    failed("TQD2810_Stop_Single_Axis", result);
            }
            outcome.delivered = !programPending && !axisPending[0] && !axisPending[1] && !axisPending[2];
        }
        // Tested after a round, so even a timeout of 0 makes one attempt. It gives up early when
        // the next pause would end past the deadline.
        if (outcome.delivered || Clock::now() + RetryInterval > deadline)
            break;
        std::this_thread::sleep_for(RetryInterval);
    }
    // Clears failures left over from earlier rounds.
    if (outcome.delivered) {
        outcome.operation = nullptr;
        outcome.code = TQD_OK;
    }
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return outcome;
}
