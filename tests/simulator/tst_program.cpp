// Stored programs run by the simulated controller, on its virtual clock.
#include "controllercore.h"
#include "programwriter.h"

#include <QtTest>

#include <cmath>

using namespace sim;
using test::ProgramWriter;

namespace {

// One step in seconds of virtual time, equal to the controller's 1 ms cycle, so stepping by it
// lets a test see the state after each cycle.
constexpr double kTick = 0.001;

// A controller with a logger, running one program.
struct Runner {
    // Each test builds its own Runner, and a data-driven test builds one per data row, so
    // positions, outputs and stored programs never carry over.
    ControllerCore core;
    std::vector<std::string> log;

    // The callback keeps the address of this Runner, so the object has to stay where it was
    // constructed for as long as the core can log.
    Runner() { core.setLogger([this](const std::string &line) { log.push_back(line); }); }

    // Stores the program and then starts it under the same name. If storing is refused, that code
    // is returned and nothing is started, so a single check against TQD_OK covers both steps.
    int start(const ProgramWriter &program, const std::string &name = "prog")
    {
        const int stored = core.storeProgram(name, program.bytes());
        return stored == TQD_OK ? core.startProgram(name) : stored;
    }
    // Advances until the program has ended; returns the time that took.
    double runToEnd(double limit = 120)
    {
        const double start = core.now();
        // The limit counts virtual seconds and keeps a program that never ends from hanging the
        // test. Reaching it raises no failure here, so callers must check programRunning() or the
        // returned time.
        while (core.programRunning() && core.now() - start < limit)
            core.advance(kTick);
        return core.now() - start;
    }
    // Widens the float position to double. Exact comparisons therefore suit only values a float
    // holds exactly, such as 50.0 or 0.0.
    double pos(int axis) const { return core.status().real_pos[axis]; }
    bool logged(const std::string &text) const
    {
        // Matches a fragment anywhere in a line, so tests need not repeat the full wording of a
        // message.
        for (const std::string &line : log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

} // namespace

// Lets QVariant carry a ProgramWriter, which addColumn and QFETCH need for the table of failing
// programs. The macro has to stand at global scope, ahead of those uses.
Q_DECLARE_METATYPE(ProgramWriter)

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void loopOfMovesAndOutputs()
    {
        Runner r;
        ProgramWriter p;
        // Rows are counted from 0, so the Cycle in row 4 returns to row 1, the move, and leaves
        // the profile set in row 0 untouched.
        p.row(test::SetSinglePara, {0, 10, 100, 100})
            .row(test::StartSingleRel, {0, 20, 0, 0}) // speed and acceleration from the profile
            .row(test::WaitAxisDone, {1, 0, 0})
            .row(test::LocalOutputOp, {1, 1})
            .row(test::Cycle, {1, 2}) // back twice: three moves in all
            .row(test::Exit)
            .row(test::LocalOutputOp, {2, 1}); // never reached
        QCOMPARE(r.start(p), int(TQD_OK));
        // One second lands inside the first move: 0.5 units of ramp plus 0.9 s at 10/s gives about
        // 9.5, well within the 5 to 15 checked below.
        r.core.advance(1.0);
        machine_status s = r.core.status();
        QCOMPARE(s.machine_run_status, int(TQD_RUN_AUTO));
        QVERIFY(s.axis_status[0] & TQD_AXIS_RUNNING);
        QVERIFY(s.real_pos[0] > 5 && s.real_pos[0] < 15);
        QVERIFY(!r.core.output(1));

        // Each move: 0.1 s ramps and 19 units at 10/s, 2.1 s; the controller
        // takes up to a 1 ms cycle to notice an arrival and start the next.
        const double elapsed = 1.0 + r.runToEnd();
        // Three moves of 2.1 s make 6.3 s. The window is wider above than below because noticing
        // each arrival can only add cycles.
        QVERIFY2(elapsed >= 6.3 - 0.003 && elapsed <= 6.3 + 0.01, qPrintable(QString::number(elapsed)));
        s = r.core.status();
        QCOMPARE(s.real_pos[0], 60.f);
        QCOMPARE(s.machine_run_status, int(TQD_RUN_MANUAL));
        QVERIFY(r.core.output(1));
        QVERIFY(!r.core.output(2));
        QCOMPARE(r.core.lastProgramError(), std::string());
        QVERIFY(r.logged("\"prog\" started"));
        QVERIFY(r.logged("\"prog\" ended"));
    }

    // Qt Test pairs this slot with localInputJump through the _data suffix, and runs that test
    // once for each row added here.
    void localInputJump_data()
    {
        // The four rows cover both input states against both levels; the jump is taken exactly
        // when the two agree.
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("jumps");
        QTest::newRow("active, jump when active") << true << 1 << true;
        QTest::newRow("inactive, jump when active") << false << 1 << false;
        QTest::newRow("inactive, jump when inactive") << false << 0 << true;
        QTest::newRow("active, jump when inactive") << true << 0 << false;
    }
    void localInputJump()
    {
        QFETCH(bool, active);
        QFETCH(int, level);
        QFETCH(bool, jumps);
        Runner r;
        r.core.setInput(2, active);
        ProgramWriter p;
        // Row 0 jumps to row 3 if input 2 has the given level. Row 3 sets output 1, while falling
        // through sets output 0, and the Exit in row 2 keeps that path from reaching row 3 as
        // well. Exactly one output thus shows the way taken.
        p.row(test::LocalInputJump, {2, double(level), 3})
            .row(test::LocalOutputOp, {0, 1})
            .row(test::Exit)
            .row(test::LocalOutputOp, {1, 1});
        QCOMPARE(r.start(p), int(TQD_OK));
        r.runToEnd();
        QCOMPARE(r.core.output(0), !jumps);
        QCOMPARE(r.core.output(1), jumps);
    }

    void aLoopWithoutWaitsStarvesNothing()
    {
        Runner r;
        ProgramWriter p;
        // Rows 1 and 2 circle without any wait until input 0 becomes active, and only then does
        // row 1 jump on to row 3. A step must therefore cut the loop off by itself, or advance()
        // would never return.
        p.row(test::StartSingleRel, {0, 50, 10, 100})
            .row(test::LocalInputJump, {0, 1, 3})
            .row(test::Jump, {1})
            .row(test::LocalOutputOp, {3, 1});
        QCOMPARE(r.start(p), int(TQD_OK));
        // The move needs only 5.1 s (50 units at 10/s with 0.1 s ramps), so after 60 s it is long
        // finished while the loop still turns.
        r.core.advance(60);
        QVERIFY(r.core.programRunning());
        QCOMPARE(r.pos(0), 50.0); // the motion went on beside the loop
        QCOMPARE(r.core.stop(0, 1), int(TQD_OK));
        r.core.setInput(0, true);
        // Two cycles are enough to see the input, set output 3 and run off the last row, which
        // ends the program just as Exit would.
        r.core.advance(0.002);
        QVERIFY(!r.core.programRunning());
        QVERIFY(r.core.output(3));
    }

    void aLoopOfPathStartsPlansOnePathPerStep()
    {
        // Each pass starts a line and stops it before it moves, so the row
        // budget alone would let one step plan hundreds of paths.
        Runner r;
        ProgramWriter p;
        // Mask 3 picks X and Y, one bit per axis, whereas StopRun takes one flag per axis. Cycle
        // goes back 49 times after the first pass, hence 50 lines.
        p.row(test::Start2LineInter, {3, 500, 500})
            .row(test::StopRun, {1, 1, 0})
            .row(test::Cycle, {0, 49}) // 50 lines in all
            .row(test::LocalOutputOp, {0, 1});
        QCOMPARE(r.start(p), int(TQD_OK));
        // At one path per 1 ms step only about ten of the 50 passes fit in here, so the program
        // must still be running and output 0 still off.
        r.core.advance(0.010);
        QVERIFY(r.core.programRunning());
        QVERIFY(!r.core.output(0));
        const double elapsed = 0.010 + r.runToEnd();
        // 50 passes at one per step take 50 ms. A clearly shorter time would mean that several
        // paths were planned in one step.
        QVERIFY2(std::fabs(elapsed - 0.050) <= 0.002, qPrintable(QString::number(elapsed)));
        QVERIFY(r.core.output(0));
        QVERIFY(r.core.lastProgramError().empty());
        QCOMPARE(r.pos(0), 0.0);
        QCOMPARE(r.pos(1), 0.0);
    }

    void stoppingMidMove()
    {
        Runner r;
        ProgramWriter p;
        // The move would last about 25 s, so the stop at 3 s falls in the cruise, with row 1 still
        // waiting and the output in row 2 not reached.
        p.row(test::StartSingleRel, {1, 500, 20, 100})
            .row(test::WaitAxisDone, {0, 1, 0})
            .row(test::LocalOutputOp, {0, 1});
        QCOMPARE(r.start(p), int(TQD_OK));
        r.core.advance(3);
        QVERIFY(r.core.status().real_speed[1] > 19);
        // Taken before the stop, as the reference for the braking distance: 20² / (2 × 100) = 2
        // units, covered in 0.2 s.
        const double at = r.pos(1);
        QCOMPARE(r.core.stopProgram(), int(TQD_OK));
        // The program counts as ended at once, although the axis is still braking; only the later
        // check, a second on, expects it at rest.
        QVERIFY(!r.core.programRunning());
        QCOMPARE(r.core.status().machine_run_status, int(TQD_RUN_MANUAL));
        r.core.advance(1);
        // Braked from 20/s with the single-axis deceleration (100/s²).
        QVERIFY(std::fabs(r.pos(1) - (at + 2)) < 0.05);
        QCOMPARE(r.core.checkAxisStopped(1), 1);
        QVERIFY(!r.core.output(0));
        // A stop by the operator is no error, so no reason is recorded.
        QCOMPARE(r.core.lastProgramError(), std::string());
        QCOMPARE(r.core.stopProgram(), int(TQD_OK)); // nothing runs: harmless
    }

    void whatARunningProgramRefuses()
    {
        Runner r;
        QCOMPARE(r.core.storeProgram("other", ProgramWriter().row(test::Exit).bytes()), int(TQD_OK));
        QCOMPARE(r.core.startProgram("missing"), int(TQD_ERR_NO_SUCH_PROGRAM));
        ProgramWriter p;
        // Both rows outlast the test: the move would take hours at 5/s and the sleep lasts 100 s,
        // so each call below meets a running program.
        p.row(test::StartSingleRel, {0, 99999, 5, 100}).row(test::Sleep, {100000});
        QCOMPARE(r.start(p, "long"), int(TQD_OK));
        r.core.advance(1);
        // Axis 1 here, and mask 6 (Y and Z) further down, leave out the moving X. The refusals
        // thus come from the running program and not from a busy axis.
        QCOMPARE(r.core.jog(1, 10, 10, 100, 100, 1), int(TQD_ERR_PROGRAM_RUNNING));
        QCOMPARE(r.core.home(1, 10, 100, 1, 1), int(TQD_ERR_PROGRAM_RUNNING));
        QCOMPARE(r.core.line2(6, 1, 1, 10, 100, 100), int(TQD_ERR_PROGRAM_RUNNING));
        QCOMPARE(r.core.line3(0, 1, 1, 1, 10, 100, 100), int(TQD_ERR_PROGRAM_RUNNING));
        QCOMPARE(r.core.arc2(6, 0, 0, 0, 5, 0, 10, 100, 100, 1), int(TQD_ERR_PROGRAM_RUNNING));
        QCOMPARE(r.core.startProgram("other"), int(TQD_ERR_PROGRAM_RUNNING));
        // Only the running program is protected from deletion and overwriting; "other" can be
        // deleted a few lines on.
        QCOMPARE(r.core.deleteProgram("long"), int(TQD_ERR_PROGRAM_RUNNING));
        QCOMPARE(r.core.storeProgram("long", p.bytes()), int(TQD_ERR_PROGRAM_RUNNING));
        QCOMPARE(r.core.deleteProgram("other"), int(TQD_OK));
        // Stop, pause and resume stay with the operator; so do the outputs.
        QCOMPARE(r.core.pause(0), int(TQD_OK));
        // Braking from 5/s at 100/s² takes 0.05 s, so X is at rest well within this second.
        r.core.advance(1);
        QCOMPARE(r.core.checkAxisStopped(0), 1);
        QCOMPARE(r.core.resume(0), int(TQD_OK));
        QCOMPARE(r.core.stop(0, 1), int(TQD_OK));
        QCOMPARE(r.core.setOutput(2, 1), int(TQD_OK));
        // Stopping its axis does not end the program, which is still in its sleep row.
        QVERIFY(r.core.programRunning());
        QCOMPARE(r.core.stopProgram(), int(TQD_OK));
        QCOMPARE(r.core.deleteProgram("long"), int(TQD_OK));
    }

    void everyMotionCommand()
    {
        Runner r;
        ProgramWriter p;
        // The order of rows matters. Each wait frees the axes for the next motion, since an
        // interpolated move on a busy axis is an error. The arcs give only end and centre, so X
        // must first stand at 10 with Y still at 20, which makes the radius 10 at both ends. The
        // sleep after PauseRun outlasts the 0.1 s of braking, so Y resumes from rest.
        p.row(test::SetLinePara, {50, 500, 500})
            .row(test::Start3LineInter, {10, 20, 30})
            .row(test::Wait)
            .row(test::Start2LineInter, {5, 0, 0}) // X and Z back to 0
            .row(test::Wait)
            .row(test::StartSingleAbs, {0, 10, 50, 500})
            .row(test::WaitAxisDone, {1, 0, 0})
            .row(test::SetArcPara, {3, 20, 200, 200})
            .row(test::Start2ArcCcw, {0, 30, 0, 20}) // (10,20) round (0,20) to (0,30)
            .row(test::Wait)
            .row(test::Start2ArcCw, {10, 20, 0, 20}) // and back
            .row(test::Wait)
            .row(test::SetHomePara, {2, 500, 5000, 2})
            .row(test::StartSingleHome, {2, 3})
            .row(test::WaitAxisHomeDone, {0, 0, 1})
            .empty()
            .row(test::StartSingleRel, {1, 100, 10, 100})
            .row(test::Sleep, {1000})
            .row(test::PauseRun, {0, 1, 0})
            .row(test::Sleep, {500})
            .row(test::ResumeRun, {0, 1, 0})
            .row(test::Sleep, {500})
            .row(test::StopRun, {0, 1, 0})
            .row(test::WaitAxisDone, {0, 1, 0}); // and off the end
        QCOMPARE(r.start(p), int(TQD_OK));
        double maxY = 0;
        // Steps by hand instead of calling runToEnd(), because the highest Y has to be sampled
        // after every cycle.
        while (r.core.programRunning() && r.core.now() < 120) {
            r.core.advance(kTick);
            if (r.pos(2) == 0 && r.pos(1) <= 30.0001) // during the arcs
                maxY = std::max(maxY, r.pos(1));
        }
        QCOMPARE(r.core.lastProgramError(), std::string());
        const machine_status s = r.core.status();
        QCOMPARE(s.real_pos[0], 10.f);
        QCOMPARE(s.real_pos[2], 0.f);
        QVERIFY(s.axis_status[2] & TQD_AXIS_HOME_DONE);
        QVERIFY(std::fabs(maxY - 30) < 1e-3);
        // Y: 20, then 9.5 + 0.5 before the pause, 4.5 + 0.5 after the resume.
        QVERIFY2(std::fabs(s.real_pos[1] - 35) < 0.05, qPrintable(QString::number(s.real_pos[1])));
    }

    void errorsEndTheProgram_data()
    {
        QTest::addColumn<ProgramWriter>("failing"); // rows after a move of Z and a sleep
        QTest::addColumn<QString>("reason");
        // The deduced return type is a value, so the rows are handed out safely although the
        // writer they were added to is a temporary.
        auto rows = [](uint16_t code, std::initializer_list<double> params) {
            return ProgramWriter().row(code, params);
        };
        QTest::newRow("unknown code") << rows(0x0999, {}) << "row 2 (0x0999): unknown command code 0x0999";
        // The complete program has rows 0 to 2, so 3 is the first target past the end.
        QTest::newRow("jump beyond the end") << rows(test::Jump, {3}) << "row 3 is outside the program";
        QTest::newRow("jump before the start") << rows(test::Jump, {-1}) << "row -1 is outside the program";
        QTest::newRow("cycle outside") << rows(test::Cycle, {40, 2}) << "row 40 is outside the program";
        QTest::newRow("input jump outside") << rows(test::LocalInputJump, {0, 0, 9}) << "row 9 is outside";
        QTest::newRow("axis out of range") << rows(test::StartSingleRel, {3, 10, 0, 0})
                                           << "row 2 (Start Single Rel): axis 3 is out of range";
        QTest::newRow("negative axis") << rows(test::SetSinglePara, {-1, 10, 100, 100}) << "axis -1 is out of range";
        QTest::newRow("input out of range") << rows(test::LocalInputJump, {4, 1, 0}) << "input 4 is out of range";
        QTest::newRow("output out of range") << rows(test::LocalOutputOp, {5, 1}) << "output 5 is out of range";
        QTest::newRow("level 2") << rows(test::LocalOutputOp, {0, 2}) << "level 2 is neither 0 nor 1";
        QTest::newRow("expansion input") << rows(test::ExInputJump, {1, 0, 1, 0}) << "expansion board 1 is not fitted";
        QTest::newRow("expansion output") << rows(test::ExOutputOp, {0, 0, 1}) << "expansion board 0 is not fitted";
        // A profile needs a speed above zero, whereas zeros in a start row mean that the profile's
        // values are used.
        QTest::newRow("zero speed") << rows(test::SetSinglePara, {0, 0, 100, 100}) << "must be above zero";
        // An arc needs two axes: 3, 5 and 6 each have two bits set, while 4 names Z alone.
        QTest::newRow("arc plane 4") << rows(test::SetArcPara, {4, 10, 100, 100}) << "axis mask 4 is not 3, 5 or 6";
        QTest::newRow("homing direction 0") << rows(test::SetHomePara, {0, 10, 100, 0}) << "direction 0";
        QTest::newRow("negative count") << rows(test::Cycle, {0, -1}) << "count -1 is below zero";
        QTest::newRow("negative sleep") << rows(test::Sleep, {-5}) << "sleep time -5 ms";
        // X and Y have not moved, so the start coincides with the centre at 0,0. The radius there
        // is 0 but about 7.07 at the end point, and no circle fits both.
        QTest::newRow("arc without circle") << rows(test::Start2ArcCw, {5, 5, 0, 0}) << "no valid motion";
        // Z is still moving from row 0. The single-axis start in row 2 is expected to pass, and it
        // is the line with mask 6 in row 3 that fails.
        QTest::newRow("busy axis") << rows(test::StartSingleRel, {2, 5, 0, 0}).row(test::Start2LineInter, {6, 1, 1})
                                   << "row 3 (Start 2Line Inter): an axis of this motion is busy";
        // No homing was started, so the wait has to report an error instead of lasting forever.
        QTest::newRow("homing that never happens") << rows(test::WaitAxisHomeDone, {1, 0, 0})
                                                   << "homing of axis 0 did not complete";
    }
    void errorsEndTheProgram()
    {
        QFETCH(ProgramWriter, failing);
        QFETCH(QString, reason);
        Runner r;
        ProgramWriter p;
        // Z would need about 25 s for this move, so it is at full speed when the sleep ends and
        // the failing row is reached.
        p.row(test::StartSingleRel, {2, 500, 20, 100}).row(test::Sleep, {2000});
        std::vector<uint8_t> bytes = p.bytes();
        // Joins the raw rows behind the two above, which is why the expected messages count the
        // failing rows from 2.
        bytes.insert(bytes.end(), failing.bytes().begin(), failing.bytes().end());
        // Storing and starting both succeed even with a bad row; the error appears only when that
        // row is executed.
        QCOMPARE(r.core.storeProgram("bad", bytes), int(TQD_OK));
        QCOMPARE(r.core.startProgram("bad"), int(TQD_OK));
        r.runToEnd(10);
        QVERIFY(!r.core.programRunning());
        QCOMPARE(r.core.status().machine_run_status, int(TQD_RUN_MANUAL));
        const QString error = QString::fromStdString(r.core.lastProgramError());
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(r.logged(reason.toStdString()));
        // Z was cruising at 20/s when the error came: it brakes to a stop.
        QVERIFY(std::fabs(r.core.now() - 2.001) < 0.01);
        // Only a cycle or so has passed since the error, so Z has barely begun to slow down.
        QVERIFY(r.core.status().real_speed[2] > 19);
        r.core.advance(1);
        QVERIFY(std::fabs(r.pos(2) - 40.0) < 0.05); // 2 units of ramp, 36 cruising, 2 braking
        QCOMPARE(r.core.checkAxisStopped(2), 1);
        // A new start clears the reason.
        QCOMPARE(r.start(ProgramWriter().row(test::Exit), "fine"), int(TQD_OK));
        r.runToEnd();
        QCOMPARE(r.core.lastProgramError(), std::string());
    }
};

// Runs the test slots under a QCoreApplication, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
