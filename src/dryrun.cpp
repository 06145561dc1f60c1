#include "dryrun.h"

#include "commandcatalogue.h"
#include "controllercore.h"

#include <QElapsedTimer>
#include <QObject>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The name the program is stored under in the model's flash.
const char *const ProgramName = "dry-run.elo";
// At the time limit, the rows run in this last stretch of simulated time tell
// whether and where the program loops.
constexpr double LoopWindowSeconds = 1.0;
// How often, in wall time, progress is reported.
constexpr qint64 ProgressIntervalMs = 50;
// While nothing moves the path has nothing to sample: the run strides ahead
// (the model skips what comes round again) and stops at once when an axis
// starts to move. A stride begins at one simulated second and doubles while
// strides take less than StrideFastMs of wall time; one that takes more than
// StrideSlowMs halves it, so that cancelling and progress stay prompt.
constexpr double FirstStillStrideSeconds = 1.0;
constexpr qint64 StrideFastMs = 5;
constexpr qint64 StrideSlowMs = 50;

// Collects positions tick by tick, keeping at most DryRun::MaxPathPoints: when
// the path is full every other point is dropped and from then on only every
// second tick (every fourth, ...) is kept. Points where the tool comes to
// rest are always kept, so corners between moves stay sharp.
class PathRecorder {
public:
    explicit PathRecorder(QVector<DryRunPoint> &points) : points_(points) {}

    void add(double time, const std::array<float, 3> &position)
    {
        const DryRunPoint point{time, position};
        if (!points_.isEmpty() && position == lastSeen_.position) {
            // At rest: the point where the motion stopped belongs to the path.
            flushPending();
            lastSeen_ = point;
            return;
        }
        lastSeen_ = point;
        if (++counter_ % stride_ != 0 && !points_.isEmpty()) {
            pending_ = true;
            return;
        }
        push(point);
    }

    void finish(double time, const std::array<float, 3> &position)
    {
        flushPending();
        if (points_.isEmpty() || points_.last().position != position)
            push(DryRunPoint{time, position});
    }

private:
    void flushPending()
    {
        if (pending_)
            push(lastSeen_);
    }

    void push(const DryRunPoint &point)
    {
        pending_ = false;
        points_.append(point);
        if (points_.size() < DryRun::MaxPathPoints)
            return;
        // Keep the even points (the first among them) and sample half as often.
        int kept = 0;
        for (int i = 0; i < points_.size(); i += 2)
            points_[kept++] = points_[i];
        points_.resize(kept);
        stride_ *= 2;
    }

    QVector<DryRunPoint> &points_;
    DryRunPoint lastSeen_{0, {}};
    long long counter_ = 0;
    long long stride_ = 1;
    bool pending_ = false;
};

std::array<float, 3> positionsOf(const machine_status &status)
{
    return {status.real_pos[0], status.real_pos[1], status.real_pos[2]};
}

bool anyAxisRunning(const machine_status &status)
{
    for (int axis = 0; axis < 3; ++axis)
        if (status.axis_status[axis] & TQD_AXIS_RUNNING)
            return true;
    return false;
}

bool anyAxisBusy(const machine_status &status)
{
    for (int axis = 0; axis < 3; ++axis)
        if (status.axis_status[axis] & (TQD_AXIS_RUNNING | TQD_AXIS_PAUSED))
            return true;
    return false;
}

DryRunResult::Wait waitOf(sim::ControllerCore::ProgramWait wait)
{
    switch (wait) {
    case sim::ControllerCore::ProgramWait::Time: return DryRunResult::Wait::Time;
    case sim::ControllerCore::ProgramWait::AxesDone: return DryRunResult::Wait::AxesDone;
    case sim::ControllerCore::ProgramWait::AxesHomed: return DryRunResult::Wait::AxesHomed;
    case sim::ControllerCore::ProgramWait::AllAxesDone: return DryRunResult::Wait::AllAxesDone;
    case sim::ControllerCore::ProgramWait::None: break;
    }
    return DryRunResult::Wait::None;
}

QString refusalText(int code)
{
    switch (code) {
    case TQD_ERR_FILE_TOO_LARGE:
        return QObject::tr("the program has more than %1 rows").arg(TQD_MAX_PROGRAM_BYTES / TQD_PROGRAM_RECORD_BYTES);
    case TQD_ERR_BAD_PROGRAM:
        return QObject::tr("the compiled program is not a whole number of rows");
    default:
        return QObject::tr("error code %1").arg(code);
    }
}

} // namespace

DryRunStart DryRunStart::fromStatus(const machine_status &status)
{
    DryRunStart start;
    for (int axis = 0; axis < 3; ++axis) {
        start.positions[std::size_t(axis)] = status.real_pos[axis];
        start.homed[std::size_t(axis)] = (status.axis_status[axis] & TQD_AXIS_HOME_DONE) != 0;
    }
    for (int input = 0; input < 4; ++input)
        start.inputs[std::size_t(input)] = !((status.input_status >> input) & 1u);
    return start;
}

uint16_t DryRun::codeAt(const QByteArray &program, int row)
{
    const int offset = row * TQD_PROGRAM_RECORD_BYTES;
    if (row < 0 || offset + 2 > program.size())
        return 0;
    return uint16_t(uint8_t(program[offset]) | uint8_t(program[offset + 1]) << 8);
}

DryRunResult DryRun::run(const QByteArray &program, const DryRunStart &start, double timeLimit,
                         const std::atomic_bool *cancel, const Progress &progress)
{
    DryRunResult result;
    result.rowCount = program.size() / TQD_PROGRAM_RECORD_BYTES;

    sim::ControllerCore core; // flash in memory: nothing is written anywhere
    core.setSkipAhead(true);
    if (start.para)
        result.paraApplied = core.setPara(*start.para) == TQD_OK;
    for (int axis = 0; axis < 3; ++axis)
        core.placeAxis(axis, start.positions[std::size_t(axis)], start.homed[std::size_t(axis)]);
    for (int input = 0; input < 4; ++input)
        core.setInput(input, start.inputs[std::size_t(input)]);
    core.setOutputObserver([&result](int output, bool on, double time) {
        if (result.outputs.size() < MaxOutputSwitches)
            result.outputs.append(DryRunOutputSwitch{time, output, on});
        else
            ++result.outputsNotKept;
    });

    PathRecorder path(result.path);
    machine_status status = core.status();
    result.finalPositions = positionsOf(status);
    path.add(0, result.finalPositions);

    const std::vector<uint8_t> bytes(program.cbegin(), program.cend());
    int code = core.storeProgram(ProgramName, bytes);
    if (code == TQD_OK)
        code = core.startProgram(ProgramName);
    if (code != TQD_OK) {
        result.ending = DryRunResult::Ending::Refused;
        result.error = refusalText(code);
        path.finish(0, result.finalPositions);
        return result;
    }

    bool inLoopWindow = false;
    double stillStride = FirstStillStrideSeconds;
    long long tick = 0;
    QElapsedTimer wall;
    wall.start();
    qint64 lastProgress = 0;
    bool cancelled = false;
    bool movedAfterEnd = false; // motions ran on after the program ended
    while (true) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            cancelled = true;
            break;
        }
        const bool running = core.programRunning();
        if (!running) {
            if (!anyAxisRunning(status))
                break;
            movedAfterEnd = true;
        }
        if (core.now() >= timeLimit - 1e-9)
            break;
        if (!inLoopWindow && core.now() >= timeLimit - LoopWindowSeconds) {
            core.forgetProgramRowsRun();
            inLoopWindow = true;
        }
        const bool still = running && !anyAxisBusy(status);
        if (still) {
            const double horizon = inLoopWindow ? timeLimit : timeLimit - LoopWindowSeconds;
            const qint64 before = wall.elapsed();
            core.advanceWhileStill(std::min(stillStride, horizon - core.now()));
            const qint64 took = wall.elapsed() - before;
            if (took < StrideFastMs)
                stillStride *= 2;
            else if (took > StrideSlowMs)
                stillStride = std::max(FirstStillStrideSeconds, stillStride / 2);
        } else {
            core.advance(std::min(TickSeconds, timeLimit - core.now()));
        }
        ++tick;
        status = core.status();
        path.add(core.now(), positionsOf(status));
        if (progress && (still || (tick & 0xff) == 0) && wall.elapsed() - lastProgress >= ProgressIntervalMs) {
            lastProgress = wall.elapsed();
            progress(core.now());
        }
    }

    result.finalPositions = positionsOf(status);
    result.stillMoving = anyAxisBusy(status);
    result.runTime = core.programRunTime();
    // Motions that ran on came to rest in the last tick.
    result.settledTime = movedAfterEnd ? std::max(core.now(), result.runTime) : result.runTime;
    path.finish(result.settledTime, result.finalPositions);

    switch (core.programEnd()) {
    case sim::ControllerCore::ProgramEnd::RanPastLastRow:
        result.ending = DryRunResult::Ending::EndOfProgram;
        break;
    case sim::ControllerCore::ProgramEnd::Exit:
        result.ending = DryRunResult::Ending::Exit;
        result.row = int(core.programRow());
        break;
    case sim::ControllerCore::ProgramEnd::Error:
        result.ending = DryRunResult::Ending::Error;
        result.row = int(core.programRow());
        result.error = QString::fromStdString(core.lastProgramError());
        break;
    default: {
        // Still running: at the time limit, or cancelled.
        result.ending = cancelled ? DryRunResult::Ending::Cancelled : DryRunResult::Ending::TimeLimit;
        result.row = int(core.programRow());
        result.wait = waitOf(core.programWait());
        long long first = -1, last = -1;
        if (core.programRowsRun(first, last)) {
            result.loopFirst = int(first);
            result.loopLast = int(last);
        }
        break;
    }
    }
    if (cancelled && core.programEnd() != sim::ControllerCore::ProgramEnd::Running)
        result.ending = DryRunResult::Ending::Cancelled;
    return result;
}

QString DryRun::durationText(double seconds)
{
    if (seconds < 60)
        return QObject::tr("%1 s").arg(seconds, 0, 'f', 3);
    const long long millis = std::llround(seconds * 1000);
    const long long s = millis / 1000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(s / 3600)
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'))
        .arg(millis % 1000, 3, 10, QLatin1Char('0'));
}

QString DryRun::endingText(const DryRunResult &result, const QByteArray &program)
{
    const auto rowName = [&program](int row) {
        return QObject::tr("row %1 (%2)").arg(row).arg(CommandCatalogue::displayNameOfCode(codeAt(program, row)));
    };
    switch (result.ending) {
    case DryRunResult::Ending::EndOfProgram:
        return QObject::tr("Ended after its last row");
    case DryRunResult::Ending::Exit:
        return QObject::tr("Ended at %1").arg(rowName(result.row));
    case DryRunResult::Ending::Error:
        return QObject::tr("Stopped by the controller: %1").arg(result.error);
    case DryRunResult::Ending::Refused:
        return QObject::tr("The controller does not take this program: %1").arg(result.error);
    case DryRunResult::Ending::Cancelled:
        return QObject::tr("Cancelled after %1 of machine time").arg(durationText(result.runTime));
    case DryRunResult::Ending::TimeLimit:
        break;
    }
    const QString limit = durationText(result.runTime);
    QString waitsFor;
    switch (result.wait) {
    case DryRunResult::Wait::Time: waitsFor = QObject::tr("its sleep to pass"); break;
    case DryRunResult::Wait::AxesDone: waitsFor = QObject::tr("axes to finish their motions"); break;
    case DryRunResult::Wait::AxesHomed: waitsFor = QObject::tr("axes to complete homing"); break;
    case DryRunResult::Wait::AllAxesDone: waitsFor = QObject::tr("all axes to come to rest"); break;
    case DryRunResult::Wait::None: break;
    }
    // Rows run in the last second mean a loop, even if it waits now and then.
    if (!waitsFor.isEmpty() && result.loopFirst < 0)
        return QObject::tr("Still running after %1: waits at %2 for %3").arg(limit, rowName(result.row), waitsFor);
    if (result.loopFirst >= 0 && result.loopFirst != result.loopLast)
        return QObject::tr("Still running after %1: loops over rows %2 to %3")
            .arg(limit)
            .arg(result.loopFirst)
            .arg(result.loopLast);
    return QObject::tr("Still running after %1: loops at %2")
        .arg(limit, rowName(result.loopFirst >= 0 ? result.loopFirst : result.row));
}
