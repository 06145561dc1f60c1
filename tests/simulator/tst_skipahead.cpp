// Skipping ahead changes how fast a program is tried, never what it does:
// the same program run with and without it gives the same positions,
// outputs switched (at the same times), rows, waits and ending.
#include "controllercore.h"
#include "programwriter.h"

#include <QtTest>

#include <functional>

using namespace sim;
using test::ProgramWriter;

namespace {

struct Switch {
    int output;
    bool on;
    double time;
    // Times are compared exactly, without a tolerance: a skipped stretch has to land on the very
    // same double as one that was stepped through.
    bool operator==(const Switch &o) const { return output == o.output && on == o.on && time == o.time; }
};

// One run of a program: the core and what it reported.
struct Run {
    ControllerCore core;
    std::vector<Switch> switches;

    // Skipping and the observer are set before the program starts, so even a switch in its first
    // row is recorded. The observer captures this, so a Run is built in place and must not be
    // copied or moved: the callback would go on writing to the old object's list.
    Run(const ProgramWriter &program, bool skip)
    {
        core.setSkipAhead(skip);
        core.setOutputObserver([this](int output, bool on, double time) { switches.push_back({output, on, time}); });
        core.storeProgram("p", program.bytes());
        core.startProgram("p");
    }
};

// Puts what both runs must agree on into one string, so a single QCOMPARE covers it and a failure
// prints both states. Each arg() fills the lowest-numbered placeholder left, so the calls must
// stay in the order of %1 to %18.
QString describe(const Run &run)
{
    const machine_status s = run.core.status();
    long long first = -1, last = -1;
    run.core.programRowsRun(first, last);
    // Times get 17 significant digits, enough to tell any two different doubles apart; positions
    // are compared to nine.
    QString text = QString("now %1 pos %2 %3 %4 axes %5 %6 %7 outputs %8%9%10%11 row %12 end %13 wait %14 rows %15-%16 "
                           "ran %17 switches %18")
                       .arg(run.core.now(), 0, 'g', 17)
                       .arg(double(s.real_pos[0]), 0, 'g', 9)
                       .arg(double(s.real_pos[1]), 0, 'g', 9)
                       .arg(double(s.real_pos[2]), 0, 'g', 9)
                       .arg(s.axis_status[0])
                       .arg(s.axis_status[1])
                       .arg(s.axis_status[2])
                       .arg(run.core.output(0))
                       .arg(run.core.output(1))
                       .arg(run.core.output(2))
                       .arg(run.core.output(3))
                       .arg(run.core.programRow())
                       .arg(int(run.core.programEnd()))
                       .arg(int(run.core.programWait()))
                       .arg(first)
                       .arg(last)
                       .arg(run.core.programRunTime(), 0, 'g', 17)
                       .arg(run.switches.size());
    if (!run.core.lastProgramError().empty())
        text += " error " + QString::fromStdString(run.core.lastProgramError());
    return text;
}

using Write = std::function<void(ProgramWriter &)>;

} // namespace

// Lets QtTest carry a Write in a data column. The macro specializes a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Write)

class TestSkipAhead : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs the test once per row added here. Jump and cycle targets count program rows from
    // 0. The last column names only what must have been spared; a counter it leaves out is not
    // checked.
    void sameRunWithAndWithout_data()
    {
        QTest::addColumn<Write>("write");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("spared"); // what skipping must have spared: "steps", "rows", both

        QTest::newRow("jump to itself") << Write([](ProgramWriter &p) { p.row(test::Jump, {0}); }) << 3.0
                                        << QString("rows");
        QTest::newRow("outputs switched every row") << Write([](ProgramWriter &p) {
            p.row(test::LocalOutputOp, {0, 1}).row(test::LocalOutputOp, {0, 0}).row(test::Jump, {0});
        }) << 3.0 << QString("steps rows");
        QTest::newRow("output switched every 7 ms") << Write([](ProgramWriter &p) {
            p.row(test::LocalOutputOp, {2, 1}).row(test::Sleep, {3}).row(test::LocalOutputOp, {2, 0});
            p.row(test::Sleep, {4}).row(test::Jump, {0});
        }) << 5.0 << QString("steps");
        QTest::newRow("move started and stopped") << Write([](ProgramWriter &p) {
            p.row(test::StartSingleRel, {0, 10, 0, 0}).row(test::StopRun, {1}).row(test::Jump, {0});
        }) << 3.0 << QString("rows");
        QTest::newRow("arc started and stopped") << Write([](ProgramWriter &p) {
            p.row(test::Start2ArcCw, {0, 0, 50, 0}).row(test::StopRun, {1}).row(test::Jump, {0});
        }) << 1.0 << QString("steps");
        QTest::newRow("arc started and stopped, sleep") << Write([](ProgramWriter &p) {
            p.row(test::Start2ArcCw, {0, 0, 5, 0}).row(test::StopRun, {1}).row(test::Sleep, {2}).row(test::Jump, {0});
        }) << 1.0 << QString("steps");
        QTest::newRow("nested cycles switching outputs") << Write([](ProgramWriter &p) {
            p.row(test::LocalOutputOp, {1, 1}).row(test::LocalOutputOp, {1, 0}).row(test::Cycle, {0, 3});
            p.row(test::LocalOutputOp, {3, 1}).row(test::Cycle, {0, 5}).row(test::LocalOutputOp, {3, 0});
            p.row(test::Jump, {0});
        }) << 3.0 << QString("steps rows");
        // Counted loops that end, then something else: the rounds skipped
        // must end exactly where counting ends.
        QTest::newRow("long count, then a move") << Write([](ProgramWriter &p) {
            p.row(test::LocalOutputOp, {0, 1}).row(test::Cycle, {0, 1234567}).row(test::StartSingleRel, {1, 2, 0, 0});
            p.row(test::Wait).row(test::Exit);
        }) << 8.0 << QString("rows");
        // A round sleeps 1 + 2 = 3 ms, so 150 rounds take about 0.45 s, well within the 2 s. The
        // program has rows 0 to 5, so the jump to 99 leaves it, and both runs must report the same
        // ending.
        QTest::newRow("counted sleeps, then a jump outside") << Write([](ProgramWriter &p) {
            p.row(test::Sleep, {1}).row(test::LocalOutputOp, {0, 1}).row(test::Sleep, {2});
            p.row(test::LocalOutputOp, {0, 0}).row(test::Cycle, {0, 150}).row(test::Jump, {99});
        }) << 2.0 << QString("steps");
        QTest::newRow("counted arc loop, then outputs") << Write([](ProgramWriter &p) {
            p.row(test::Start2ArcCcw, {0, 0, 3, 0}).row(test::StopRun, {1}).row(test::Cycle, {0, 900});
            p.row(test::LocalOutputOp, {1, 1}).row(test::Sleep, {5}).row(test::Exit);
        }) << 2.0 << QString("steps");
        // Rows 1 and 2 are the polling loop, row 3 is the exit. The test sets no input; what
        // changes between rounds is the position of X.
        QTest::newRow("input polled while X moves") << Write([](ProgramWriter &p) {
            p.row(test::StartSingleAbs, {0, 900, 5, 100}).row(test::LocalInputJump, {0, 1, 3});
            p.row(test::Jump, {1}).row(test::Exit);
        }) << 3.0 << QString("rows");
        QTest::newRow("move restarted on every row") << Write([](ProgramWriter &p) {
            p.row(test::StartSingleRel, {0, 1, 2, 100}).row(test::Jump, {0});
        }) << 3.0 << QString("rows");
        QTest::newRow("home started and stopped") << Write([](ProgramWriter &p) {
            p.row(test::StartSingleHome, {0, 5}).row(test::StopRun, {1}).row(test::Wait).row(test::Jump, {0});
        }) << 3.0 << QString("rows");
        QTest::newRow("moves and waits") << Write([](ProgramWriter &p) {
            p.row(test::StartSingleRel, {0, 3, 0, 0}).row(test::Wait).row(test::Sleep, {250});
            p.row(test::StartSingleRel, {0, -3, 0, 0}).row(test::Wait).row(test::Cycle, {0, 2}).row(test::Exit);
        }) << 10.0 << QString("steps");
    }

    // Both runs go the same way in the same strides of time, one of them
    // looking back at the rows in the middle (as the dry run does for its
    // last second).
    void sameRunWithAndWithout()
    {
        QFETCH(Write, write);
        QFETCH(double, seconds);
        QFETCH(QString, spared);
        ProgramWriter program;
        write(program);
        Run plain(program, false), skipping(program, true);
        // Strides are cut off at seconds, and the last one is long enough to reach it in every
        // case. With 3.0 the runs are compared at about 0.005, 0.705, 0.716, 2.216, 2.516 and 3 s;
        // with 1.0 the fourth stride already ends at 1 s and the last two add nothing.
        const double strides[] = {0.005, 0.7, 0.011, seconds / 2, 0.3, seconds};
        for (const double stride : strides) {
            const double until = std::min(seconds, plain.core.now() + stride);
            plain.core.advance(until - plain.core.now());
            skipping.core.advance(until - skipping.core.now());
            QCOMPARE(describe(skipping), describe(plain));
            // The exact comparison works because stride is a copy of this same literal. From here
            // on the row range in describe() covers only rows run since this point.
            if (stride == 0.7) {
                plain.core.forgetProgramRowsRun();
                skipping.core.forgetProgramRowsRun();
            }
        }
        // Without these checks a core that never skipped would pass, as its run would trivially
        // equal the plain one.
        if (spared.contains("steps"))
            QVERIFY(skipping.core.skipped().steps > 0);
        if (spared.contains("rows"))
            QVERIFY(skipping.core.skipped().rows > 0);
        QCOMPARE(plain.core.skipped().steps + plain.core.skipped().rows, 0);
        // describe() holds only the number of switches; here the output, state and time of each
        // are compared. The sizes come first because QCOMPARE leaves the function on a mismatch,
        // which keeps the index below within both lists.
        QCOMPARE(skipping.switches.size(), plain.switches.size());
        for (std::size_t i = 0; i < plain.switches.size(); ++i)
            QVERIFY2(skipping.switches[i] == plain.switches[i], qPrintable(QString("switch %1").arg(i)));
    }

    // Striding while nothing moves stops in the step in which a motion
    // begins, and never passes the time asked for.
    void advanceWhileStillStopsAtMotion()
    {
        ProgramWriter program;
        program.row(test::Sleep, {250}).row(test::StartSingleRel, {0, 5, 0, 0}).row(test::Wait).row(test::Exit);
        Run run(program, true);
        QCOMPARE(run.core.advanceWhileStill(0.1), 0.1);
        QCOMPARE(run.core.now(), 0.1);
        // Asks for 10 s, but the move begins in the step after the 250 ms sleep: the clock stops
        // at 0.251, a stride of 0.151. That step has been carried out, so X has already left 0.
        const double advanced = run.core.advanceWhileStill(10);
        QCOMPARE(run.core.now(), 0.251);
        QCOMPARE(advanced, 0.251 - 0.1);
        QVERIFY(run.core.status().real_pos[0] > 0);
        QCOMPARE(run.core.advanceWhileStill(1), 0.0); // moving: no stride
    }
};

QTEST_GUILESS_MAIN(TestSkipAhead)
#include "tst_skipahead.moc"
