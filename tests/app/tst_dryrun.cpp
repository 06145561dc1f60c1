// The dry run: a compiled program on a fresh controller model, from a given
// start state, and every way in which it can end.
#include "dryrun.h"
#include "dryrunjob.h"

#include "../simulator/programwriter.h"

#include <QSignalSpy>
#include <QtTest>

using test::ProgramWriter;
using Ending = DryRunResult::Ending;
using Wait = DryRunResult::Wait;

namespace {

// This QByteArray constructor copies the bytes, so the result may outlive the writer.
QByteArray bytesOf(const ProgramWriter &writer)
{
    const std::vector<uint8_t> &bytes = writer.bytes();
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

// X by 20 three times at 10 per second, OUT1 on after the first move and off
// at the end: X ends at 60 after 6.3 s (three moves of 2.1 s), see the
// example in the program commands' documentation.
ProgramWriter threeMoves()
{
    // Rows count from 0. Cycle in row 4 goes back to row 1 twice, so rows 1 to 3 run three times
    // in all: 3 times 20 gives 60. Row 3 sets OUT1 on in each round, but only the first is a
    // change.
    ProgramWriter p;
    p.row(test::SetSinglePara, {0, 10, 100, 100})
        .row(test::StartSingleRel, {0, 20, 0, 0})
        .row(test::WaitAxisDone, {1, 0, 0})
        .row(test::LocalOutputOp, {1, 1})
        .row(test::Cycle, {1, 2})
        .row(test::LocalOutputOp, {1, 0});
    return p;
}

} // namespace

// Runs small programs through DryRun::run() and checks the result record: how the run ended, at
// which row, what it waited for, and where the axes and outputs were left. Most tests call it
// directly, in model time and without a thread; cancelStopsTheRunAtOnce() also goes through
// DryRunJob, whose signals need the event loop.
class TestDryRun : public QObject {
    Q_OBJECT
private slots:
    // One row for each way to end, with the message the user reads. The row is -1 where the ending
    // belongs to no row, and the wait is None unless the run was cut off while waiting.
    void endings_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<double>("limit");
        QTest::addColumn<int>("ending");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("wait");
        QTest::addColumn<QString>("text");

        QTest::newRow("end of program") << bytesOf(threeMoves()) << 60.0 << int(Ending::EndOfProgram) << -1
                                        << int(Wait::None) << "Ended after its last row";
        ProgramWriter exit;
        // Exit is row 1 of three, so the output command after it is never reached.
        exit.row(test::Sleep, {100}).row(test::Exit).row(test::LocalOutputOp, {0, 1});
        QTest::newRow("exit") << bytesOf(exit) << 60.0 << int(Ending::Exit) << 1 << int(Wait::None)
                              << "Ended at row 1 (Exit)";
        ProgramWriter error;
        // The blank row counts as well: Jump is row 2, and with four rows in all its target, 12,
        // lies outside 0 to 3.
        error.row(test::Sleep, {10}).empty().row(test::Jump, {12}).row(test::Exit);
        QTest::newRow("error with its row")
            << bytesOf(error) << 60.0 << int(Ending::Error) << 2 << int(Wait::None)
            << "Stopped by the controller: row 2 (Jump): row 12 is outside the program (rows 0 to 3)";
        ProgramWriter unknown;
        unknown.row(0x0999);
        QTest::newRow("error: unknown code")
            << bytesOf(unknown) << 60.0 << int(Ending::Error) << 0 << int(Wait::None)
            << "Stopped by the controller: row 0 (0x0999): unknown command code 0x0999";
        ProgramWriter sleeps;
        // The sleep is far longer than the limit, so the run is cut off inside row 1.
        sleeps.row(test::LocalOutputOp, {0, 1}).row(test::Sleep, {5000000});
        QTest::newRow("time limit: waits for time")
            << bytesOf(sleeps) << 30.0 << int(Ending::TimeLimit) << 1 << int(Wait::Time)
            << "Still running after 30.000 s: waits at row 1 (Sleep) for its sleep to pass";
        ProgramWriter paused;
        // Axis 1 is paused right after its start, so the wait for it in row 2 can never end.
        paused.row(test::StartSingleRel, {1, 50, 0, 0}).row(test::PauseRun, {0, 1, 0}).row(test::WaitAxisDone, {0, 1, 0});
        QTest::newRow("time limit: waits for a paused axis")
            << bytesOf(paused) << 20.0 << int(Ending::TimeLimit) << 2 << int(Wait::AxesDone)
            << "Still running after 20.000 s: waits at row 2 (Wait Axis Done) for axes to finish their motions";
        ProgramWriter naps;
        // The cut also falls in a sleep here, so the wait is Time, but the message names the loop,
        // which says more than the row that happened to be waiting.
        naps.row(test::Sleep, {100}).row(test::Jump, {0});
        QTest::newRow("time limit: loop that sleeps")
            << bytesOf(naps) << 10.0 << int(Ending::TimeLimit) << 0 << int(Wait::Time)
            << "Still running after 10.000 s: loops over rows 0 to 1";
        ProgramWriter spins;
        // Row 1 jumps to itself and waits for nothing. Model time has to pass for such rows too,
        // or the limit would never be reached.
        spins.empty().row(test::Jump, {1});
        QTest::newRow("time limit: loops at one row")
            << bytesOf(spins) << 2.0 << int(Ending::TimeLimit) << 1 << int(Wait::None)
            << "Still running after 2.000 s: loops at row 1 (Jump)";
        // A row takes 20 bytes, so this is exactly one row above the limit of 10000.
        QTest::newRow("refused: more than 10000 rows")
            << QByteArray(20 * 10001, '\0') << 60.0 << int(Ending::Refused) << -1 << int(Wait::None)
            << "The controller does not take this program: the program has more than 10000 rows";
        // A program without rows is not refused; it ends like one that has run through.
        QTest::newRow("empty program") << QByteArray() << 60.0 << int(Ending::EndOfProgram) << -1
                                       << int(Wait::None) << "Ended after its last row";
    }
    void endings()
    {
        QFETCH(QByteArray, program);
        QFETCH(double, limit);
        QFETCH(int, ending);
        QFETCH(int, row);
        QFETCH(int, wait);
        QFETCH(QString, text);
        const DryRunResult r = DryRun::run(program, DryRunStart{}, limit);
        QCOMPARE(int(r.ending), ending);
        QCOMPARE(r.row, row);
        QCOMPARE(int(r.wait), wait);
        // The text needs the program as well as the result, to name the command in the row.
        QCOMPARE(DryRun::endingText(r, program), text);
        // A run cut off by the limit stops on it, not some ticks later; all other endings in the
        // table come earlier.
        if (ending == int(Ending::TimeLimit))
            QVERIFY(qAbs(r.runTime - limit) < 1e-6);
        else
            QVERIFY(r.runTime < limit);
    }

    void movesOutputsAndTime()
    {
        const QByteArray program = bytesOf(threeMoves());
        const DryRunResult r = DryRun::run(program, DryRunStart{});
        QCOMPARE(int(r.ending), int(Ending::EndOfProgram));
        // QCOMPARE allows a tiny relative error for floats, but a comparison with 0 passes only
        // for exactly 0.
        QCOMPARE(r.finalPositions[0], 60.f);
        QCOMPARE(r.finalPositions[1], 0.f);
        // Three moves of 2.1 s give 6.3 s; the upper bound leaves 0.01 s on top.
        QVERIFY2(r.runTime >= 6.3 - 1e-9 && r.runTime <= 6.31, qPrintable(QString::number(r.runTime)));
        // The last move is waited for within the program, so nothing is left to settle after its
        // end.
        QCOMPARE(r.settledTime, r.runTime);
        QVERIFY(!r.stillMoving);
        // OUT1 goes on once (later rows set it on again: no switch) and off at the end.
        QCOMPARE(r.outputs.size(), 2);
        QCOMPARE(r.outputs[0].output, 1);
        QVERIFY(r.outputs[0].on);
        // OUT1 is set once the first move is done, at 2.1 s.
        QVERIFY(qAbs(r.outputs[0].time - 2.1) < 0.005);
        QVERIFY(!r.outputs[1].on);
        QCOMPARE(r.outputs[1].time, r.runTime);
        // The path starts at the start, ends at the end, and goes forward.
        QVERIFY(r.path.size() >= 3);
        QCOMPARE(r.path.first().position[0], 0.f);
        QCOMPARE(r.path.last().position[0], 60.f);
        // Time must rise strictly from point to point, while the position may stay the same.
        for (int i = 1; i < r.path.size(); ++i)
            QVERIFY(r.path[i].position[0] >= r.path[i - 1].position[0] && r.path[i].time > r.path[i - 1].time);
    }

    void motionsRunOnAfterExit()
    {
        ProgramWriter p;
        // Nothing waits for the move, so Exit comes at time 0 with axis 2 still on its way to 10.
        // The run time ends there; the settled time goes on until the axis stands.
        p.row(test::StartSingleRel, {2, 10, 0, 0}).row(test::Exit);
        const DryRunResult r = DryRun::run(bytesOf(p), DryRunStart{});
        QCOMPARE(int(r.ending), int(Ending::Exit));
        QCOMPARE(r.runTime, 0.0);
        QCOMPARE(r.finalPositions[2], 10.f);
        QVERIFY(r.settledTime > 1.0);
    }

    void startsFromTheGivenState()
    {
        DryRunStart start;
        start.positions = {5.f, -3.f, 2.f};
        start.homed = {true, false, false};
        start.inputs = {false, false, true, false};
        device_para para{};
        for (int axis = 0; axis < 3; ++axis) {
            para.soft_limit_min[axis] = -10;
            para.soft_limit_max[axis] = 10;
            para.home_time[axis] = 60;
        }
        start.para = para;
        // Jumps over the Exit only while IN2 is active; X is homed; the move
        // of Y by -100 stops at the soft limit -10.
        ProgramWriter p;
        // Jumps to row 2 if IN2 is active and otherwise falls through to the Exit in row 1.
        p.row(test::LocalInputJump, {2, 1, 2})
            .row(test::Exit)
            .row(test::WaitAxisHomeDone, {1, 0, 0})
            .row(test::StartSingleRel, {1, -100, 0, 0})
            .row(test::Wait);
        DryRunResult r = DryRun::run(bytesOf(p), start);
        QVERIFY(r.paraApplied);
        QCOMPARE(int(r.ending), int(Ending::EndOfProgram));
        QCOMPARE(r.finalPositions[0], 5.f);
        // Y starts at -3 and would reach -103, but the soft limit holds it at -10.
        QCOMPARE(r.finalPositions[1], -10.f);
        QCOMPARE(r.finalPositions[2], 2.f);

        // With IN2 inactive the run ends in row 1, before the move, so Y keeps its start position
        // of -3.
        start.inputs = {};
        r = DryRun::run(bytesOf(p), start);
        QCOMPARE(int(r.ending), int(Ending::Exit));
        QCOMPARE(r.finalPositions[1], -3.f);

        // A set the controller would refuse: the factory set applies.
        start.inputs = {false, false, true, false};
        // The minimum of 20 is now above the maximum of 10, which makes the whole set invalid.
        start.para->soft_limit_min[1] = 20;
        r = DryRun::run(bytesOf(p), start);
        QVERIFY(!r.paraApplied);
        // The limit of -10 went with the refused set, so Y makes its full move: -3 - 100 = -103.
        QCOMPARE(r.finalPositions[1], -103.f);

        // From a status record: inputs are reported active-low.
        machine_status status{};
        status.real_pos[0] = 1.5f;
        status.axis_status[0] = TQD_AXIS_HOME_DONE | TQD_AXIS_STOPPED;
        status.axis_status[1] = TQD_AXIS_NOT_HOMED;
        // 0xb is 1011 in binary: bit 2 is clear, so IN2 is active, and the other three inputs are
        // not.
        status.input_status = 0xb; // IN2 active
        const DryRunStart fromStatus = DryRunStart::fromStatus(status);
        QCOMPARE(fromStatus.positions[0], 1.5f);
        QCOMPARE(fromStatus.homed, (std::array<bool, 3>{true, false, false}));
        QCOMPARE(fromStatus.inputs, (std::array<bool, 4>{false, false, true, false}));
        // A status record holds no parameter set, so the start state is left without one.
        QVERIFY(!fromStatus.para);
    }

    void programWaitingForAnInputReportsItsRows()
    {
        // Rows 1 and 2 poll IN3 until it is active; it never is.
        ProgramWriter p;
        // Row 1 leaves for row 3 if IN3 is active; otherwise row 2 sends it back to row 1.
        p.row(test::LocalOutputOp, {0, 1}).row(test::LocalInputJump, {3, 1, 3}).row(test::Jump, {1}).row(test::Exit);
        const DryRunResult r = DryRun::run(bytesOf(p), DryRunStart{}, 5.0);
        QCOMPARE(int(r.ending), int(Ending::TimeLimit));
        QCOMPARE(r.loopFirst, 1);
        QCOMPARE(r.loopLast, 2);
        // The limit may fall on either row of the loop, so only the loop's bounds are fixed.
        QVERIFY(r.row == 1 || r.row == 2);
        QCOMPARE(DryRun::endingText(r, bytesOf(p)), QStringLiteral("Still running after 5.000 s: loops over rows 1 to 2"));
    }

    void longProgramKeepsASmallPath()
    {
        // 10,000 rows of short lines in all three axes: far more ticks than
        // points kept.
        ProgramWriter p;
        p.row(test::SetLinePara, {50, 500, 500});
        for (int i = 1; i < 10000; ++i)
            p.row(test::Start3LineInter, {double(i % 7), double(i % 5), double(i % 3)}).row(test::Wait);
        // The loop writes 1 + 2 * 9999 = 19999 rows; the cut keeps the 10000 that the controller
        // takes. The last row left starts a line without its Wait, so that motion ends after the
        // program.
        const QByteArray program = bytesOf(p).left(20 * 10000);
        const DryRunResult r = DryRun::run(program, DryRunStart{}, 1e6);
        QCOMPARE(int(r.ending), int(Ending::EndOfProgram));
        // The path is thinned to stay within MaxPathPoints, but it must keep more than a quarter
        // of them, or the drawn path would turn coarse.
        QVERIFY2(r.path.size() <= DryRun::MaxPathPoints && r.path.size() > DryRun::MaxPathPoints / 4,
                 qPrintable(QString::number(r.path.size())));
        QCOMPARE(r.path.first().position, (std::array<float, 3>{0, 0, 0}));
        // Thinning must not lose the end: the last point is where and when the axes came to rest,
        // not where the program ended.
        QCOMPARE(r.path.last().position, r.finalPositions);
        QCOMPARE(r.path.last().time, r.settledTime);
    }

    void cancelStopsTheRunAtOnce()
    {
        ProgramWriter endless;
        endless.row(test::StartSingleRel, {0, 5, 0, 0}).row(test::Wait).row(test::StartSingleRel, {0, -5, 0, 0})
            .row(test::Wait).row(test::Jump, {0});
        const QByteArray program = bytesOf(endless);

        // A flag set before the run: not a single tick.
        std::atomic_bool cancel{true};
        DryRunResult r = DryRun::run(program, DryRunStart{}, 3600, &cancel);
        QCOMPARE(int(r.ending), int(Ending::Cancelled));
        QCOMPARE(r.runTime, 0.0);

        // On its thread: progress comes, Cancel ends it long before its hour.
        DryRunJob job;
        // Both spies are connected before start(), so no early signal is missed.
        QSignalSpy progressed(&job, &DryRunJob::progressed);
        QSignalSpy finished(&job, &DryRunJob::finished);
        job.start(program, DryRunStart{}, 36000);
        QVERIFY(job.isRunning());
        // wait() runs the event loop, through which signals from the job's thread are delivered.
        QVERIFY(progressed.wait(5000));
        job.cancel();
        // cancel() only asks for the end; the result is read after finished has arrived.
        QVERIFY(finished.wait(5000));
        QVERIFY(!job.isRunning());
        QCOMPARE(int(job.result().ending), int(Ending::Cancelled));
        // More than 0 shows that the run had begun, less than 36000 that Cancel ended it and not
        // the limit.
        QVERIFY(job.result().runTime > 0 && job.result().runTime < 36000);
        QVERIFY(DryRun::endingText(job.result(), program).startsWith(QStringLiteral("Cancelled after ")));

        // A job destroyed while it runs cancels and waits for its thread;
        // its late signals are dropped rather than reaching a dead object.
        auto *running = new DryRunJob;
        // The limit is so high that only the destructor can end this run within the test.
        running->start(program, DryRunStart{}, 1e9);
        delete running;
        // Whatever the thread posted before it ended is delivered now.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    void durations_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0.000 s";
        QTest::newRow("below a minute") << 6.301 << "6.301 s";
        // From 60 s on the form changes to hours, minutes and seconds, with the hours shown even
        // when 0.
        QTest::newRow("a minute") << 60.0 << "0:01:00.000";
        // 3723.5 s is 3600 + 2 * 60 + 3.5, hence 1:02:03.500.
        QTest::newRow("an hour and a bit") << 3723.5 << "1:02:03.500";
    }
    void durations()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(DryRun::durationText(seconds), text);
    }
};

QTEST_GUILESS_MAIN(TestDryRun)
#include "tst_dryrun.moc"
