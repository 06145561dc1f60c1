// Step jogs of the three axes. A step is a relative move of the chosen
// size; the next step of an axis may start only once a status record has
// shown the previous one finished, so a held key never sends steps faster
// than the axis completes them and nothing waits in a queue.
#ifndef JOGSTEPS_H
#define JOGSTEPS_H

#include "tqd2810library.h"

#include <array>

class JogSteps {
public:
    // The step sizes the operator chooses from, smallest first.
    static constexpr std::array<double, 5> Choices{0.001, 0.01, 0.1, 1.0, 10.0};

    // No step of `axis` is in flight.
    bool mayStep(int axis) const { return !inFlight[axis]; }
    // A step of `axis` was sent: the axis takes no further step until a
    // status record shows it at rest.
    void sent(int axis) { inFlight[axis] = true; }
    // A status record obtained after the steps sent so far (polls run on
    // the thread that sends the steps, so a record that arrives after a
    // step was requested after it): an axis at rest, neither moving nor
    // paused, has finished its step.
    void statusArrived(const machine_status &info);
    // Forgets the steps in flight: the link was lost, no record will tell.
    void clear() { inFlight.fill(false); }

private:
    std::array<bool, 3> inFlight{};
};

#endif
