// Runs a compiled program against the motion engine and the local I/O.
//
// The interpreter executes rows until one waits (for axes, for time), the
// program ends, or the budget of one step is spent (a number of rows, and one
// line or arc to plan), so a program that loops without waiting cannot starve
// the controller. An error (unknown command, row target outside the program,
// number out of range, motion the engine refuses) ends the program and brings
// every axis to a controlled stop.
//
// With loop skipping on (setSkipLoops), a loop that comes back within a step
// to a state it was in (program, outputs and motion alike) would go round
// the same way until the budget is spent: once a jump finds such a state,
// the whole rounds left are not run, only the rows of the last part round,
// which ends the step where running every row would. A round that differs
// only in Cycle counters that went down is taken as many times at once as
// the counters allow.
#ifndef SIM_PROGRAMINTERPRETER_H
#define SIM_PROGRAMINTERPRETER_H

#include "motionengine.h"
#include "programformat.h"

#include <string>
#include <vector>

namespace sim {

constexpr int kLocalIoCount = 4;

struct LocalIo {
    bool outputs[kLocalIoCount] = {false, false, false, false};
    bool inputs[kLocalIoCount] = {false, false, false, false}; // true: active
};

class ProgramInterpreter {
public:
    static constexpr int kRowsPerStep = 1000;

    ProgramInterpreter(MotionEngine &engine, LocalIo &io);

    void start(const std::string &name, std::vector<ProgramRecord> records);
    // Ends the program without error and stops every axis.
    void stop();
    bool running() const { return running_; }
    const std::string &name() const { return name_; }
    // Why the last program ended; empty after a normal end or a stop.
    const std::string &error() const { return error_; }

    // What the program waits for at its current row.
    enum class WaitState { None, Time, AxesDone, AxesHomed, AllAxesDone };
    WaitState waitState() const
    {
        switch (wait_) {
        case WaitKind::Until: return WaitState::Time;
        case WaitKind::AxesDone: return WaitState::AxesDone;
        case WaitKind::AxesHomed: return WaitState::AxesHomed;
        case WaitKind::AllDone: return WaitState::AllAxesDone;
        case WaitKind::None: break;
        }
        return WaitState::None;
    }
    // The row the program waits at or runs next; once it has ended, the row
    // that ended it (Exit or an error), or the row count when it ran past
    // its last row.
    std::size_t row() const { return pc_; }
    std::size_t rowCount() const { return rows_.size(); }
    // The lowest and highest row run since forgetRowsRun() (first > last
    // when none ran), to tell which rows a loop goes through.
    std::size_t firstRowRun() const { return firstRun_; }
    std::size_t lastRowRun() const { return lastRun_; }
    void forgetRowsRun()
    {
        firstRun_ = static_cast<std::size_t>(-1);
        lastRun_ = 0;
    }

    // Rows run since markRows(), to tell which rows a stretch of steps ran;
    // false when none ran.
    void markRows()
    {
        markFirst_ = static_cast<std::size_t>(-1);
        markLast_ = 0;
    }
    bool rowsMarked(std::size_t &first, std::size_t &last) const
    {
        first = markFirst_;
        last = markLast_;
        return first <= last;
    }
    // Counts the rows first to last as run (by steps that were skipped).
    void noteRowsRun(std::size_t first, std::size_t last);
    // When the Sleep the program waits in ends (seconds of the clock).
    double sleepEnd() const { return waitUntil_; }
    // Time skipped while the program waits: the end of a Sleep moves along.
    void shiftTime(double seconds) { waitUntil_ += seconds; }

    struct Counter {
        std::size_t row;             // the Cycle row
        int32_t left;                // jumps still to make
        unsigned long long serial;   // tells apart the rounds of one Cycle row
    };
    // What decides how a running program goes on from the time `now`: two
    // states that agree run alike (how they came about aside). A Sleep's end
    // counts from `now`, in whole nanoseconds (the wait ends within a
    // nanosecond of its time).
    struct State {
        bool running = false;
        std::size_t pc = 0;
        int wait = 0;
        int waitAxes = 0;
        long long sleepLeftNs = 0;
        std::vector<Counter> counters;
        Profile single[kAxes], home[kAxes], line, arc;
        int homeDirection[kAxes] = {1, 1, 1};
        int arcAxis1 = 0, arcAxis2 = 1;
        bool pathPlanned = false;
    };
    State state(double now) const;
    // How many more rounds like the one that led from `earlier` to `later`
    // follow from `later` and do exactly what it did, the Cycle counters
    // going down by the same amounts: unlimited (LLONG_MAX) when the states
    // agree, as many as the counters allow when they differ only in
    // counters that went down without starting afresh, -1 otherwise.
    static long long roundsAhead(const State &earlier, const State &later);
    // Takes `rounds` such rounds at once: every counter goes down by
    // `rounds` times what it went down from `earlier` to `later`, which
    // must be the state now.
    void countDown(const State &earlier, const State &later, long long rounds);

    void setSkipLoops(bool on) { skipLoops_ = on; }
    // Rows not run so far because their loop came round.
    long long rowsSkipped() const { return rowsSkipped_; }

    // Executes rows at the time now (seconds of the controller's clock).
    void run(double now);

private:
    // Yield: the row has not run yet; it runs at the next step.
    enum class Flow { Next, Jumped, Waiting, Yield, Ended };
    enum class WaitKind { None, Until, AxesDone, AxesHomed, AllDone };

    Flow execute(const ProgramRecord &r, double now);
    Flow startSingle(const ProgramRecord &r, bool absolute);
    Flow startArc(const ProgramRecord &r, int direction);
    Flow jumpTo(int32_t row);
    Flow cycle(const ProgramRecord &r);
    Flow checkMotion(int result);
    bool waitOver();
    bool axisParam(int32_t value, int &axis);
    bool planeParam(int32_t mask, int &axis1, int &axis2);
    bool profileParam(float speed, float acc, float dec, Profile &profile);
    bool levelParam(int32_t value, bool &level);
    int axisFlags(const ProgramRecord &r) const;
    Flow fail(const std::string &reason);

    MotionEngine &engine_;
    LocalIo &io_;
    bool running_ = false;
    std::string name_;
    std::string error_;
    std::vector<ProgramRecord> rows_;
    // The Cycle rows that have begun their rounds, in the order they began.
    std::vector<Counter> counters_;
    std::size_t pc_ = 0;
    WaitKind wait_ = WaitKind::None;
    double waitUntil_ = 0;
    double now_ = 0;
    int waitAxes_ = 0;
    bool pathPlanned_ = false; // a line or arc was started in this step
    std::size_t firstRun_ = static_cast<std::size_t>(-1);
    std::size_t lastRun_ = 0;
    std::size_t markFirst_ = static_cast<std::size_t>(-1);
    std::size_t markLast_ = 0;
    unsigned long long counterSerial_ = 0;
    bool skipLoops_ = false;
    long long rowsSkipped_ = 0;

    // Motion profiles the Set ... Para commands choose; reset at each start.
    Profile single_[kAxes];
    Profile home_[kAxes];
    int homeDirection_[kAxes] = {1, 1, 1};
    Profile line_;
    Profile arc_;
    int arcAxis1_ = 0, arcAxis2_ = 1;
};

} // namespace sim

#endif
