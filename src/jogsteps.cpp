/*
 * Tracks one jog step per axis from sending, through the controller's answer, until status records
 * show it is over.
 */
#include "jogsteps.h"

#include <cmath>

void JogSteps::sent(int axis, quint64 ticket, double distance, std::optional<float> from)
{
    Step &step = inFlight[axis];
    step = Step{};
    step.active = true;
    step.ticket = ticket;
    // From 10 with distance -2 the end is 8 and the tolerance 1; without a start position, only
    // the count of resting records can finish the step.
    if (from)
        step.end = float(double(*from) + distance);
    // Half a step: the start and the end of a step are never both within it.
    step.tolerance = std::fabs(distance) / 2;
}

void JogSteps::answered(int axis, quint64 ticket, bool accepted)
{
    Step &step = inFlight[axis];
    // An answer to an earlier, replaced step carries another ticket and is ignored.
    if (!step.active || step.ticket != ticket)
        return;
    if (accepted)
        step.answered = true;
    else
        step = Step{};
}

void JogSteps::statusArrived(const machine_status &info)
{
    for (int axis = 0; axis < 3; ++axis) {
        Step &step = inFlight[axis];
        if (!step.active || !step.answered)
            continue;
        if (info.axis_status[axis] & (TQD_AXIS_RUNNING | TQD_AXIS_PAUSED)) {
            step.recordsAtRest = 0;
            continue;
        }
        // Away from the end, it takes two resting records in a row.
        ++step.recordsAtRest;
        const bool atEnd = step.end && std::fabs(double(info.real_pos[axis]) - double(*step.end)) <= step.tolerance;
        if (atEnd || step.recordsAtRest >= 2)
            step = Step{};
    }
}
