#include "jogsteps.h"

void JogSteps::statusArrived(const machine_status &info)
{
    for (int axis = 0; axis < 3; ++axis)
        if (!(info.axis_status[axis] & (TQD_AXIS_RUNNING | TQD_AXIS_PAUSED)))
            inFlight[axis] = false;
}
