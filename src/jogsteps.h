// Step jogs of the three axes. A step is a relative move of the chosen
// size; the next step of an axis may start only once the status records
// have shown the previous one finished, so a held key never sends steps
// faster than the axis completes them and nothing waits in a queue. A step
// waits on its controller's link behind the commands sent before it, and
// polls may come in between: only the records that follow the controller's
// answer to the step can tell that it finished.
#ifndef JOGSTEPS_H
#define JOGSTEPS_H

#include "tqd2810library.h"

#include <QtGlobal>

#include <array>
#include <optional>

class JogSteps {
public:
    // The step sizes the operator chooses from, smallest first.
    static constexpr std::array<double, 5> Choices{0.001, 0.01, 0.1, 1.0, 10.0};

    // No step of `axis` is in flight.
    bool mayStep(int axis) const { return !inFlight[axis].active; }
    // A step of `distance` was sent to `axis` as the command `ticket`; the
    // axis stood at `from` as last reported (none: not known). The axis
    // takes no further step until the records show the step finished.
    void sent(int axis, quint64 ticket, double distance, std::optional<float> from);
    // The controller answered the step `ticket`: accepted, the records from
    // now on tell when it is done; refused, the axis may step again at once.
    // An answer to a step that was forgotten meanwhile changes nothing.
    void answered(int axis, quint64 ticket, bool accepted);
    // A status record. A step is finished when a record after its answer
    // shows its axis at rest (neither moving nor paused) at the step's end,
    // or at rest in two records in a row (a step cut short at a limit, or
    // one the controller took without moving). The records of the link come
    // in the order they were polled, behind the answer: none of those that
    // count was polled before the step was carried out.
    void statusArrived(const machine_status &info);
    // Forgets the steps in flight: the link was lost, no record will tell.
    void clear() { inFlight.fill({}); }

private:
    struct Step {
        bool active = false;
        quint64 ticket = 0;
        bool answered = false;
        std::optional<float> end;
        double tolerance = 0;
        int recordsAtRest = 0;
    };
    std::array<Step, 3> inFlight{};
};

#endif
