/*
 * Carries out the host's requests on a motion engine, a program interpreter and a flash store, all
 * driven by one virtual clock counted in whole steps. In each step the program's rows run first
 * and the axes are integrated after them. Manual moves and programs exclude each other, so the
 * move calls are refused while a program runs. With skipping ahead on, a sleeping or looping
 * program is carried forward without stepping, by holding its present state against an earlier
 * reference. A call that changes the state from outside while a program may run has to drop that
 * reference with forgetRound().
 */
#include "controllercore.h"

#include "firmwareimage.h"
#include "flashstore.h"
#include "motionengine.h"
#include "programformat.h"
#include "programinterpreter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace sim {

namespace {

// Length of one integration step of the virtual clock.
constexpr double kStep = 0.001;
// Skipping ahead looks for rounds of at most this many steps (the reference
// state moves on at 1, 2, 4, ... steps up to it), and keeps at most this
// many output switches of one round.
constexpr long long kLongestRound = 1 << 16;
constexpr std::size_t kMostSwitchesKept = 1 << 18;

bool validAxis(int axis)
{
    return axis >= 0 && axis < kAxes;
}

// The two axes of a two-axis move's mask, lower axis first.
bool planeOfMask(int mask, int &axis1, int &axis2)
{
    // Each set bit names an axis: 5 is 1 + 4, so axes 0 and 2. A mask with one bit or all three,
    // such as 7, names no plane; axis1 and axis2 are then left unset and must not be read.
    switch (mask) {
    case 3: axis1 = 0; axis2 = 1; return true;
    case 5: axis1 = 0; axis2 = 2; return true;
    case 6: axis1 = 1; axis2 = 2; return true;
    default: return false;
    }
}

} // namespace

struct ControllerCore::Impl {
    // After this flash is never null, so the other methods use it unchecked. The stored parameters
    // reach the engine here, so the limits hold from the first step.
    explicit Impl(std::shared_ptr<FlashStore> store)
        : flash(store ? std::move(store) : std::make_shared<FlashStore>()), interpreter(engine, io)
    {
        applyPara(flash->para());
    }

    // Runs at construction and after flash has accepted a new set, which keeps the engine's limits
    // equal to the stored ones.
    void applyPara(const device_para &p)
    {
        for (int axis = 0; axis < kAxes; ++axis) {
            engine.setSoftLimits(axis, p.soft_limit_min[axis], p.soft_limit_max[axis]);
            engine.setHomeTimeLimit(axis, p.home_time[axis]);
        }
    }

    void log(const std::string &line) const
    {
        if (logger)
            logger(line);
    }

    // One step of the clock. The rows see the time at the start of the step, and a move they start
    // is already integrated in this same step. The count goes up last, so everything noted on the
    // way carries this step's number.
    void subStep()
    {
        const double t = static_cast<double>(steps) * kStep;
        if (interpreter.running()) {
            // Comparing around run() reports only what the rows switched; a level set through
            // setOutput() between steps does not reach the observer.
            bool before[kLocalIoCount];
            std::copy(io.outputs, io.outputs + kLocalIoCount, before);
            interpreter.run(t);
            for (int output = 0; output < kLocalIoCount; ++output) {
                if (io.outputs[output] == before[output])
                    continue;
                if (outputObserver)
                    outputObserver(output, io.outputs[output], t);
                // The switches of one round, kept for the rounds skipped.
                if (!reference || roundFound)
                    continue;
                // A list with a switch missing would replay wrong outputs, so past the limit the
                // round is given up and the search begins again.
                if (switches.size() < kMostSwitchesKept)
                    switches.push_back({steps - referenceStep, output, io.outputs[output]});
                else
                    forgetRound();
            }
            if (!interpreter.running()) {
                // The count has not gone up yet, so this is the step the last row ran in. A
                // program that ends in its first step has a run time of 0.
                programEndStep = steps;
                if (interpreter.error().empty())
                    log("program \"" + interpreter.name() + "\" ended");
                else
                    log("program \"" + interpreter.name() + "\" stopped at " + interpreter.error());
            }
        }
        engine.step(kStep);
        ++steps;
    }

    // Skipping ahead: the state at a step boundary, taken as the reference
    // that a later state is held against.
    struct StepState {
        // A later state counts as the same only if all three parts agree; skipRounds() compares
        // the program last because that costs most.
        ProgramInterpreter::State program;
        bool outputs[kLocalIoCount];
        MotionEngine engine;
    };
    struct Switch {
        long long step; // counted from the reference's step
        int output;
        bool on;
    };
    // Returns the search to its beginning; the next skipRounds() takes a fresh reference. Needed
    // whenever something other than the program's own steps changes the state, since the recorded
    // round no longer foretells what follows.
    void forgetRound()
    {
        reference.reset();
        switches.clear();
        power = 1;
        sinceReference = 0;
        roundFound = false;
    }
    void skipTowards(long long due);
    void skipSleep(long long due);
    void skipRounds(long long due);

    bool skipAhead = false;
    std::optional<StepState> reference;
    long long referenceStep = 0;
    // power is the number of visits after which the reference moves on, sinceReference the visits
    // made so far.
    long long power = 1, sinceReference = 0;
    // Once a round is found, the reference stays until the state changes
    // otherwise than in rounds.
    bool roundFound = false;
    // Length of the round found; means something only while roundFound is set.
    long long roundSteps = 0;
    long long stepsSkipped = 0;
    std::vector<Switch> switches; // of the steps since the reference

    std::shared_ptr<FlashStore> flash;
    // engine and io have to stay declared before interpreter: members are built in this order, and
    // the interpreter's constructor is handed both.
    MotionEngine engine;
    LocalIo io;
    ProgramInterpreter interpreter;
    std::function<void(const std::string &)> logger;
    std::function<void(int, bool, double)> outputObserver;
    // Holds the remainder too, so between calls it can be ahead of steps * kStep by a part of a
    // step.
    double clock = 0;    // seconds advanced in total
    long long steps = 0; // integration steps done
    // Steps at which the last program ran its first row and ended (-1: not
    // yet), and whether it was stopped by request.
    long long programStartStep = -1;
    long long programEndStep = -1;
    bool programStopped = false;
};

// Expects steps < due and never goes past due. It may stop short of it; the caller then runs one
// ordinary step and asks again. Moving axes change the state at every step, so a reference is
// worth keeping only while they rest.
void ControllerCore::Impl::skipTowards(long long due)
{
    if (!engine.idle() || !interpreter.running()) {
        forgetRound();
        return;
    }
    skipSleep(due);
    if (steps < due)
        skipRounds(due);
}

void ControllerCore::Impl::skipSleep(long long due)
{
    // Nothing moves and the program sleeps: no step before the one that
    // ends the sleep changes anything.
    if (interpreter.waitState() != ProgramInterpreter::WaitState::Time)
        return;
    // The small allowance keeps a rounding error in the product of steps and kStep from putting
    // the wake-up one step late.
    const double end = interpreter.sleepEnd() - 1e-9;
    // Starts one step early and counts up, so the comparison decides and not the rounded division.
    // With a sleep ending at 0.25 s the guess is 249; 0.249 is too early, so wake becomes 250.
    // From step 100 that spares 150 steps, and step 250 itself is still run, to end the sleep. If
    // due is 200, wake stops there and the rest is left to a later call. The clamp needs steps <=
    // due.
    long long wake = std::clamp(static_cast<long long>(std::ceil(end / kStep)) - 1, steps, due);
    while (wake < due && static_cast<double>(wake) * kStep < end)
        ++wake;
    if (wake > steps) {
        engine.passIdleTime(static_cast<double>(wake - steps) * kStep);
        stepsSkipped += wake - steps;
        steps = wake;
    }
}

// Looks for a repeated state with a single stored reference, which moves on at growing distances:
// it is taken at visits 1, 3, 7, 15 and so on. A loop that repeats every three visits, from visit
// 3 at the latest, is noticed at visit 6, against the reference of visit 3. Comparing comes before
// moving the reference, so the last visit of each stretch is still used.
void ControllerCore::Impl::skipRounds(long long due)
{
    // Once found, a round keeps its length: the state comes back after any
    // number of rounds.
    const long long round = roundFound ? roundSteps : steps - referenceStep;
    // The motion and the outputs first: they tell states apart more cheaply.
    ProgramInterpreter::State current;
    // Stays -1 when the states differ. The largest value means the state is fully the reference's
    // again, so any number of rounds may follow; a smaller positive value limits the rounds
    // because counters are running down.
    long long ahead = -1;
    if (reference && round > 0 && std::equal(io.outputs, io.outputs + kLocalIoCount, reference->outputs)
        && engine.sameState(reference->engine)) {
        current = interpreter.state(static_cast<double>(steps) * kStep);
        ahead = ProgramInterpreter::roundsAhead(reference->program, current);
    }
    // Only whole rounds that fit before due. At step 125 with a round of 20 and due 1000, 875 / 20
    // gives 43 rounds, leading to step 985; the last 15 steps are run normally.
    const long long rounds = ahead > 0 ? std::min(ahead, (due - steps) / round) : 0;
    if (rounds > 0) {
        // The rounds skipped do what the last one did: its output switches
        // at their times, its rows.
        if (outputObserver)
            for (long long k = 0; k < rounds; ++k)
                for (const Switch &s : switches)
                    outputObserver(s.output, s.on, static_cast<double>(steps + k * round + s.step) * kStep);
        std::size_t first, last;
        if (interpreter.rowsMarked(first, last))
            interpreter.noteRowsRun(first, last);
        // Sleep ends are times on this clock, so they have to move along with it, or a sleep in
        // the present state would end too early. countDown() then takes the skipped rounds off the
        // counters.
        const double skipped = static_cast<double>(rounds * round) * kStep;
        interpreter.shiftTime(skipped);
        engine.passIdleTime(skipped);
        interpreter.countDown(reference->program, current, rounds);
        steps += rounds * round;
        stepsSkipped += rounds * round;
    }
    // Also reached when no whole round fitted before due: the round is remembered and used by the
    // next call. The reference and its switches are kept, and subStep() stops recording, so the
    // list holds exactly one round.
    if (ahead == std::numeric_limits<long long>::max()) {
        roundFound = true; // the state is the reference's again
        roundSteps = round;
        return;
    }
    if (rounds > 0 || !reference || (!roundFound && sinceReference == power)) {
        // A new reference here: after counting down, the counters differ
        // from the old one.
        reference.emplace(StepState{interpreter.state(static_cast<double>(steps) * kStep), {}, engine});
        std::copy(io.outputs, io.outputs + kLocalIoCount, reference->outputs);
        referenceStep = steps;
        switches.clear();
        interpreter.markRows();
        // After a skip the distance starts small again, so the next round of a counting loop is
        // found quickly; otherwise it doubles up to the limit.
        power = rounds > 0 ? 1 : std::min(power * 2, kLongestRound);
        sinceReference = 0;
        roundFound = false;
    }
    // Counts visits to this method, not steps: a sleep jumped over by skipSleep() adds just one.
    ++sinceReference;
}

ControllerCore::ControllerCore(std::shared_ptr<FlashStore> store)
    : d(std::make_unique<Impl>(std::move(store)))
{
}

ControllerCore::~ControllerCore() = default;

void ControllerCore::advance(double seconds)
{
    // Written as a negation so that NaN is turned away as well as zero and negative times.
    if (!(seconds > 0) || !std::isfinite(seconds))
        return;
    // Three calls of 0.0004 s give 0, 0 and then 1 step due. The 1e-6 below keeps a quotient that
    // rounding left just under a whole number from losing a step.
    d->clock += seconds;
    // Whole steps only, with the remainder carried to the next call, so the
    // result does not depend on how the caller slices time.
    const long long due = static_cast<long long>(std::floor(d->clock / kStep + 1e-6));
    while (d->steps < due) {
        if (d->engine.idle() && !d->interpreter.running()) {
            d->steps = due; // nothing moves: nothing to integrate
            break;
        }
        if (d->skipAhead) {
            d->skipTowards(due);
            if (d->steps >= due)
                break;
        }
        d->subStep();
    }
}

double ControllerCore::advanceWhileStill(double seconds)
{
    if (!(seconds > 0) || !std::isfinite(seconds))
        return 0;
    const double start = d->clock;
    const long long due = static_cast<long long>(std::floor((start + seconds) / kStep + 1e-6));
    // The conditions are tested again after each step, so the step that starts a motion or ends
    // the program is the last. If an axis already moves or no program runs, no step is done.
    while (d->steps < due && d->engine.idle() && d->interpreter.running()) {
        if (d->skipAhead) {
            d->skipTowards(due);
            if (d->steps >= due)
                break;
        }
        d->subStep();
    }
    // When stopped early the clock goes back to the steps really done, but not before start, which
    // may already hold part of a step. The result is therefore never negative.
    d->clock = d->steps >= due ? start + seconds : std::max(start, static_cast<double>(d->steps) * kStep);
    return d->clock - start;
}

ControllerCore::Skipped ControllerCore::skipped() const
{
    return {d->stepsSkipped, d->interpreter.rowsSkipped()};
}

// Switches both ways of skipping, the interpreter's loops within a step and the rounds across
// steps, and drops a reference taken under the former setting.
void ControllerCore::setSkipAhead(bool on)
{
    d->skipAhead = on;
    d->interpreter.setSkipLoops(on);
    d->forgetRound();
}

double ControllerCore::now() const
{
    return d->clock;
}

machine_status ControllerCore::status() const
{
    machine_status s;
    // The bits below are only ever set, and unused name entries stay empty, so the record has to
    // begin as zeros.
    std::memset(&s, 0, sizeof s);
    for (int axis = 0; axis < kAxes; ++axis) {
        s.real_pos[axis] = static_cast<float>(d->engine.position(axis));
        s.real_speed[axis] = static_cast<float>(d->engine.speed(axis));
        s.axis_status[axis] = d->engine.statusWord(axis);
        if (d->engine.atNegativeLimit(axis))
            s.limit_n_status |= 1u << axis;
        if (d->engine.atPositiveLimit(axis))
            s.limit_p_status |= 1u << axis;
    }
    for (int input = 0; input < kLocalIoCount; ++input)
        if (!d->io.inputs[input])
            s.input_status |= 1u << input; // active-low
    s.machine_run_status = d->interpreter.running() ? TQD_RUN_AUTO : TQD_RUN_MANUAL;
    const std::vector<std::string> names = d->flash->programNames();
    for (std::size_t i = 0; i < names.size() && i < TQD_MAX_PROGRAMS; ++i)
        std::strncpy(s.file_name[i], names[i].c_str(), TQD_MAX_NAME_BYTES);
    return s;
}

uint32_t ControllerCore::firmwareVersion() const
{
    return d->flash->firmwareVersion();
}

uint32_t ControllerCore::serialNumber() const
{
    return d->flash->serialNumber();
}

device_para ControllerCore::para() const
{
    return d->flash->para();
}

int ControllerCore::setPara(const device_para &para)
{
    // The engine's limits are part of the state compared, and this call is allowed while a program
    // runs.
    d->forgetRound();
    if (!isValidPara(para))
        return TQD_ERR_BAD_ARGUMENT;
    // Flash comes first: if storing fails, the engine keeps the limits it had.
    const int result = d->flash->setPara(para);
    if (result == TQD_OK)
        d->applyPara(para);
    return result;
}

// Mode 1 moves by a distance, mode 2 to a position. No forgetRound() is needed here or in the
// other move calls, as they are refused while a program runs and startProgram() drops any old
// reference.
int ControllerCore::jog(int axis, float position, float speed, float acc, float dec, int mode)
{
    if (d->interpreter.running())
        return TQD_ERR_PROGRAM_RUNNING;
    const Profile profile{speed, acc, dec};
    if (mode == 1)
        return d->engine.moveBy(axis, position, profile);
    if (mode == 2)
        return d->engine.moveTo(axis, position, profile);
    return TQD_ERR_BAD_ARGUMENT;
}

int ControllerCore::home(int axis, float speed, float acc, float fall, int direction)
{
    if (d->interpreter.running())
        return TQD_ERR_PROGRAM_RUNNING;
    return d->engine.home(axis, speed, acc, fall, direction);
}

int ControllerCore::stop(int axis, int mode)
{
    d->forgetRound();
    if (mode != 1)
        return TQD_ERR_BAD_ARGUMENT;
    return d->engine.stop(axis);
}

int ControllerCore::pause(int axis)
{
    d->forgetRound();
    return d->engine.pause(axis);
}

int ControllerCore::resume(int axis)
{
    d->forgetRound();
    return d->engine.resume(axis);
}

int ControllerCore::line2(int mask, float end1, float end2, float speed, float acc, float dec)
{
    if (d->interpreter.running())
        return TQD_ERR_PROGRAM_RUNNING;
    int axis1, axis2;
    if (!planeOfMask(mask, axis1, axis2))
        return TQD_ERR_BAD_ARGUMENT;
    // The axis outside the plane gets its present position as its target, so it has no distance to
    // cover.
    Point3 end = d->engine.positions();
    end[axis1] = end1;
    end[axis2] = end2;
    return d->engine.line(mask, end, Profile{speed, acc, dec});
}

// The mask argument is ignored; the move always takes all three axes.
int ControllerCore::line3(int, float x, float y, float z, float speed, float acc, float dec)
{
    if (d->interpreter.running())
        return TQD_ERR_PROGRAM_RUNNING;
    Point3 end;
    end[0] = x;
    end[1] = y;
    end[2] = z;
    return d->engine.line(7, end, Profile{speed, acc, dec});
}

int ControllerCore::arc2(int mask, float end1, float end2, float centre1, float centre2, float radius, float speed,
                         float acc, float dec, int direction)
{
    if (d->interpreter.running())
        return TQD_ERR_PROGRAM_RUNNING;
    ArcRequest request;
    if (!planeOfMask(mask, request.axis1, request.axis2))
        return TQD_ERR_BAD_ARGUMENT;
    // The first value of each pair belongs to the lower axis of the mask.
    request.end1 = end1;
    request.end2 = end2;
    request.centre1 = centre1;
    request.centre2 = centre2;
    request.radius = radius;
    request.direction = direction;
    return d->engine.arc(request, Profile{speed, acc, dec});
}

// Callers have to compare with 1: the error code for a bad axis is not zero either.
int ControllerCore::checkAxisStopped(int axis) const
{
    if (!validAxis(axis))
        return TQD_ERR_BAD_ARGUMENT;
    return d->engine.moving(axis) ? 0 : 1;
}

int ControllerCore::setOutput(int output, int level)
{
    if (output < 0 || output >= kLocalIoCount || (level != 0 && level != 1))
        return TQD_ERR_BAD_ARGUMENT;
    // Writing the level an output already has changes nothing, so a round found so far stays
    // usable.
    if (d->io.outputs[output] != (level == 1))
        d->forgetRound();
    d->io.outputs[output] = level == 1;
    return TQD_OK;
}

bool ControllerCore::output(int output) const
{
    return output >= 0 && output < kLocalIoCount && d->io.outputs[output];
}

void ControllerCore::setInput(int input, bool active)
{
    if (input < 0 || input >= kLocalIoCount || d->io.inputs[input] == active)
        return;
    d->forgetRound(); // the rounds found so far ran with the input as it was
    d->io.inputs[input] = active;
}

int ControllerCore::storeProgram(const std::string &name, const std::vector<uint8_t> &data)
{
    // Only the running program is protected; others may be replaced meanwhile. An invalid name
    // passes this test and is left to the store to judge.
    if (isValidProgramName(name) && d->interpreter.running() && d->interpreter.name() == name)
        return TQD_ERR_PROGRAM_RUNNING;
    const int result = d->flash->storeProgram(name, data);
    if (result == TQD_OK)
        d->log("program \"" + name + "\" stored (" + std::to_string(data.size() / TQD_PROGRAM_RECORD_BYTES)
               + " rows)");
    return result;
}

int ControllerCore::deleteProgram(const std::string &name)
{
    if (!isValidProgramName(name))
        return TQD_ERR_BAD_NAME;
    if (!d->flash->hasProgram(name))
        return TQD_ERR_NO_SUCH_PROGRAM;
    if (d->interpreter.running() && d->interpreter.name() == name)
        return TQD_ERR_PROGRAM_RUNNING;
    const int result = d->flash->deleteProgram(name);
    if (result == TQD_OK)
        d->log("program \"" + name + "\" deleted");
    return result;
}

std::vector<std::string> ControllerCore::programNames() const
{
    return d->flash->programNames();
}

int ControllerCore::updateFirmware(const std::vector<uint8_t> &image)
{
    uint32_t version = 0;
    // The image is judged before the controller's state, so a bad file is reported as such even
    // during a program or a motion. Of a good one only the version is stored.
    const int check = checkFirmwareImage(image, &version);
    if (check != TQD_OK) {
        d->log("firmware image refused");
        return check;
    }
    if (d->interpreter.running())
        return TQD_ERR_PROGRAM_RUNNING;
    if (!d->engine.idle())
        return TQD_ERR_REFUSED;
    const int result = d->flash->setFirmwareVersion(version);
    if (result == TQD_OK)
        d->log("firmware updated to version " + std::to_string(version));
    return result;
}

int ControllerCore::startProgram(const std::string &name)
{
    if (!isValidProgramName(name))
        return TQD_ERR_BAD_NAME;
    if (d->interpreter.running())
        return TQD_ERR_PROGRAM_RUNNING;
    if (!d->flash->hasProgram(name))
        return TQD_ERR_NO_SUCH_PROGRAM;
    const std::vector<uint8_t> data = d->flash->program(name);
    std::vector<ProgramRecord> records;
    // Decoded before anything is changed, so a program that cannot be decoded leaves the record of
    // the previous run intact.
    if (!decodeProgram(data.data(), data.size(), records))
        return TQD_ERR_BAD_PROGRAM;
    d->forgetRound();
    d->interpreter.start(name, std::move(records));
    d->interpreter.forgetRowsRun();
    // The first row runs in the next step done, which has this number.
    d->programStartStep = d->steps;
    d->programEndStep = -1;
    d->programStopped = false;
    d->log("program \"" + name + "\" started");
    return TQD_OK;
}

int ControllerCore::stopProgram()
{
    d->forgetRound();
    if (!d->interpreter.running())
        return TQD_OK;
    d->interpreter.stop();
    // Set here because subStep() notes only an end that happens while rows run. A request after
    // the program has ended returns above and leaves its recorded end alone.
    d->programEndStep = d->steps;
    d->programStopped = true;
    d->log("program \"" + d->interpreter.name() + "\" stopped by request");
    return TQD_OK;
}

bool ControllerCore::programRunning() const
{
    return d->interpreter.running();
}

std::string ControllerCore::lastProgramError() const
{
    return d->interpreter.error();
}

void ControllerCore::setLogger(std::function<void(const std::string &)> logger)
{
    d->logger = std::move(logger);
}

// The order of the tests matters: a stop by request is told before an error, and only then does
// the row decide. With 5 rows, row 5 means it ran past the last one, row 2 an Exit there.
ControllerCore::ProgramEnd ControllerCore::programEnd() const
{
    if (d->programStartStep < 0)
        return ProgramEnd::NeverStarted;
    if (d->interpreter.running())
        return ProgramEnd::Running;
    if (d->programStopped)
        return ProgramEnd::Stopped;
    if (!d->interpreter.error().empty())
        return ProgramEnd::Error;
    return d->interpreter.row() >= d->interpreter.rowCount() ? ProgramEnd::RanPastLastRow : ProgramEnd::Exit;
}

long long ControllerCore::programRow() const
{
    return d->programStartStep < 0 ? -1 : static_cast<long long>(d->interpreter.row());
}

ControllerCore::ProgramWait ControllerCore::programWait() const
{
    if (!d->interpreter.running())
        return ProgramWait::None;
    switch (d->interpreter.waitState()) {
    case ProgramInterpreter::WaitState::Time: return ProgramWait::Time;
    case ProgramInterpreter::WaitState::AxesDone: return ProgramWait::AxesDone;
    case ProgramInterpreter::WaitState::AxesHomed: return ProgramWait::AxesHomed;
    case ProgramInterpreter::WaitState::AllAxesDone: return ProgramWait::AllAxesDone;
    case ProgramInterpreter::WaitState::None: break;
    }
    return ProgramWait::None;
}

bool ControllerCore::programRowsRun(long long &first, long long &last) const
{
    // A first row above the last marks an empty range; the arguments are then left untouched.
    if (d->interpreter.firstRowRun() > d->interpreter.lastRowRun())
        return false;
    first = static_cast<long long>(d->interpreter.firstRowRun());
    last = static_cast<long long>(d->interpreter.lastRowRun());
    return true;
}

void ControllerCore::forgetProgramRowsRun()
{
    d->interpreter.forgetRowsRun();
}

double ControllerCore::programRunTime() const
{
    if (d->programStartStep < 0)
        return 0;
    // Started at step 100 and ended at step 350, a program ran for 0.25 s.
    const long long end = d->programEndStep < 0 ? d->steps : d->programEndStep;
    return static_cast<double>(end - d->programStartStep) * kStep;
}

void ControllerCore::setOutputObserver(std::function<void(int output, bool on, double time)> observer)
{
    d->outputObserver = std::move(observer);
}

bool ControllerCore::placeAxis(int axis, double position, bool homed)
{
    // A running program would find its axis moved without a motion, and a position that is not
    // finite would spread into the status record.
    if (d->interpreter.running() || !std::isfinite(position))
        return false;
    return d->engine.place(axis, position, homed);
}

} // namespace sim
