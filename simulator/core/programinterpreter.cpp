/*
 * Steps a program through its rows: start() loads the rows and resets the settings, and each run()
 * then executes rows at one fixed time until one waits, the program ends or the step's budget is
 * spent. execute() carries out one row and returns a Flow, which tells run() whether to advance
 * pc_, leave it or return. Parameter helpers report bad values through fail(), which ends the
 * program and stops the axes, so their callers only pass Flow::Ended on. State, roundsAhead() and
 * countDown() let run() leave out the repeated rounds of a loop.
 */
#include "programinterpreter.h"

#include "tqd2810api.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace sim {

namespace {

// Speed, acceleration and deceleration, in that order; in force for each kind of motion until a
// Set ... Para row replaces them.
const Profile kDefaultProfile{10, 100, 100};

bool startsPath(uint16_t code)
{
    // Must list every command whose row calls engine_.line() or engine_.arc(), since execute()
    // allows one such row per step on the strength of this answer.
    switch (static_cast<Command>(code)) {
    case Command::Start2LineInter:
    case Command::Start3LineInter:
    case Command::Start2ArcCw:
    case Command::Start2ArcCcw:
        return true;
    default:
        return false;
    }
}

std::string hex4(uint16_t code)
{
    // A 16-bit code needs at most four digits, so the text takes 7 of the 8 bytes with its
    // terminator: 26 gives "0x001A".
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(code));
    return text;
}

} // namespace

ProgramInterpreter::ProgramInterpreter(MotionEngine &engine, LocalIo &io)
    : engine_(engine), io_(io)
{
}

void ProgramInterpreter::start(const std::string &name, std::vector<ProgramRecord> records)
{
    // Only the interpreter's own state is set up: no row runs and no axis moves before the next
    // run(). An empty program is accepted and ends normally there. counterSerial_ is not reset, so
    // serials keep rising from one program to the next.
    name_ = name;
    error_.clear();
    rows_ = std::move(records);
    counters_.clear();
    pc_ = 0;
    wait_ = WaitKind::None;
    for (int axis = 0; axis < kAxes; ++axis) {
        single_[axis] = kDefaultProfile;
        home_[axis] = kDefaultProfile;
        homeDirection_[axis] = 1;
    }
    line_ = kDefaultProfile;
    arc_ = kDefaultProfile;
    arcAxis1_ = 0;
    arcAxis2_ = 1;
    running_ = true;
}

void ProgramInterpreter::stop()
{
    // When the program has already ended, the axes are left alone, so a motion still under way is
    // not cut short by a second stop.
    if (!running_)
        return;
    running_ = false;
    engine_.stopAll();
}

ProgramInterpreter::Flow ProgramInterpreter::fail(const std::string &reason)
{
    // pc_ must still point at the offending row, so callers fail before they move it. That holds
    // for waits too, because pc_ stays on the waiting row until the wait is over.
    const ProgramRecord &r = rows_[pc_];
    std::string command = commandName(r.code);
    if (command.empty())
        command = hex4(r.code);
    error_ = "row " + std::to_string(pc_) + " (" + command + "): " + reason;
    running_ = false;
    engine_.stopAll();
    return Flow::Ended;
}

namespace {

// Whether two states agree in everything but their Cycle counters.
bool sameApartFromCounters(const ProgramInterpreter::State &a, const ProgramInterpreter::State &b)
{
    // Each field of State except the counters' contents has to be compared here or in the return
    // below; a field left out would let run() skip rounds that would have gone differently.
    for (int axis = 0; axis < kAxes; ++axis)
        if (a.single[axis] != b.single[axis] || a.home[axis] != b.home[axis]
            || a.homeDirection[axis] != b.homeDirection[axis])
            return false;
    // The equal counter count is what lets roundsAhead() index both lists with one i.
    return a.running == b.running && a.pc == b.pc && a.wait == b.wait && a.waitAxes == b.waitAxes
        && a.sleepLeftNs == b.sleepLeftNs && a.line == b.line && a.arc == b.arc && a.arcAxis1 == b.arcAxis1
        && a.arcAxis2 == b.arcAxis2 && a.pathPlanned == b.pathPlanned && a.counters.size() == b.counters.size();
}

} // namespace

long long ProgramInterpreter::roundsAhead(const State &earlier, const State &later)
{
    if (!sameApartFromCounters(earlier, later))
        return -1;
    // Stays at the maximum when no counter went down, which means the round repeats without limit.
    long long rounds = std::numeric_limits<long long>::max();
    for (std::size_t i = 0; i < later.counters.size(); ++i) {
        const Counter &e = earlier.counters[i], &l = later.counters[i];
        // Counters are compared by position, so the same Cycle rows must have begun in the same
        // order.
        if (e.row != l.row)
            return -1;
        // An unchanged count passes even with a new serial: an inner loop that ran out and came
        // back to the same count does the same in the next round.
        const long long down = static_cast<long long>(e.left) - l.left;
        if (down == 0)
            continue;
        // A counter that ran out and started afresh within the round would
        // run out at another point of the next one.
        if (down < 0 || e.serial != l.serial)
            return -1;
        // The counter that runs out first sets the limit. Going from 50 to 48 is 2 per round, so
        // 48 / 2 = 24 more rounds fit.
        rounds = std::min(rounds, l.left / down);
    }
    return rounds;
}

void ProgramInterpreter::countDown(const State &earlier, const State &later, long long rounds)
{
    // With 50 before, 48 now and 24 rounds, 24 * 2 = 48 is taken off and 0 is left. The caller
    // keeps rounds within what roundsAhead() returned, otherwise a count would drop below zero.
    for (std::size_t i = 0; i < counters_.size() && i < later.counters.size(); ++i)
        counters_[i].left -= static_cast<int32_t>(rounds * (earlier.counters[i].left - later.counters[i].left));
}

ProgramInterpreter::State ProgramInterpreter::state(double now) const
{
    State s;
    s.running = running_;
    s.pc = pc_;
    s.wait = static_cast<int>(wait_);
    // waitAxes_ keeps its old value after a wait, so it is reported as 0 for waits that do not use
    // it; otherwise states that go on alike would compare as different.
    s.waitAxes = wait_ == WaitKind::AxesDone || wait_ == WaitKind::AxesHomed ? waitAxes_ : 0;
    // Time left rather than the end time, so that states taken at different times can agree.
    s.sleepLeftNs = wait_ == WaitKind::Until ? std::llround((waitUntil_ - now) * 1e9) : 0;
    s.counters = counters_;
    for (int axis = 0; axis < kAxes; ++axis) {
        s.single[axis] = single_[axis];
        s.home[axis] = home_[axis];
        s.homeDirection[axis] = homeDirection_[axis];
    }
    s.line = line_;
    s.arc = arc_;
    s.arcAxis1 = arcAxis1_;
    s.arcAxis2 = arcAxis2_;
    s.pathPlanned = pathPlanned_;
    return s;
}

void ProgramInterpreter::noteRowsRun(std::size_t first, std::size_t last)
{
    // Widens both ranges, the one since forgetRowsRun() and the one since markRows(); each is
    // forgotten separately.
    firstRun_ = first < firstRun_ ? first : firstRun_;
    lastRun_ = last > lastRun_ ? last : lastRun_;
    markFirst_ = first < markFirst_ ? first : markFirst_;
    markLast_ = last > markLast_ ? last : markLast_;
}

namespace {

// Everything a row can change, taken at a jump: the program's state, the
// outputs and the motion (the inputs and the time stay as they are within a
// step).
struct Snapshot {
    // Held by value, engine included, so that later rows cannot alter the reference they are
    // compared with.
    ProgramInterpreter::State program;
    bool outputs[kLocalIoCount];
    MotionEngine engine;

    Snapshot(ProgramInterpreter::State program, const LocalIo &io, const MotionEngine &engine)
        : program(std::move(program)), engine(engine)
    {
        std::copy(io.outputs, io.outputs + kLocalIoCount, outputs);
    }
    // Whether the outputs and the motion are as in this snapshot (cheaper
    // to tell than the program's state, so asked first).
    bool sameMotion(const LocalIo &io, const MotionEngine &e) const
    {
        return std::equal(outputs, outputs + kLocalIoCount, io.outputs) && engine.sameState(e);
    }
};

} // namespace

void ProgramInterpreter::run(double now)
{
    // Kept for waitOver(), which takes no time of its own.
    now_ = now;
    pathPlanned_ = false;
    // Brent's cycle finding over the states met at jumps: the reference
    // state moves on at 1, 2, 4, ... jumps, so a loop of any length is found
    // within a few rounds of it.
    std::optional<Snapshot> reference;
    // The budget when the reference was taken; the difference from the current budget is the
    // number of rows in the round.
    int referenceBudget = 0;
    int power = 1, sinceReference = 0;
    // Also true when skipping is off, which spares the snapshots altogether.
    bool loopFound = !skipLoops_;
    for (int budget = kRowsPerStep; running_ && budget > 0; --budget) {
        // pc_ still points at the row that began the wait. Once the wait is over that row is
        // stepped past, not executed again, and this pass costs one unit of the budget. A failed
        // homing wait returns here as well, with running_ already false.
        if (wait_ != WaitKind::None) {
            if (!waitOver())
                return;
            wait_ = WaitKind::None;
            ++pc_;
            continue;
        }
        if (pc_ >= rows_.size()) {
            running_ = false; // ran off the end: a normal end
            return;
        }
        // Noted before the row executes, because a jump changes pc_ and a failing row counts too.
        firstRun_ = pc_ < firstRun_ ? pc_ : firstRun_;
        lastRun_ = pc_ > lastRun_ ? pc_ : lastRun_;
        markFirst_ = pc_ < markFirst_ ? pc_ : markFirst_;
        markLast_ = pc_ > markLast_ ? pc_ : markLast_;
        switch (execute(rows_[pc_], now)) {
        case Flow::Next:
            ++pc_;
            break;
        case Flow::Jumped: {
            if (loopFound)
                break;
            // By now pc_ is the jump's target, so the state describes what runs next. A loop has
            // to jump back, so looking only at jumps misses none.
            State current;
            long long ahead = -1;
            if (reference && reference->sameMotion(io_, engine_)) {
                current = state(now);
                ahead = roundsAhead(reference->program, current);
            }
            // Whole rounds of `round` rows each, as many as the budget and
            // the counters allow, are taken at once.
            const int round = referenceBudget - budget;
            // The current row has not been taken off the budget yet, hence budget - 1. For a
            // three-row loop from row 0, the first jump comes at budget 998 and the second at 995:
            // 994 / 3 = 331 rounds are skipped, budget becomes 2, and one more row runs, making
            // 1000 in all.
            const long long rounds = ahead > 0 ? std::min<long long>(ahead, (budget - 1) / round) : 0;
            if (rounds > 0) {
                budget -= static_cast<int>(rounds) * round;
                rowsSkipped_ += rounds * round;
                countDown(reference->program, current, rounds);
            }
            // Checked before the reference is moved, because an unlimited loop needs no further
            // search in this step.
            if (ahead == std::numeric_limits<long long>::max()) {
                loopFound = true; // what is left of the budget is less than a round
            } else if (rounds > 0 || !reference || sinceReference == power) {
                // After counting down the counters differ from the reference:
                // the search begins afresh here.
                reference.emplace(state(now), io_, engine_);
                referenceBudget = budget;
                // Doubling the distance lets the reference get past any rows that lead into the
                // loop, and makes the gap long enough for a long loop to come round.
                power = rounds > 0 ? 1 : power * 2;
                sinceReference = 0;
            }
            ++sinceReference;
            break;
        }
        // A waiting row is checked on the next pass of this same step, so a wait that is already
        // over does not hold the program until the next step.
        case Flow::Waiting:
        case Flow::Ended:
            break;
        // pc_ stays put, so the next run() executes this row from its beginning.
        case Flow::Yield:
            return;
        }
    }
}

bool ProgramInterpreter::waitOver()
{
    switch (wait_) {
    case WaitKind::None:
        return true;
    case WaitKind::Until:
        // The nanosecond absorbs rounding in the seconds, which could otherwise stretch a Sleep by
        // a whole step.
        return now_ >= waitUntil_ - 1e-9;
    case WaitKind::AxesDone:
        // A mask of 0 is over at once, as no axis is asked about.
        for (int axis = 0; axis < kAxes; ++axis)
            if (((waitAxes_ >> axis) & 1) && engine_.busy(axis))
                return false;
        return true;
    case WaitKind::AllDone:
        return engine_.idle();
    case WaitKind::AxesHomed:
        for (int axis = 0; axis < kAxes; ++axis) {
            // The first chosen axis that is not homed decides: still homing means wait on, while
            // neither homed nor homing can never come true and so ends the program.
            if (!((waitAxes_ >> axis) & 1) || engine_.homed(axis))
                continue;
            if (!engine_.homing(axis)) {
                fail("homing of axis " + std::to_string(axis)
                     + (engine_.homeTimedOut(axis) ? " timed out" : " did not complete"));
                return false;
            }
            return false;
        }
        return true;
    }
    return true;
}

bool ProgramInterpreter::axisParam(int32_t value, int &axis)
{
    if (value < 0 || value >= kAxes) {
        fail("axis " + std::to_string(value) + " is out of range (0 to 2)");
        return false;
    }
    axis = value;
    return true;
}

bool ProgramInterpreter::planeParam(int32_t mask, int &axis1, int &axis2)
{
    // One bit per axis, two of them set: 5 is binary 101, axes 0 and 2. axis1 is the lower axis.
    switch (mask) {
    case 3: axis1 = 0; axis2 = 1; return true;
    case 5: axis1 = 0; axis2 = 2; return true;
    case 6: axis1 = 1; axis2 = 2; return true;
    default: break;
    }
    fail("axis mask " + std::to_string(mask) + " is not 3, 5 or 6");
    return false;
}

bool ProgramInterpreter::profileParam(float speed, float acc, float dec, Profile &profile)
{
    // Checked as a copy, so the caller's profile changes only when all three values pass.
    const Profile p{speed, acc, dec};
    if (!isValidProfile(p)) {
        fail("speed, acceleration and deceleration must be above zero");
        return false;
    }
    profile = p;
    return true;
}

bool ProgramInterpreter::levelParam(int32_t value, bool &level)
{
    if (value != 0 && value != 1) {
        fail("level " + std::to_string(value) + " is neither 0 nor 1");
        return false;
    }
    level = value == 1;
    return true;
}

int ProgramInterpreter::axisFlags(const ProgramRecord &r) const
{
    // Parameters 0 to 2 are one flag per axis, and any value but zero counts as set: 1, 0, 1 gives
    // mask 5.
    int mask = 0;
    for (int axis = 0; axis < kAxes; ++axis)
        if (r.intParam(axis) != 0)
            mask |= 1 << axis;
    return mask;
}

ProgramInterpreter::Flow ProgramInterpreter::jumpTo(int32_t row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size())
        return fail("row " + std::to_string(row) + " is outside the program (rows 0 to "
                    + std::to_string(rows_.size() - 1) + ")");
    // run() does not advance after Flow::Jumped, so the target row itself runs next.
    pc_ = static_cast<std::size_t>(row);
    return Flow::Jumped;
}

ProgramInterpreter::Flow ProgramInterpreter::cycle(const ProgramRecord &r)
{
    const int32_t target = r.intParam(0);
    const int32_t count = r.intParam(1);
    // jumpTo() is called here only for its error; a bad target is thus reported even when the
    // count would make no jump.
    if (target < 0 || static_cast<std::size_t>(target) >= rows_.size())
        return jumpTo(target);
    if (count < 0)
        return fail("count " + std::to_string(count) + " is below zero");
    // Counters are found by the Cycle row's own position, so nested loops each keep their own
    // count.
    auto counter = std::find_if(counters_.begin(), counters_.end(), [this](const Counter &c) { return c.row == pc_; });
    if (counter == counters_.end()) {
        // The count is taken only on entering the loop. With 3, three visits jump back (left 2, 1,
        // 0) and the fourth falls through, so the rows between target and Cycle row run four
        // times. With 0 the first visit falls through.
        counters_.push_back({pc_, count, ++counterSerial_});
        counter = counters_.end() - 1;
    }
    if (counter->left > 0) {
        --counter->left;
        return jumpTo(target);
    }
    counters_.erase(counter); // begins afresh the next time the loop is entered
    return Flow::Next;
}

ProgramInterpreter::Flow ProgramInterpreter::checkMotion(int result)
{
    // Flow::Next means the motion was accepted, not finished: following rows run while the axis
    // moves, unless a wait row holds them.
    if (result == TQD_OK)
        return Flow::Next;
    if (result == TQD_ERR_REFUSED)
        return fail("an axis of this motion is busy with another one");
    return fail("the motion's parameters describe no valid motion");
}

ProgramInterpreter::Flow ProgramInterpreter::startSingle(const ProgramRecord &r, bool absolute)
{
    int axis;
    if (!axisParam(r.intParam(0), axis))
        return Flow::Ended;
    const double value = r.floatParam(1);
    // A copy, so that speed and acceleration given in the row apply to this motion alone. With 10,
    // 100, 100 set, a row with speed 0 and acceleration 50 moves with 10, 50, 100.
    Profile profile = single_[axis];
    // The tests below are written as negated comparisons because NaN fails every comparison and
    // would slip through speed < 0.
    const float speed = r.floatParam(2), acc = r.floatParam(3);
    // 0 takes the value from Set Single Para.
    if (!(speed >= 0) || !(acc >= 0) || !std::isfinite(speed) || !std::isfinite(acc))
        return fail("speed and acceleration must not be below zero");
    if (speed > 0)
        profile.speed = speed;
    if (acc > 0)
        profile.acc = acc;
    return checkMotion(absolute ? engine_.moveTo(axis, value, profile) : engine_.moveBy(axis, value, profile));
}

ProgramInterpreter::Flow ProgramInterpreter::startArc(const ProgramRecord &r, int direction)
{
    ArcRequest request;
    // End and centre fill all four parameters of the row, so the plane and the profile come from
    // the last Set Arc Para, or from start().
    request.axis1 = arcAxis1_;
    request.axis2 = arcAxis2_;
    request.end1 = r.floatParam(0);
    request.end2 = r.floatParam(1);
    request.centre1 = r.floatParam(2);
    request.centre2 = r.floatParam(3);
    request.radius = 0;
    request.direction = direction;
    return checkMotion(engine_.arc(request, arc_));
}

ProgramInterpreter::Flow ProgramInterpreter::execute(const ProgramRecord &r, double now)
{
    int axis = 0;
    bool level = false;
    // Planning a line or an arc checks the whole path against the soft limits
    // and costs far more than any other row: one per step, so that a loop
    // that starts paths and stops them at once cannot starve the controller
    // within the row budget.
    if (startsPath(r.code)) {
        // Comes before anything is changed, so the row can be put off whole to the next step.
        if (pathPlanned_)
            return Flow::Yield;
        pathPlanned_ = true;
    }
    switch (static_cast<Command>(r.code)) {
    case Command::NoCommand:
        return Flow::Next;

    case Command::SetSinglePara:
        // The order matters: axisParam() has to fill axis before single_[axis] is formed, and ||
        // guarantees that a bad axis never gets that far.
        if (!axisParam(r.intParam(0), axis)
            || !profileParam(r.floatParam(1), r.floatParam(2), r.floatParam(3), single_[axis]))
            return Flow::Ended;
        return Flow::Next;
    case Command::SetHomePara: {
        Profile p;
        // Parameter 3 holds the direction, so parameter 2 serves as both acceleration and
        // deceleration.
        if (!axisParam(r.intParam(0), axis) || !profileParam(r.floatParam(1), r.floatParam(2), r.floatParam(2), p))
            return Flow::Ended;
        const int32_t direction = r.intParam(3);
        if (direction != 1 && direction != 2)
            return fail("homing direction " + std::to_string(direction) + " is neither 1 nor 2");
        home_[axis] = p;
        homeDirection_[axis] = direction;
        return Flow::Next;
    }
    case Command::SetLinePara:
        return profileParam(r.floatParam(0), r.floatParam(1), r.floatParam(2), line_) ? Flow::Next : Flow::Ended;
    case Command::SetArcPara: {
        int a1, a2;
        Profile p;
        if (!planeParam(r.intParam(0), a1, a2) || !profileParam(r.floatParam(1), r.floatParam(2), r.floatParam(3), p))
            return Flow::Ended;
        arcAxis1_ = a1;
        arcAxis2_ = a2;
        arc_ = p;
        return Flow::Next;
    }

    case Command::StartSingleRel:
        return startSingle(r, false);
    case Command::StartSingleAbs:
        return startSingle(r, true);
    case Command::StartSingleHome: {
        if (!axisParam(r.intParam(0), axis))
            return Flow::Ended;
        const float fall = r.floatParam(1);
        if (!std::isfinite(fall) || fall < 0 || fall > 2 * kTravel)
            return fail("fall distance must lie between 0 and the axis's travel");
        return checkMotion(engine_.home(axis, home_[axis].speed, home_[axis].acc, fall, homeDirection_[axis]));
    }
    case Command::Start2LineInter: {
        int a1, a2;
        if (!planeParam(r.intParam(0), a1, a2))
            return Flow::Ended;
        // Starts from the present positions so that the axis outside the plane keeps its
        // coordinate; the two chosen ones are overwritten with the row's end point.
        Point3 end = engine_.positions();
        end[a1] = r.floatParam(1);
        end[a2] = r.floatParam(2);
        return checkMotion(engine_.line((1 << a1) | (1 << a2), end, line_));
    }
    case Command::Start3LineInter: {
        Point3 end;
        // All three coordinates come from the row; mask 7 below has the bits of axes 0, 1 and 2.
        for (int k = 0; k < kAxes; ++k)
            end[k] = r.floatParam(k);
        return checkMotion(engine_.line(7, end, line_));
    }
    case Command::Start2ArcCw:
        return startArc(r, 1);
    case Command::Start2ArcCcw:
        return startArc(r, 2);

    case Command::PauseRun:
    case Command::ResumeRun:
    case Command::StopRun: {
        // Axes with nothing to pause, resume or stop are left as they are.
        const int mask = axisFlags(r);
        for (int a = 0; a < kAxes; ++a) {
            if (!((mask >> a) & 1) || !engine_.busy(a))
                continue;
            if (r.code == static_cast<uint16_t>(Command::PauseRun))
                engine_.pause(a);
            else if (r.code == static_cast<uint16_t>(Command::ResumeRun))
                engine_.resume(a);
            else
                engine_.stop(a);
        }
        return Flow::Next;
    }
    case Command::WaitAxisDone:
        wait_ = WaitKind::AxesDone;
        waitAxes_ = axisFlags(r);
        return Flow::Waiting;
    case Command::WaitAxisHomeDone:
        wait_ = WaitKind::AxesHomed;
        waitAxes_ = axisFlags(r);
        return Flow::Waiting;

    case Command::Sleep: {
        const int32_t ms = r.intParam(0);
        if (ms < 0)
            return fail("sleep time " + std::to_string(ms) + " ms is below zero");
        wait_ = WaitKind::Until;
        // Counted from the time of the step, which is the same for every row in it. Dividing by
        // 1000.0 keeps fractions: 1500 ms gives now + 1.5.
        waitUntil_ = now + ms / 1000.0;
        return Flow::Waiting;
    }
    case Command::Wait:
        // Unlike WaitAxisDone this takes no axis flags and waits until the whole engine is idle.
        wait_ = WaitKind::AllDone;
        return Flow::Waiting;
    case Command::Jump:
        return jumpTo(r.intParam(0));
    case Command::Cycle:
        return cycle(r);
    case Command::LocalInputJump: {
        const int32_t input = r.intParam(0);
        if (input < 0 || input >= kLocalIoCount)
            return fail("input " + std::to_string(input) + " is out of range (0 to 3)");
        if (!levelParam(r.intParam(1), level))
            return Flow::Ended;
        const int32_t target = r.intParam(2);
        // Checked before the input is read, so a bad target ends the program on the first visit,
        // whatever the input's level.
        if (target < 0 || static_cast<std::size_t>(target) >= rows_.size())
            return jumpTo(target);
        return io_.inputs[input] == level ? jumpTo(target) : Flow::Next;
    }
    case Command::ExInputJump:
    case Command::ExOutputOp:
        return fail("expansion board " + std::to_string(r.intParam(0)) + " is not fitted");
    case Command::Exit:
        // Unlike fail() and stop(), this does not stop the axes: motions already started go on
        // after the program has ended.
        running_ = false;
        return Flow::Ended;

    case Command::LocalOutputOp: {
        const int32_t output = r.intParam(0);
        if (output < 0 || output >= kLocalIoCount)
            return fail("output " + std::to_string(output) + " is out of range (0 to 3)");
        if (!levelParam(r.intParam(1), level))
            return Flow::Ended;
        // Takes effect at once for later rows and stays after the program ends; neither fail() nor
        // stop() resets outputs.
        io_.outputs[output] = level;
        return Flow::Next;
    }
    }
    return fail("unknown command code " + hex4(r.code));
}

} // namespace sim
