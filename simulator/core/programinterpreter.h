// Runs a compiled program against the motion engine and the local I/O.
//
// The interpreter executes rows until one waits (for axes, for time), the
// program ends, or the budget of one step is spent (a number of rows, and one
// line or arc to plan), so a program that loops without waiting cannot starve
// the controller. An error (unknown command, row target outside the program,
// number out of range, motion the engine refuses) ends the program and brings
// every axis to a controlled stop.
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
    std::vector<int32_t> cycleCounters_;
    std::size_t pc_ = 0;
    WaitKind wait_ = WaitKind::None;
    double waitUntil_ = 0;
    double now_ = 0;
    int waitAxes_ = 0;
    bool pathPlanned_ = false; // a line or arc was started in this step
    std::size_t firstRun_ = static_cast<std::size_t>(-1);
    std::size_t lastRun_ = 0;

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
