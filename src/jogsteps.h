// Step jogs of the three axes. A step is a relative move of the chosen
// size; the next step of an axis may start only once the status records
// have shown the previous one finished, so a held key never sends steps
// faster than the axis completes them and nothing waits in a queue.
#ifndef JOGSTEPS_H
#define JOGSTEPS_H

#include "tqd2810library.h"

#include <array>
#include <optional>

class JogSteps {
public:
    // The step sizes the operator chooses from, smallest first.
    static constexpr std::array<double, 5> Choices{0.001, 0.01, 0.1, 1.0, 10.0};

    // No step of `axis` is in flight.
    bool mayStep(int axis) const { return !inFlight[axis].active; }
    // A step of `distance` was sent to `axis`, which stood at `from` as last
    // reported (none: not known). The axis takes no further step until the
    // records show the step finished.
    void sent(int axis, double distance, std::optional<float> from);
    // A status record. A step is finished when a record shows its axis at
    // rest (neither moving nor paused) at the step's end, or at rest in two
    // records in a row (a step the controller refused or cut short at a
    // limit). A record that was on its way while the step was sent shows
    // the axis at rest where it started: it alone never ends the step.
    void statusArrived(const machine_status &info);
    // Forgets the steps in flight: the link was lost, no record will tell.
    void clear() { inFlight.fill({}); }

private:
    struct Step {
        bool active = false;
        std::optional<float> end;
        double tolerance = 0;
        int recordsAtRest = 0;
    };
    std::array<Step, 3> inFlight{};
};

#endif
