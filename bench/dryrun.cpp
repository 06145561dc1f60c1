// How much faster than the machine a dry run goes: simulated time divided by
// wall time, for programs of mixed moves and for the worst cases a program
// can make of the controller model. Goal: at least 1000 times faster than
// real time, for every program.
//
//   bench_dryrun [--repeat N] [--only NAME] [--limit SECONDS]
//
// --limit sets the simulated time of the endless programs (default one hour,
// the dry run's own limit).
//
// Programs that end:
// - "largest": the largest program the controller takes (10,000 rows): 4,992
//   moving rows, each followed by a Wait so that the next may start;
// - "10k moves": a body of 100 moving rows and their Waits, cycled 100
//   times: 10,000 moving rows executed.
// Worst cases, each run to the dry run's one-hour limit:
// - "start-stop": starts a move and stops it in the same step, for ever;
// - "arc start-stop": plans a full circle of radius 50 and stops it, once
//   per step (planning an arc is the costliest thing a row does);
// - "arc start-stop, sleep": the same with a Sleep of 1 ms between;
// - "jump": Jump 0, a thousand times a step;
// - "outputs": switches an output on and off, for ever;
// - "home start-stop": starts homing, stops it and waits for the stop, for
//   ever;
// - "input poll, moving": waits for an input that never comes in a loop of
//   Local Input Jump and Jump while X runs a long move;
// - "re-plan, moving": restarts the move of a running axis on every row;
// - "pause-resume, moving": pauses and resumes a running axis on every row;
// - "tiny moves": moves of 0.0001 out and back, each waited for;
// - "nested cycles": Cycle loops inside Cycle loops, for ever.
#include "dryrun.h"

#include "programwriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>

using test::ProgramWriter;

namespace {

constexpr double Goal = 1000.0;
constexpr double HourLimit = 3600.0;

// Six moves that come back to where they started (0, 0, 0): single X, line
// X-Y, half circle clockwise, line of three axes, single Z, full circle
// counter-clockwise; each followed by a Wait.
void pattern(ProgramWriter &p, int &moving)
{
    p.row(test::StartSingleAbs, {0, 10, 0, 0}).row(test::Wait);
    p.row(test::Start2LineInter, {3, 10, 10}).row(test::Wait);
    p.row(test::Start2ArcCw, {0, 10, 5, 10}).row(test::Wait);
    p.row(test::Start3LineInter, {0, 0, 5}).row(test::Wait);
    p.row(test::StartSingleAbs, {2, 0, 0, 0}).row(test::Wait);
    p.row(test::Start2ArcCcw, {0, 0, 5, 0}).row(test::Wait);
    moving += 6;
}

void profiles(ProgramWriter &p)
{
    for (int axis = 0; axis < 3; ++axis)
        p.row(test::SetSinglePara, {double(axis), 50, 500, 500});
    p.row(test::SetLinePara, {50, 500, 500});
    p.row(test::SetArcPara, {3, 50, 500, 500});
}

QByteArray bytesOf(const ProgramWriter &p)
{
    return QByteArray(reinterpret_cast<const char *>(p.bytes().data()), int(p.bytes().size()));
}

struct Program {
    const char *name;
    QByteArray bytes;
    double limit;                 // simulated seconds
    DryRunResult::Ending ending;  // how it must end
    const char *note;
};

Program largest()
{
    ProgramWriter p;
    profiles(p);
    int moving = 0;
    while (p.bytes().size() / 20 + 12 <= 10000)
        pattern(p, moving);
    return {"largest", bytesOf(p), 1e7, DryRunResult::Ending::EndOfProgram, "4,992 moves and their Waits"};
}

Program tenThousandMoves()
{
    ProgramWriter p;
    profiles(p);
    const int bodyStart = int(p.bytes().size() / 20);
    int moving = 0;
    while (moving < 96)
        pattern(p, moving);
    // Four more moving rows to make 100: X out and back, Z out and back.
    p.row(test::StartSingleRel, {0, 3, 0, 0}).row(test::Wait);
    p.row(test::StartSingleRel, {0, -3, 0, 0}).row(test::Wait);
    p.row(test::StartSingleRel, {2, 2, 0, 0}).row(test::Wait);
    p.row(test::StartSingleRel, {2, -2, 0, 0}).row(test::Wait);
    p.row(test::Cycle, {double(bodyStart), 99});
    return {"10k moves", bytesOf(p), 1e7, DryRunResult::Ending::EndOfProgram, "10,000 moves run"};
}

Program endless(const char *name, const char *note, const std::function<void(ProgramWriter &)> &write)
{
    ProgramWriter p;
    write(p);
    return {name, bytesOf(p), HourLimit, DryRunResult::Ending::TimeLimit, note};
}

QVector<Program> programs()
{
    return {
        largest(),
        tenThousandMoves(),
        endless("start-stop", "Start Single Rel X, Stop Run X, Jump 0",
                [](ProgramWriter &p) {
                    p.row(test::StartSingleRel, {0, 10, 0, 0}).row(test::StopRun, {1}).row(test::Jump, {0});
                }),
        endless("arc start-stop", "Start 2 Arc Cw (full circle, radius 50), Stop Run X, Jump 0",
                [](ProgramWriter &p) {
                    p.row(test::Start2ArcCw, {0, 0, 50, 0}).row(test::StopRun, {1}).row(test::Jump, {0});
                }),
        endless("arc start-stop, sleep", "the same with Sleep 1 before the Jump",
                [](ProgramWriter &p) {
                    p.row(test::Start2ArcCw, {0, 0, 50, 0})
                        .row(test::StopRun, {1})
                        .row(test::Sleep, {1})
                        .row(test::Jump, {0});
                }),
        endless("jump", "Jump 0", [](ProgramWriter &p) { p.row(test::Jump, {0}); }),
        endless("outputs", "Output 0 on, Output 0 off, Jump 0",
                [](ProgramWriter &p) {
                    p.row(test::LocalOutputOp, {0, 1}).row(test::LocalOutputOp, {0, 0}).row(test::Jump, {0});
                }),
        endless("home start-stop", "Start Single Home X, Stop Run X, Wait, Jump 0",
                [](ProgramWriter &p) {
                    p.row(test::StartSingleHome, {0, 5}).row(test::StopRun, {1}).row(test::Wait).row(test::Jump, {0});
                }),
        endless("input poll, moving", "X to 900 at 0.2/s, then Local Input Jump / Jump until an input comes",
                [](ProgramWriter &p) {
                    p.row(test::StartSingleAbs, {0, 900, 0.2, 100})
                        .row(test::LocalInputJump, {0, 1, 3})
                        .row(test::Jump, {1})
                        .row(test::Exit);
                }),
        endless("re-plan, moving", "Start Single Rel X +1 (speed 0.2) on every row: Start, Jump 0",
                [](ProgramWriter &p) {
                    p.row(test::StartSingleRel, {0, 1, 0.2, 100}).row(test::Jump, {0});
                }),
        endless("pause-resume, moving", "X to 900 at 1/s, then Pause Run X, Resume Run X, Jump to the Pause",
                [](ProgramWriter &p) {
                    p.row(test::StartSingleAbs, {0, 900, 1, 100})
                        .row(test::PauseRun, {1})
                        .row(test::ResumeRun, {1})
                        .row(test::Jump, {1});
                }),
        endless("tiny moves", "X out and back by 0.0001, each waited for, for ever",
                [](ProgramWriter &p) {
                    p.row(test::StartSingleRel, {0, 0.0001, 0, 0})
                        .row(test::WaitAxisDone, {1})
                        .row(test::StartSingleRel, {0, -0.0001, 0, 0})
                        .row(test::WaitAxisDone, {1})
                        .row(test::Jump, {0});
                }),
        endless("nested cycles", "Cycle 0 x3 inside Cycle 0 x5 inside Jump 0, outputs switched in the inner loop",
                [](ProgramWriter &p) {
                    p.row(test::LocalOutputOp, {1, 1})
                        .row(test::LocalOutputOp, {1, 0})
                        .row(test::Cycle, {0, 3})
                        .row(test::Cycle, {0, 5})
                        .row(test::Jump, {0});
                }),
    };
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int repeat = 3;
    QString only;
    double limit = HourLimit;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--repeat"))
            repeat = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--only"))
            only = args[i + 1];
        else if (args[i] == QLatin1String("--limit"))
            limit = std::max(1.0, args[i + 1].toDouble());
    }

    std::printf("dry run speed, goal: simulated time / wall time >= %.0f for every program\n", Goal);
    std::printf("%-22s %7s %12s %10s %10s %7s  %s\n", "program", "rows", "simulated", "wall best", "ratio", "path",
                "ended");
    bool met = true;
    for (const Program &program : programs()) {
        if (!only.isEmpty() && only != QLatin1String(program.name))
            continue;
        double best = 0;
        double wallOfBest = 0;
        DryRunResult result;
        for (int i = 0; i < repeat; ++i) {
            QElapsedTimer timer;
            timer.start();
            const double timeLimit = program.ending == DryRunResult::Ending::TimeLimit ? limit : program.limit;
            result = DryRun::run(program.bytes, DryRunStart{}, timeLimit);
            const double wall = double(timer.nsecsElapsed()) * 1e-9;
            const double ratio = result.settledTime / wall;
            if (ratio > best) {
                best = ratio;
                wallOfBest = wall;
            }
        }
        const bool ok = best >= Goal && result.ending == program.ending;
        met = met && ok;
        std::printf("%-22s %7d %10.1f s %8.4f s %10.0f %7d  %s%s\n", program.name, program.bytes.size() / 20,
                    result.settledTime, wallOfBest, best, result.path.size(),
                    qPrintable(DryRun::endingText(result, program.bytes)), ok ? "" : "  <- GOAL MISSED");
        std::fflush(stdout);
    }
    return met ? 0 : 1;
}
