/*
 * Measures the real time since the last call and passes it on in seconds; as the step is measured,
 * not assumed to be kTickMs, a late tick loses no time.
 */
#include "simulationclock.h"

#include "controllercore.h"

namespace sim {

SimulationClock::SimulationClock(ControllerCore &core, QObject *parent) : QObject(parent), core_(core)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &SimulationClock::sync);
}

void SimulationClock::start()
{
    elapsed_.start();
    lastNs_ = 0;
    timer_.start();
}

void SimulationClock::sync()
{
    // Before start() there is no reference time, so the controller's clock stands still.
    if (!elapsed_.isValid())
        return;
    const qint64 now = elapsed_.nsecsElapsed();
    const qint64 step = now - lastNs_;
    if (step <= 0)
        return;
    lastNs_ = now;
    core_.advance(static_cast<double>(step) * 1e-9);
}

} // namespace sim
