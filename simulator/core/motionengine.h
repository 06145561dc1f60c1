// The three axes of the simulated controller and every motion they make:
// single-axis moves, homing and interpolated lines and arcs, with limit
// switches and soft limits. Manual operations and programs both drive it.
//
// Positions are in the operator's units. Each axis also has a machine
// position (position plus an offset that homing sets); the limit switches sit
// at -kTravel and +kTravel machine units, and at power-on the machine
// position is 0, the middle of the travel.
#ifndef SIM_MOTIONENGINE_H
#define SIM_MOTIONENGINE_H

#include "motionpath.h"
#include "motionprofile.h"

#include <cstdint>

namespace sim {

constexpr double kTravel = 1050;
constexpr int kAxes = 3;
// Axis value that addresses the interpolated move in pause, resume and stop.
constexpr int kInterpolatedAxis = 7;

class MotionEngine {
public:
    MotionEngine();

    // Soft limits bound every move's target; homing ignores them.
    void setSoftLimits(int axis, double low, double high);
    // Homing that takes longer than this is abandoned; 0 means no limit.
    void setHomeTimeLimit(int axis, double seconds);

    // Results are TQD_OK, TQD_ERR_BAD_ARGUMENT or TQD_ERR_REFUSED (an axis is
    // busy with a motion the command may not replace).
    int moveTo(int axis, double target, const Profile &profile);
    int moveBy(int axis, double distance, const Profile &profile);
    // direction 1 towards the negative switch, 2 towards the positive one.
    int home(int axis, double speed, double acc, double fall, int direction);
    int line(int axisMask, const Point3 &end, const Profile &profile);
    int arc(const ArcRequest &request, const Profile &profile);
    int stop(int axis);
    void stopAll();
    int pause(int axis);
    int resume(int axis);

    void step(double dt);
    // True when no axis has a motion (not even a paused one).
    bool idle() const;
    // Lets time pass while nothing moves (idle()): the clock that homing
    // time limits count on goes on.
    void passIdleTime(double seconds) { time_ += seconds; }
    // Whether two engines are in the same state, every axis and the
    // interpolated move alike (their clocks aside): from the same state the
    // same commands and steps give the same motion.
    bool sameState(const MotionEngine &other) const;

    double position(int axis) const { return axes_[axis].pos; }
    double speed(int axis) const { return axes_[axis].speed; }
    Point3 positions() const;
    // Moving: the axis has a motion and is not at rest in a pause.
    bool moving(int axis) const;
    bool paused(int axis) const;
    // Has a motion, paused or not.
    bool busy(int axis) const { return axes_[axis].owner != Owner::None; }
    bool homing(int axis) const { return axes_[axis].owner == Owner::Home; }
    bool homed(int axis) const { return axes_[axis].homed; }
    bool homeTimedOut(int axis) const { return axes_[axis].homeTimedOut; }
    bool atNegativeLimit(int axis) const;
    bool atPositiveLimit(int axis) const;
    int32_t statusWord(int axis) const;
    // Moving as part of the interpolated move.
    bool inPath(int axis) const { return axes_[axis].owner == Owner::Path; }
    // Puts an axis that has no motion at a position, homed or not, without
    // moving it; its machine position moves along (the offset is kept).
    // False for an axis out of range or busy.
    bool place(int axis, double position, bool homed)
    {
        if (!validAxis(axis) || busy(axis))
            return false;
        axes_[axis].pos = position;
        axes_[axis].homed = homed;
        return true;
    }

private:
    enum class Owner { None, Move, Home, Path };
    enum class HomePhase { Seek, BackOff };

    struct Axis {
        double pos = 0;
        double offset = 0;
        double speed = 0;
        Owner owner = Owner::None;
        ProfileFollower follower;
        bool paused = false;
        bool stopping = false;
        double softLow = -1000, softHigh = 1000;
        // Homing.
        HomePhase phase = HomePhase::Seek;
        int homeDirection = -1;
        double fall = 0;
        Profile homeProfile;
        double homeStarted = 0;
        double homeLimit = 0;
        bool homed = false;
        bool homeTimedOut = false;
    };

    struct PathMove {
        bool active = false;
        MotionPath path;
        ProfileFollower follower; // distance along the path
        bool paused = false;
        bool stopping = false;
    };

    static bool validAxis(int axis) { return axis >= 0 && axis < kAxes; }
    double negativeSwitch(int axis) const { return -kTravel - axes_[axis].offset; }
    double positiveSwitch(int axis) const { return kTravel - axes_[axis].offset; }
    double clampToSoftLimits(int axis, double target) const;

    // Takes the path's axes and starts it, bounded by the soft limits.
    int startPath(const MotionPath &path, const Profile &profile);
    void stepAxis(int axis, double dt);
    void stepPath(double dt);
    void hitLimit(int axis);
    void finishAxis(int axis);
    void beginBackOff(int axis);
    void finishHoming(int axis);
    void stopAxis(int axis);
    void stopPath();
    void endPath();
    int pausePath();

    Axis axes_[kAxes];
    PathMove path_;
    double time_ = 0;
};

} // namespace sim

#endif
