#include "jogsteps.h"

#include <cmath>

void JogSteps::sent(int axis, double distance, std::optional<float> from)
{
    Step &step = inFlight[axis];
    step = Step{};
    step.active = true;
    if (from)
        step.end = float(double(*from) + distance);
    // Half a step: the start and the end of a step are never both within it.
    step.tolerance = std::fabs(distance) / 2;
}

void JogSteps::statusArrived(const machine_status &info)
{
    for (int axis = 0; axis < 3; ++axis) {
        Step &step = inFlight[axis];
        if (!step.active)
            continue;
        if (info.axis_status[axis] & (TQD_AXIS_RUNNING | TQD_AXIS_PAUSED)) {
            step.recordsAtRest = 0;
            continue;
        }
        ++step.recordsAtRest;
        const bool atEnd = step.end && std::fabs(double(info.real_pos[axis]) - double(*step.end)) <= step.tolerance;
        if (atEnd || step.recordsAtRest >= 2)
            step = Step{};
    }
}
