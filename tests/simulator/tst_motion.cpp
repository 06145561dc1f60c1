// Motion of the simulated controller through its virtual clock: profiles,
// pause, resume and stop, limits, homing and interpolated moves.
#include "controllercore.h"

#include <QPointF>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

using namespace sim;

namespace {

using Call = std::function<int(ControllerCore &)>;

// Step of the virtual clock in seconds. Loops that step until a move ends notice the end up to one
// step late, which the time tolerances allow for.
constexpr double kTick = 0.001;

// The status holds floats, so the result is a widened float. Exact comparisons need an expected
// value that went through float as well.
double pos(const ControllerCore &c, int axis)
{
    return c.status().real_pos[axis];
}

// Tests mask this word with several bits and compare with the ones they expect, which checks in
// one go that the other masked bits are clear.
int word(const ControllerCore &c, int axis)
{
    return c.status().axis_status[axis];
}

// Advances until the axis stands still; returns the time that took.
double runUntilStopped(ControllerCore &c, int axis, double limit = 120)
{
    const double start = c.now();
    // checkAxisStopped() gives 0 only while the axis moves, so a pause ends the loop too. The
    // limit in virtual seconds keeps an endless move from hanging the test; reaching it is not
    // reported, so callers check the position afterwards.
    while (c.checkAxisStopped(axis) == 0 && c.now() - start < limit)
        c.advance(kTick);
    return c.now() - start;
}

// Brings an axis to an absolute position (mode 2) and checks that it arrives exactly. A failure
// returns only from this helper, not from the calling test.
void moveTo(ControllerCore &c, int axis, float target)
{
    QCOMPARE(c.jog(axis, target, 50, 500, 500, 2), int(TQD_OK));
    runUntilStopped(c, axis);
    QCOMPARE(pos(c, axis), double(target));
}

// Moves the soft limits of all axes out of the way. The factory limits of 1000 lie before the
// switches at 1050, which could not be reached otherwise.
void widenSoftLimits(ControllerCore &c, int limit)
{
    device_para p = c.para();
    for (int axis = 0; axis < 3; ++axis) {
        p.soft_limit_min[axis] = -limit;
        p.soft_limit_max[axis] = limit;
    }
    QCOMPARE(c.setPara(p), int(TQD_OK));
}

// Every axis word carries exactly one bit of each limit pair.
bool limitPairsConsistent(int w)
{
    // The conversions to bool are essential: they make != an exclusive or. Compared directly, the
    // two masked values are different bits and would differ even when both are set.
    return (bool(w & TQD_AXIS_LIMIT_N) != bool(w & TQD_AXIS_LIMIT_N_CLEAR))
        && (bool(w & TQD_AXIS_LIMIT_P) != bool(w & TQD_AXIS_LIMIT_P_CLEAR));
}

} // namespace

// Allows a closure to be a column of the test data; badArguments uses it.
Q_DECLARE_METATYPE(Call)

class TestMotion : public QObject {
    Q_OBJECT
private slots:
    void trapezoidalMoveTiming_data()
    {
        // In mode 1 the position is a distance and in mode 2 a target. Each row starts from 0, so
        // both come to the same path length here.
        QTest::addColumn<int>("mode");
        QTest::addColumn<float>("position");
        QTest::addColumn<float>("speed");
        QTest::addColumn<float>("acc");
        QTest::addColumn<float>("dec");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("topSpeed");
        // 0.1 s up, 98 units at 20/s, 0.1 s down.
        QTest::newRow("trapezoid") << 1 << 100.f << 20.f << 200.f << 200.f << 5.1 << 20.0;
        // 0.2 s up (2 units), 0.05 s down (0.5 units), 97.5 units cruising.
        QTest::newRow("unequal ramps") << 1 << 100.f << 20.f << 100.f << 400.f << 5.125 << 20.0;
        // Too short to reach 20/s: peaks at sqrt(acc * distance) = 10.
        QTest::newRow("triangle") << 1 << 1.f << 20.f << 100.f << 100.f << 0.2 << 10.0;
        // Ramps of 0.2 s cover 1 unit each, and the remaining 48 units at 10/s take 4.8 s, which
        // makes 5.2 s in total.
        QTest::newRow("absolute, negative") << 2 << -50.f << 10.f << 50.f << 50.f << 5.2 << 10.0;
    }
    void trapezoidalMoveTiming()
    {
        QFETCH(int, mode);
        QFETCH(float, position);
        QFETCH(float, speed);
        QFETCH(float, acc);
        QFETCH(float, dec);
        QFETCH(double, duration);
        QFETCH(double, topSpeed);
        ControllerCore c;
        QCOMPARE(c.jog(0, position, speed, acc, dec, mode), int(TQD_OK));
        double fastest = 0;
        // Steps through the whole move to sample its speed. The cap of 60 s ends the loop should
        // the axis never stop.
        while (c.checkAxisStopped(0) == 0 && c.now() < 60) {
            c.advance(kTick);
            const machine_status s = c.status();
            fastest = std::max(fastest, double(std::fabs(s.real_speed[0])));
            // Any speed that is not zero must point towards the target, so the axis neither
            // overshoots and returns nor starts the wrong way.
            if (s.real_speed[0] != 0)
                QCOMPARE(s.real_speed[0] > 0, position > 0);
        }
        // Three steps of tolerance cover the late notice of the end and rounding. The position
        // below, in contrast, has to be exact.
        QVERIFY2(std::fabs(c.now() - duration) <= 0.003, qPrintable(QString::number(c.now())));
        QCOMPARE(pos(c, 0), double(position));
        QCOMPARE(c.status().real_speed[0], 0.f);
        // Samples can fall beside the peak of a triangular profile. At 100 units/s² one step
        // changes the speed by only 0.1, so 0.2 is enough room.
        QVERIFY(std::fabs(fastest - topSpeed) < 0.2);
        QCOMPARE(word(c, 0) & (TQD_AXIS_RUNNING | TQD_AXIS_STOPPED), int(TQD_AXIS_STOPPED));
    }

    // Runs the same commands on two controllers, one advanced in tiny steps and one in a single
    // leap, and expects the same state from both.
    void resultDoesNotDependOnHowTimeIsSliced()
    {
        ControllerCore fine, coarse;
        for (ControllerCore *c : {&fine, &coarse}) {
            QCOMPARE(c->jog(1, 100, 20, 200, 200, 1), int(TQD_OK));
            QCOMPARE(c->arc2(5, 0, 0, 5, 0, 0, 5, 50, 50, 2), int(TQD_OK)); // X,Z full circle
        }
        // 7000 steps of 0.00037 s add up to the 2.59 s of the single leap. Both moves are still
        // under way then: the jog takes 5.1 s and the circle of about 31.4 units at 5/s more than
        // 6 s.
        for (int i = 0; i < 7000; ++i)
            fine.advance(0.00037);
        coarse.advance(2.59);
        // QCOMPARE compares floating-point values with a relative tolerance, so the rounding
        // collected over thousands of additions does not matter.
        QCOMPARE(fine.now(), coarse.now());
        const machine_status a = fine.status(), b = coarse.status();
        for (int axis = 0; axis < 3; ++axis) {
            QCOMPARE(a.real_pos[axis], b.real_pos[axis]);
            QCOMPARE(a.real_speed[axis], b.real_speed[axis]);
        }
    }

    void pauseHoldsTheRestOfTheMove()
    {
        ControllerCore c;
        QCOMPARE(c.jog(0, 100, 20, 200, 100, 1), int(TQD_OK));
        c.advance(1.0);
        // The pause takes effect at once in the status word, but the axis still has to brake from
        // 20/s at 100 units/s², which takes 0.2 s. Until then both bits are set.
        QCOMPARE(c.pause(0), int(TQD_OK));
        QVERIFY(word(c, 0) & TQD_AXIS_PAUSED);
        QVERIFY(word(c, 0) & TQD_AXIS_RUNNING); // still braking
        c.advance(0.5);
        const double held = pos(c, 0);
        // Paused at 19 (1 unit of ramp, 0.9 s at 20/s), braked 2 units further.
        QVERIFY(std::fabs(held - 21.0) < 0.05);
        QCOMPARE(word(c, 0) & (TQD_AXIS_RUNNING | TQD_AXIS_PAUSED | TQD_AXIS_STOPPED), int(TQD_AXIS_PAUSED));
        // A paused axis counts as standing here although its STOPPED bit is clear. The bit is
        // reserved for a move that has ended.
        QCOMPARE(c.checkAxisStopped(0), 1);
        c.advance(3);
        QCOMPARE(pos(c, 0), held);
        QCOMPARE(c.pause(0), int(TQD_OK)); // pausing again changes nothing
        QCOMPARE(c.resume(0), int(TQD_OK));
        // The first resume ended the pause, so a second one finds nothing to resume and is
        // refused.
        QCOMPARE(c.resume(0), int(TQD_ERR_REFUSED));
        runUntilStopped(c, 0);
        // The target survived the pause: the axis ends at exactly 100 and not at a distance
        // counted from where it was held.
        QCOMPARE(pos(c, 0), 100.0);
        QCOMPARE(word(c, 0) & (TQD_AXIS_PAUSED | TQD_AXIS_STOPPED), int(TQD_AXIS_STOPPED));
    }

    void stopDeceleratesAndEndsTheMove()
    {
        ControllerCore c;
        // A very long relative move stands for a held jog button. After 2 s the axis is at 1 + 1.9
        // * 20 = 39, far from the soft limit at 1000.
        QCOMPARE(c.jog(2, 99999, 20, 200, 100, 1), int(TQD_OK));
        c.advance(2.0);
        const double at = pos(c, 2);
        QCOMPARE(c.stop(2, 1), int(TQD_OK));
        const double braking = runUntilStopped(c, 2);
        // Braking from 20/s at 100 units/s² takes 0.2 s and, as checked next, 2 units of way.
        QVERIFY(std::fabs(braking - 0.2) <= 0.003);
        QVERIFY(std::fabs(pos(c, 2) - (at + 2.0)) < 0.05); // v²/2d
        QCOMPARE(c.resume(2), int(TQD_ERR_REFUSED));       // nothing left to resume
        c.advance(5);
        QCOMPARE(c.checkAxisStopped(2), 1);
        QCOMPARE(c.stop(2, 1), int(TQD_OK)); // stopping a standing axis is harmless
    }

    void aNewMoveReplansARunningOne()
    {
        // Jog button pressed, released, and the opposite one pressed while
        // the axis still brakes: it turns round without waiting.
        ControllerCore c;
        QCOMPARE(c.jog(0, 99999, 20, 200, 200, 1), int(TQD_OK));
        c.advance(1);
        QCOMPARE(c.stop(0, 1), int(TQD_OK));
        // Only 4 of the 20 units/s are gone by now, so the next command meets an axis that still
        // moves forward at 16/s.
        c.advance(0.02);
        QCOMPARE(c.jog(0, -99999, 20, 200, 200, 1), int(TQD_OK));
        // Braking to zero takes another 0.08 s and speeding up to -20/s 0.1 s, so after 0.5 s the
        // axis must be running backwards.
        c.advance(0.5);
        QVERIFY(c.status().real_speed[0] < 0);
        // A third replan, from a jog into an absolute move, which must still end at the exact
        // target.
        QCOMPARE(c.jog(0, 5, 20, 200, 200, 2), int(TQD_OK));
        runUntilStopped(c, 0);
        QCOMPARE(pos(c, 0), 5.0);
    }

    void softLimitsBoundTargets_data()
    {
        QTest::addColumn<int>("softMax");
        QTest::addColumn<float>("target");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("end");
        // A target beyond a soft limit is not refused but shortened. The test changes only the
        // upper limit, so the reverse row ends at the factory -1000.
        QTest::newRow("jog forward") << 1000 << 99999.f << 1 << 1000.0;
        QTest::newRow("jog reverse") << 1000 << -99999.f << 1 << -1000.0;
        QTest::newRow("absolute beyond") << 1000 << 1500.f << 2 << 1000.0;
        QTest::newRow("absolute inside") << 1000 << 999.f << 2 << 999.0;
        QTest::newRow("narrowed limit") << 200 << 99999.f << 1 << 200.0;
    }
    void softLimitsBoundTargets()
    {
        QFETCH(int, softMax);
        QFETCH(float, target);
        QFETCH(int, mode);
        QFETCH(double, end);
        ControllerCore c;
        device_para p = c.para();
        p.soft_limit_max[1] = softMax;
        QCOMPARE(c.setPara(p), int(TQD_OK));
        QCOMPARE(c.jog(1, target, 500, 1000, 1000, mode), int(TQD_OK));
        runUntilStopped(c, 1);
        // Exact equality means that the braking was planned to end on the limit, not begun there.
        QCOMPARE(pos(c, 1), end);
        // The limit switches lie further out at 1050, so stopping at a soft limit must not report
        // one.
        QCOMPARE(c.status().limit_p_status | c.status().limit_n_status, 0u);
    }

    void aLineStopsWhereItMeetsASoftLimit()
    {
        ControllerCore c;
        // X would meet its limit of 1000 halfway to 2000. The whole path is cut there, so Y ends
        // at half of its 1000; holding back X alone would have bent the line.
        QCOMPARE(c.line2(3, 2000, 1000, 500, 1000, 1000), int(TQD_OK));
        runUntilStopped(c, 0, 30);
        QVERIFY(std::fabs(pos(c, 0) - 1000) < 1e-3);
        QVERIFY(std::fabs(pos(c, 1) - 500) < 1e-3); // still on the line
    }

    void limitSwitchesStopMotion()
    {
        ControllerCore c;
        // With the soft limits at 5000, the switches at 1050 are what ends the moves in this test.
        widenSoftLimits(c, 5000);
        QCOMPARE(c.jog(0, 99999, 200, 1000, 1000, 1), int(TQD_OK));
        runUntilStopped(c, 0, 30);
        QCOMPARE(pos(c, 0), 1050.0);
        machine_status s = c.status();
        // The status words have one bit for each axis, X being bit 0. A switch hit in one
        // direction must leave the word of the other direction at 0.
        QCOMPARE(s.limit_p_status, 1u);
        QCOMPARE(s.limit_n_status, 0u);
        QVERIFY(s.axis_status[0] & TQD_AXIS_LIMIT_P);
        QVERIFY(s.axis_status[0] & TQD_AXIS_LIMIT_N_CLEAR);
        for (int axis = 0; axis < 3; ++axis)
            QVERIFY(limitPairsConsistent(s.axis_status[axis]));
        // Pressing further into the switch goes nowhere; backing off is fine.
        QCOMPARE(c.jog(0, 10, 20, 200, 200, 1), int(TQD_OK));
        c.advance(1);
        QCOMPARE(pos(c, 0), 1050.0);
        QCOMPARE(c.jog(0, -10, 20, 200, 200, 1), int(TQD_OK));
        runUntilStopped(c, 0);
        // The move back counts from the switch: 1050 - 10. Leaving the switch also clears its bit.
        QCOMPARE(pos(c, 0), 1040.0);
        s = c.status();
        QCOMPARE(s.limit_p_status, 0u);
        QVERIFY(s.axis_status[0] & TQD_AXIS_LIMIT_P_CLEAR);

        // An interpolated move ends where its first axis meets a switch.
        QCOMPARE(c.line2(6, -2000, -1000, 500, 2000, 2000), int(TQD_OK));
        // Y meets -1050 after 52.5 % of its way to -2000, so Z has to stand at 52.5 % of -1000,
        // which is -525.
        runUntilStopped(c, 1, 30);
        QVERIFY(std::fabs(pos(c, 1) + 1050) < 1e-3);
        QVERIFY(std::fabs(pos(c, 2) + 525) < 1e-3);
        // Y is bit 1, hence the value 2.
        QCOMPARE(c.status().limit_n_status, 2u);
    }

    void homing_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<float>("fall");
        QTest::addColumn<double>("switchAt"); // where the homing switch lies afterwards
        // Direction 1 searches towards negative and 2 towards positive. The axis then backs off by
        // fall and calls that place 0, so the switch ends up on the searched side at a distance of
        // fall.
        QTest::newRow("towards negative") << 1 << 5.f << -5.0;
        QTest::newRow("towards positive") << 2 << 12.5f << 12.5;
        QTest::newRow("no fall") << 1 << 0.f << 0.0;
    }
    void homing()
    {
        QFETCH(int, direction);
        QFETCH(float, fall);
        QFETCH(double, switchAt);
        ControllerCore c;
        QCOMPARE(word(c, 0) & (TQD_AXIS_NOT_HOMED | TQD_AXIS_HOME_DONE), int(TQD_AXIS_NOT_HOMED));
        QCOMPARE(c.home(0, 200, 1000, fall, direction), int(TQD_OK));
        // The switch is 1050 units away, more than 5 s at 200/s, so the search is still going on
        // here.
        c.advance(0.5);
        QVERIFY(word(c, 0) & TQD_AXIS_HOMING);
        QVERIFY(word(c, 0) & TQD_AXIS_RUNNING);
        QVERIFY((c.status().real_speed[0] < 0) == (direction == 1));
        runUntilStopped(c, 0, 30);
        QCOMPARE(pos(c, 0), 0.0);
        const int w = word(c, 0);
        // Of the four homing bits only the success bit may remain.
        QCOMPARE(w & (TQD_AXIS_HOME_DONE | TQD_AXIS_HOMING | TQD_AXIS_NOT_HOMED | TQD_AXIS_HOME_TIMEOUT),
                 int(TQD_AXIS_HOME_DONE));
        // The new zero is fall away from the switch: the switch is now at -fall
        // (or +fall), which a move beyond it finds.
        widenSoftLimits(c, 5000);
        // Drives towards the switch with an absolute move that is far longer than fall, so the
        // axis runs into it in each row.
        QCOMPARE(c.jog(0, direction == 1 ? -100 : 100, 50, 500, 500, 2), int(TQD_OK));
        runUntilStopped(c, 0);
        QVERIFY(std::fabs(pos(c, 0) - switchAt) < 1e-4);
        QCOMPARE(direction == 1 ? c.status().limit_n_status : c.status().limit_p_status, 1u);
    }

    void homingTimesOut()
    {
        ControllerCore c;
        device_para p = c.para();
        // Shortens the time allowed for homing from the factory 60 s to 2 s. The checks at 1.9 s
        // and 2.2 s lie on either side of it.
        p.home_time[1] = 2;
        QCOMPARE(c.setPara(p), int(TQD_OK));
        QCOMPARE(c.home(1, 10, 100, 1, 1), int(TQD_OK)); // 1050 units at 10/s: far too slow
        c.advance(1.9);
        QVERIFY(word(c, 1) & TQD_AXIS_HOMING);
        QVERIFY(!(word(c, 1) & TQD_AXIS_HOME_TIMEOUT));
        c.advance(0.3);
        // The timeout does not halt the axis abruptly; it brakes with the usual ramp, so the final
        // position is read only once it stands.
        runUntilStopped(c, 1);
        const int w = word(c, 1);
        QCOMPARE(w & (TQD_AXIS_HOME_TIMEOUT | TQD_AXIS_NOT_HOMED | TQD_AXIS_HOMING | TQD_AXIS_HOME_DONE),
                 int(TQD_AXIS_HOME_TIMEOUT | TQD_AXIS_NOT_HOMED));
        // Ramp 0.5, 1.9 s at 10/s, 0.5 braking.
        QVERIFY2(std::fabs(pos(c, 1) + 20.0) < 0.05, qPrintable(QString::number(pos(c, 1))));
    }

    void stoppedHomingLeavesTheAxisNotHomed()
    {
        ControllerCore c;
        // Completes one homing first. The point of the test is that a later, aborted homing takes
        // this success away again.
        QCOMPARE(c.home(2, 500, 5000, 1, 2), int(TQD_OK));
        runUntilStopped(c, 2);
        QVERIFY(word(c, 2) & TQD_AXIS_HOME_DONE);
        QCOMPARE(c.home(2, 100, 1000, 1, 1), int(TQD_OK));
        c.advance(1);
        QCOMPARE(c.pause(2), int(TQD_ERR_REFUSED)); // homing is stopped, not paused
        QCOMPARE(c.stop(2, 1), int(TQD_OK));
        runUntilStopped(c, 2);
        // The stop leaves neither success nor a running search, so the axis has to be homed again.
        QCOMPARE(word(c, 2) & (TQD_AXIS_HOME_DONE | TQD_AXIS_NOT_HOMED | TQD_AXIS_HOMING),
                 int(TQD_AXIS_NOT_HOMED));
    }

    void arcs_data()
    {
        // The mask picks the plane: 3 is X-Y, 5 is X-Z and 6 is Y-Z. A radius of 0 means that the
        // given centre is used as it is; otherwise the radius decides and realCentre says where
        // the centre has to end up.
        QTest::addColumn<int>("mask");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<float>("radius");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QPointF>("realCentre");
        QTest::addColumn<QPointF>("via");   // a point the arc passes
        QTest::addColumn<QPointF>("avoid"); // a point of the circle it never reaches
        // All arcs start at (10, 0) in their plane.
        QTest::newRow("clockwise, the long way") << 3 << QPointF(0, 10) << QPointF(0, 0) << 0.f << 1
                                                 << QPointF(0, 0) << QPointF(0, -10) << QPointF(7.071, 7.071);
        // The quarter turn through the point at 45 degrees, where both coordinates are 10 /
        // sqrt(2) = 7.071. The row above covers the other three quarters of the same circle.
        QTest::newRow("counter-clockwise") << 3 << QPointF(0, 10) << QPointF(0, 0) << 0.f << 2 << QPointF(0, 0)
                                           << QPointF(7.071, 7.071) << QPointF(0, -10);
        // For a half circle both ways are equally long, so the direction alone decides which side
        // is passed.
        QTest::newRow("X-Z plane") << 5 << QPointF(-10, 0) << QPointF(0, 0) << 0.f << 1 << QPointF(0, 0)
                                   << QPointF(0, -10) << QPointF(0, 10);
        QTest::newRow("Y-Z plane") << 6 << QPointF(-10, 0) << QPointF(0, 0) << 0.f << 2 << QPointF(0, 0)
                                   << QPointF(0, 10) << QPointF(0, -10);
        // An end point equal to the start means one full turn, not an empty move.
        QTest::newRow("full circle") << 3 << QPointF(10, 0) << QPointF(5, 0) << 0.f << 2 << QPointF(5, 0)
                                     << QPointF(0, 0) << QPointF(-1, 0);
        // Two circles of radius 10 pass through (10, 0) and (0, 10), with centres (0, 0) and (10,
        // 10). The given (9, 9) is nearer to the second, so the arc takes three quarters around
        // (10, 10).
        QTest::newRow("radius, centre picks the circle") << 3 << QPointF(0, 10) << QPointF(9, 9) << 10.f << 2
                                                         << QPointF(10, 10) << QPointF(17.071, 2.929)
                                                         << QPointF(2.929, 2.929);
        // (5, 5) is equally far from both possible centres. Clockwise, the way around (10, 10) is
        // a quarter turn and around (0, 0) three quarters, so the first one is taken.
        QTest::newRow("radius, tie gives the short arc") << 3 << QPointF(0, 10) << QPointF(5, 5) << 10.f << 1
                                                         << QPointF(10, 10) << QPointF(2.929, 2.929)
                                                         << QPointF(20, 10);
    }
    void arcs()
    {
        QFETCH(int, mask);
        QFETCH(QPointF, end);
        QFETCH(QPointF, centre);
        QFETCH(float, radius);
        QFETCH(int, direction);
        QFETCH(QPointF, realCentre);
        QFETCH(QPointF, via);
        QFETCH(QPointF, avoid);
        // Translates the mask into the two axis numbers: 3 gives 0 and 1, 5 gives 0 and 2, 6 gives
        // 1 and 2.
        const int a1 = mask == 6 ? 1 : 0;
        const int a2 = mask == 3 ? 1 : 2;
        ControllerCore c;
        // Brings the first axis of the plane to 10 with a plain jog while the second stays at 0.
        moveTo(c, a1, 10);
        QCOMPARE(c.arc2(mask, float(end.x()), float(end.y()), float(centre.x()), float(centre.y()), radius, 20,
                        200, 200, direction),
                 int(TQD_OK));
        // The true radius is the distance of the start (10, 0) from the centre, which also holds
        // for the rows that pass 0 as radius.
        const double r = std::hypot(10 - realCentre.x(), realCentre.y());
        double nearVia = 1e9, nearAvoid = 1e9;
        while (c.checkAxisStopped(a1) == 0 && c.now() < 60) {
            c.advance(kTick);
            const QPointF p(pos(c, a1), pos(c, a2));
            // Checked after each step, so the path has to stay on the circle all the way and not
            // just meet its end points.
            QVERIFY(std::fabs(std::hypot(p.x() - realCentre.x(), p.y() - realCentre.y()) - r) < 1e-3);
            nearVia = std::min(nearVia, std::hypot(p.x() - via.x(), p.y() - via.y()));
            nearAvoid = std::min(nearAvoid, std::hypot(p.x() - avoid.x(), p.y() - avoid.y()));
        }
        // The end points were handed over as floats, so the expected value takes the same
        // rounding.
        QCOMPARE(pos(c, a1), double(float(end.x())));
        QCOMPARE(pos(c, a2), double(float(end.y())));
        // At 20/s the point moves 0.02 units in a step. If the arc passes via, some sample is
        // therefore well within 0.05 of it.
        QVERIFY2(nearVia < 0.05, qPrintable(QString::number(nearVia)));
        QVERIFY(nearAvoid > 1);
        // The axis numbers add up to 3, so this expression names the axis that is not in the
        // plane.
        QCOMPARE(pos(c, 3 - a1 - a2), 0.0); // the third axis stays
    }

    void degenerateArcsAreRefused_data()
    {
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<float>("radius");
        QTest::addColumn<int>("direction");
        // Start at (10, 0).
        QTest::newRow("centre on the start") << QPointF(0, 10) << QPointF(10, 0) << 0.f << 1;
        // The start is 10 away from the centre but this end is 12 away, so no circle around it
        // holds both.
        QTest::newRow("end off the circle") << QPointF(0, 12) << QPointF(0, 0) << 0.f << 1;
        // The chord from (10, 0) to (-10, 0) is 20 long, and a circle through both ends needs a
        // radius of at least 10.
        QTest::newRow("radius below half the chord") << QPointF(-10, 0) << QPointF(0, 0) << 9.f << 1;
        // With equal start and end, countless circles of radius 5 fit, so a radius alone does not
        // define a full circle.
        QTest::newRow("radius and no chord") << QPointF(10, 0) << QPointF(0, 0) << 5.f << 1;
        QTest::newRow("direction 0") << QPointF(0, 10) << QPointF(0, 0) << 0.f << 0;
        QTest::newRow("direction 3") << QPointF(0, 10) << QPointF(0, 0) << 0.f << 3;
    }
    void degenerateArcsAreRefused()
    {
        QFETCH(QPointF, end);
        QFETCH(QPointF, centre);
        QFETCH(float, radius);
        QFETCH(int, direction);
        ControllerCore c;
        moveTo(c, 0, 10);
        QCOMPARE(c.arc2(3, float(end.x()), float(end.y()), float(centre.x()), float(centre.y()), radius, 20, 200,
                        200, direction),
                 int(TQD_ERR_BAD_ARGUMENT));
        // Time passes before the check, so a move started despite the refusal would show in the
        // positions.
        c.advance(1);
        QCOMPARE(pos(c, 0), 10.0);
        QCOMPARE(pos(c, 1), 0.0);
    }

    void linesMoveTheirAxesTogether()
    {
        ControllerCore c;
        // Mask 5: the first end goes to X, the second to Z.
        QCOMPARE(c.line2(5, 30, 40, 10, 100, 100), int(TQD_OK));
        c.advance(2.5);
        machine_status s = c.status();
        // X and Z go 30 and 40 units, so at any moment their ratio is 4 to 3.
        QVERIFY(std::fabs(s.real_pos[2] / s.real_pos[0] - 4.0 / 3.0) < 1e-4);
        // The speed applies along the path and not to each axis: here 6/s on X and 8/s on Z
        // combine to 10/s.
        QVERIFY(std::fabs(std::hypot(s.real_speed[0], s.real_speed[2]) - 10) < 1e-3); // path speed
        QCOMPARE(s.real_pos[1], 0.f);
        QVERIFY(word(c, 0) & TQD_AXIS_RUNNING);
        QVERIFY(word(c, 2) & TQD_AXIS_RUNNING);
        QVERIFY(word(c, 1) & TQD_AXIS_STOPPED);
        // 50 units at 10/s with 0.1 s ramps.
        const double t = runUntilStopped(c, 0) + 2.5;
        // The path is 50 units long: two ramps of 0.5 units and 0.1 s each, and 49 units at 10/s,
        // together 5.1 s.
        QVERIFY(std::fabs(t - 5.1) <= 0.003);
        s = c.status();
        QCOMPARE(s.real_pos[0], 30.f);
        QCOMPARE(s.real_pos[2], 40.f);

        // The ends are absolute positions: X goes from 30 to -10 and Z back from 40 to 0.
        QCOMPARE(c.line3(0, -10, 20, 0, 30, 300, 300), int(TQD_OK));
        runUntilStopped(c, 1);
        s = c.status();
        QCOMPARE(s.real_pos[0], -10.f);
        QCOMPARE(s.real_pos[1], 20.f);
        QCOMPARE(s.real_pos[2], 0.f);
    }

    // A line whose length is not a round number ends when it reaches its
    // end point: reported done then, and the axes free for the next move.
    void diagonalLinesEndAtTheirEndPoint_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("z");
        QTest::newRow("three axes") << 37.3 << -81.9 << 12.7;
        // About 3.0 units long, less than the 4 units (40² / 400) needed to reach full speed. It
        // checks the triangular profile with about 0.17 s.
        QTest::newRow("three axes, short") << -1.7 << 2.3 << 0.9;
        QTest::newRow("three axes, long") << 611.1 << -433.7 << 287.3;
        QTest::newRow("two axes") << 12.5 << -7.25 << 0.0;
    }
    void diagonalLinesEndAtTheirEndPoint()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, z);
        ControllerCore c;
        const double speed = 40, acc = 400;
        QCOMPARE(c.line3(0, float(x), float(y), float(z), float(speed), float(acc), float(acc)), int(TQD_OK));
        // The controller receives floats, so the length is computed from the same rounded values.
        const double length = std::sqrt(double(float(x)) * double(float(x)) + double(float(y)) * double(float(y))
                                        + double(float(z)) * double(float(z)));
        // Trapezoid (or triangle) of the path length.
        const double expected = length >= speed * speed / acc ? length / speed + speed / acc
                                                               : 2 * std::sqrt(length / acc);
        double t = 0;
        bool running = true;
        while (running && t < expected + 5) {
            c.advance(kTick);
            t += kTick;
            running = false;
            // The status bit and checkAxisStopped() are both asked for all three axes, so the line
            // counts as done only when they agree that nothing moves.
            for (int axis = 0; axis < 3; ++axis)
                running = running || (word(c, axis) & TQD_AXIS_RUNNING) || c.checkAxisStopped(axis) == 0;
        }
        QVERIFY2(std::fabs(t - expected) <= 0.01, qPrintable(QStringLiteral("done after %1 s of %2 s").arg(t).arg(expected)));
        const machine_status s = c.status();
        // Each axis must land exactly on its own target, however the path length was rounded.
        QCOMPARE(s.real_pos[0], float(x));
        QCOMPARE(s.real_pos[1], float(y));
        QCOMPARE(s.real_pos[2], float(z));
        for (int axis = 0; axis < 3; ++axis)
            QVERIFY(s.axis_status[axis] & TQD_AXIS_STOPPED);
        // The axes are free at once.
        QCOMPARE(c.line3(0, 0, 0, 0, float(speed), float(acc), float(acc)), int(TQD_OK));
    }

    void interpolatedPauseResumeAndStop()
    {
        ControllerCore c;
        QCOMPARE(c.line3(0, 100, 100, 100, 20, 200, 200), int(TQD_OK));
        c.advance(1);
        // 7 addresses the interpolated move as a whole, where 0 to 2 name single axes.
        QCOMPARE(c.pause(7), int(TQD_OK));
        c.advance(1);
        for (int axis = 0; axis < 3; ++axis)
            QCOMPARE(word(c, axis) & (TQD_AXIS_PAUSED | TQD_AXIS_RUNNING), int(TQD_AXIS_PAUSED));
        const double held = pos(c, 1);
        c.advance(1);
        QCOMPARE(pos(c, 1), held);
        QCOMPARE(c.resume(7), int(TQD_OK));
        runUntilStopped(c, 0, 30);
        // The line kept its end point through the pause; Z is checked although the wait was for X.
        QCOMPARE(pos(c, 2), 100.0);

        // The interpolation Stop buttons send a stop of X whatever axes move.
        QCOMPARE(c.line2(6, 0, 0, 20, 200, 200), int(TQD_OK));
        c.advance(1);
        QCOMPARE(c.stop(0, 1), int(TQD_OK));
        runUntilStopped(c, 1);
        // After 1 s the path is 19 units long and braking adds 1. 20 / sqrt(2) is about 14 on each
        // axis, so Y and Z stand near 86 instead of running on to 0.
        QVERIFY(pos(c, 1) > 70 && pos(c, 1) < 90);
        QCOMPARE(pos(c, 1), pos(c, 2));
        QCOMPARE(pos(c, 0), 100.0);
        QCOMPARE(c.resume(7), int(TQD_ERR_REFUSED));
    }

    void busyAxesRefuseOtherMotion()
    {
        ControllerCore c;
        QCOMPARE(c.pause(0), int(TQD_ERR_REFUSED)); // nothing to pause
        QCOMPARE(c.pause(7), int(TQD_ERR_REFUSED));
        QCOMPARE(c.line2(3, 50, 50, 10, 100, 100), int(TQD_OK));
        c.advance(0.5);
        // An axis that takes part in an interpolated move accepts neither a jog nor a homing until
        // the line is over, unlike a jogged axis, which can be jogged anew while it moves.
        QCOMPARE(c.jog(1, 10, 10, 100, 100, 1), int(TQD_ERR_REFUSED));
        QCOMPARE(c.home(0, 10, 100, 1, 1), int(TQD_ERR_REFUSED));
        QCOMPARE(c.line2(6, 5, 5, 10, 100, 100), int(TQD_ERR_REFUSED)); // one interpolated move at a time
        QCOMPARE(c.jog(2, 10, 10, 100, 100, 1), int(TQD_OK));          // Z is free
        QCOMPARE(c.arc2(5, 0, 0, 0, 0, 5, 10, 100, 100, 1), int(TQD_ERR_REFUSED));
        QCOMPARE(c.pause(1), int(TQD_OK)); // pausing an axis of the line pauses the line
        // Z needs 1.1 s for its 10 units, so 2 s are enough for it to arrive while the paused line
        // holds X and Y.
        c.advance(2);
        QCOMPARE(word(c, 0) & TQD_AXIS_PAUSED, int(TQD_AXIS_PAUSED));
        QCOMPARE(c.checkAxisStopped(0), 1);
        QCOMPARE(c.checkAxisStopped(2), 1); // Z arrived meanwhile
    }

    void badArguments_data()
    {
        QTest::addColumn<Call>("call");
        // Captured by value in its row, since the closure runs after this function has returned.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Each call is aimed at one bad argument, with ordinary values for the rest, so the
        // refusal can be traced to it.
        QTest::newRow("jog axis 3") << Call([](ControllerCore &c) { return c.jog(3, 1, 10, 100, 100, 1); });
        QTest::newRow("jog axis -1") << Call([](ControllerCore &c) { return c.jog(-1, 1, 10, 100, 100, 1); });
        QTest::newRow("jog mode 0") << Call([](ControllerCore &c) { return c.jog(0, 1, 10, 100, 100, 0); });
        QTest::newRow("jog mode 3") << Call([](ControllerCore &c) { return c.jog(0, 1, 10, 100, 100, 3); });
        QTest::newRow("zero speed") << Call([](ControllerCore &c) { return c.jog(0, 1, 0, 100, 100, 1); });
        QTest::newRow("negative acceleration")
            << Call([](ControllerCore &c) { return c.jog(0, 1, 10, -100, 100, 1); });
        QTest::newRow("zero deceleration") << Call([](ControllerCore &c) { return c.jog(0, 1, 10, 100, 0, 2); });
        QTest::newRow("NaN position") << Call([=](ControllerCore &c) { return c.jog(0, nan, 10, 100, 100, 2); });
        QTest::newRow("home direction 0") << Call([](ControllerCore &c) { return c.home(0, 10, 100, 1, 0); });
        QTest::newRow("home direction 3") << Call([](ControllerCore &c) { return c.home(0, 10, 100, 1, 3); });
        QTest::newRow("negative fall") << Call([](ControllerCore &c) { return c.home(0, 10, 100, -1, 1); });
        QTest::newRow("home speed 0") << Call([](ControllerCore &c) { return c.home(1, 0, 100, 1, 1); });
        QTest::newRow("stop mode 0") << Call([](ControllerCore &c) { return c.stop(0, 0); });
        QTest::newRow("stop axis 3") << Call([](ControllerCore &c) { return c.stop(3, 1); });
        // 5 is neither an axis number nor the 7 that stands for the interpolated move.
        QTest::newRow("pause axis 5") << Call([](ControllerCore &c) { return c.pause(5); });
        QTest::newRow("resume axis -1") << Call([](ControllerCore &c) { return c.resume(-1); });
        QTest::newRow("line mask 4") << Call([](ControllerCore &c) { return c.line2(4, 1, 1, 10, 100, 100); });
        QTest::newRow("line mask 7") << Call([](ControllerCore &c) { return c.line2(7, 1, 1, 10, 100, 100); });
        QTest::newRow("line3 zero speed") << Call([](ControllerCore &c) { return c.line3(0, 1, 1, 1, 0, 1, 1); });
        QTest::newRow("arc mask 1")
            << Call([](ControllerCore &c) { return c.arc2(1, 1, 1, 0, 0, 1, 10, 100, 100, 1); });
        // An invalid axis must give the error code, not 1, which would read as standing still.
        QTest::newRow("check axis 3") << Call([](ControllerCore &c) { return c.checkAxisStopped(3); });
        QTest::newRow("output 4") << Call([](ControllerCore &c) { return c.setOutput(4, 1); });
        QTest::newRow("output level 2") << Call([](ControllerCore &c) { return c.setOutput(0, 2); });
    }
    void badArguments()
    {
        QFETCH(Call, call);
        ControllerCore c;
        QCOMPARE(call(c), int(TQD_ERR_BAD_ARGUMENT));
        // Lets a second pass so that a move started in spite of the error would become visible.
        c.advance(1);
        const machine_status s = c.status();
        for (int axis = 0; axis < 3; ++axis) {
            QCOMPARE(s.real_pos[axis], 0.f);
            QCOMPARE(s.axis_status[axis] & TQD_AXIS_STOPPED, int(TQD_AXIS_STOPPED));
        }
    }

    void ioAndModeWords()
    {
        ControllerCore c;
        machine_status s = c.status();
        // Inputs are reported inverted: a set bit means inactive. Activating input 2 clears bit 2,
        // which turns 0xF into 0xB, and input 9 leaves the word alone.
        QCOMPARE(s.input_status, 0xFu); // nothing active
        QCOMPARE(s.machine_run_status, int(TQD_RUN_MANUAL));
        c.setInput(2, true);
        c.setInput(9, true); // no such input: ignored
        QCOMPARE(c.status().input_status, 0xBu);
        c.setInput(2, false);
        QCOMPARE(c.status().input_status, 0xFu);
        QCOMPARE(c.setOutput(3, 1), int(TQD_OK));
        QVERIFY(c.output(3));
        // Switching output 3 must not affect another output.
        QVERIFY(!c.output(0));
        QCOMPARE(c.setOutput(3, 0), int(TQD_OK));
        QVERIFY(!c.output(3));
    }
};

// Motion runs on the virtual clock alone, so a main without a display is enough here as well.
QTEST_GUILESS_MAIN(TestMotion)
#include "tst_motion.moc"
