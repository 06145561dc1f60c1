// How much faster than the machine a dry run goes: programs of mixed single
// moves, lines and arcs run on the controller model, simulated time divided
// by wall time. Goal: at least 1000 times faster than real time.
//
//   bench_dryrun [--repeat N]
//
// Two programs:
// - "largest": the largest program the controller takes (10,000 rows): 4,998
//   moving rows, each followed by a Wait so that the next may start;
// - "10k moves": a body of 100 moving rows and their Waits, cycled 100
//   times: 10,000 moving rows executed.
#include "dryrun.h"

#include "programwriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>

using test::ProgramWriter;

namespace {

constexpr double Goal = 1000.0;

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
    int movingRowsRun;
};

Program largest()
{
    ProgramWriter p;
    profiles(p);
    int moving = 0;
    while (p.bytes().size() / 20 + 12 <= 10000)
        pattern(p, moving);
    return {"largest", bytesOf(p), moving};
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
    moving += 4;
    p.row(test::Cycle, {double(bodyStart), 99});
    return {"10k moves", bytesOf(p), moving * 100};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int repeat = 3;
    const QStringList args = app.arguments();
    const int at = int(args.indexOf(QStringLiteral("--repeat")));
    if (at >= 0 && at + 1 < args.size())
        repeat = std::max(1, args[at + 1].toInt());

    std::printf("dry run speed, goal: simulated time / wall time >= %.0f\n", Goal);
    bool met = true;
    for (const Program &program : {largest(), tenThousandMoves()}) {
        double best = 0;
        DryRunResult result;
        double wallOfBest = 0;
        for (int i = 0; i < repeat; ++i) {
            QElapsedTimer timer;
            timer.start();
            result = DryRun::run(program.bytes, DryRunStart{}, 1e7);
            const double wall = double(timer.nsecsElapsed()) * 1e-9;
            const double ratio = result.settledTime / wall;
            std::printf("  %-9s run %d: %6.3f s wall, ratio %.0f\n", program.name, i + 1, wall, ratio);
            if (ratio > best) {
                best = ratio;
                wallOfBest = wall;
            }
        }
        std::printf("%-9s: %d rows, %d moving rows run, ended: %s\n", program.name, program.bytes.size() / 20,
                    program.movingRowsRun, qPrintable(DryRun::endingText(result, program.bytes)));
        std::printf("%-9s: simulated %.3f s, best wall %.3f s, ratio %.0f (%s), path %d points, final %.3f %.3f %.3f\n",
                    program.name, result.settledTime, wallOfBest, best, best >= Goal ? "goal met" : "GOAL MISSED",
                    result.path.size(), double(result.finalPositions[0]), double(result.finalPositions[1]),
                    double(result.finalPositions[2]));
        met = met && best >= Goal && result.ending == DryRunResult::Ending::EndOfProgram;
    }
    return met ? 0 : 1;
}
