/*
 * Moves the simulated axes through time, one by one or together along a line or arc. A request
 * checks its arguments, claims its axes by setting their owner and sets up a ProfileFollower;
 * step() then advances the followers and copies the results into the axis positions. The owner
 * decides who may change an axis: its own move, a homing run or the one interpolated move in
 * path_. Stop and pause just hold the follower, so a motion usually ends in a later step, through
 * finishAxis() or endPath(), which release the axes.
 */
#include "motionengine.h"

#include "tqd2810api.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// A position this close to a switch triggers it.
constexpr double kSwitchTolerance = 1e-9;

bool finite(double v)
{
    return std::isfinite(v);
}

} // namespace

MotionEngine::MotionEngine() = default;

// Takes the limits in either order: 10 and -10 are kept as -10 to 10. A motion already running
// keeps its target; the new range counts from the next request.
void MotionEngine::setSoftLimits(int axis, double low, double high)
{
    if (!validAxis(axis))
        return;
    axes_[axis].softLow = std::min(low, high);
    axes_[axis].softHigh = std::max(low, high);
}

// A negative time becomes 0, and stepAxis() treats 0 as no time limit.
void MotionEngine::setHomeTimeLimit(int axis, double seconds)
{
    if (validAxis(axis))
        axes_[axis].homeLimit = std::max(0.0, seconds);
}

Point3 MotionEngine::positions() const
{
    Point3 p;
    for (int axis = 0; axis < kAxes; ++axis)
        p[axis] = axes_[axis].pos;
    return p;
}

double MotionEngine::clampToSoftLimits(int axis, double target) const
{
    // An axis outside its soft range (after homing, or after the limits were
    // narrowed) may move back towards it, never further out.
    const Axis &a = axes_[axis];
    // With a range of 0 to 100 and the axis at 120, the bounds are 0 and 120: a target of 150
    // becomes 120 and the axis stays, while 50 is reached as asked.
    return std::clamp(target, std::min(a.softLow, a.pos), std::max(a.softHigh, a.pos));
}

// Accepts a new target while a single move runs, but not during homing or an interpolated move,
// whose followers it would upset.
int MotionEngine::moveTo(int axis, double target, const Profile &profile)
{
    if (!validAxis(axis) || !finite(target) || !isValidProfile(profile))
        return TQD_ERR_BAD_ARGUMENT;
    Axis &a = axes_[axis];
    if (a.owner == Owner::Home || a.owner == Owner::Path)
        return TQD_ERR_REFUSED;
    target = clampToSoftLimits(axis, target);
    if (a.owner == Owner::None) {
        if (target == a.pos)
            return TQD_OK;
        a.follower = ProfileFollower(a.pos, 0, target, profile);
        a.owner = Owner::Move;
    } else {
        // Re-plan the running move from where it is, at the speed it has.
        a.follower.setTarget(target, profile);
    }
    // A new target also sets a paused or stopping move going again, so the hold and both flags are
    // cleared.
    a.follower.setHeld(false);
    a.paused = false;
    a.stopping = false;
    return TQD_OK;
}

// Counts from the present position, not from the target of a running move: at 3 on the way to 10,
// a distance of 5 leads to 8. A sum that overflows is caught by the check in moveTo().
int MotionEngine::moveBy(int axis, double distance, const Profile &profile)
{
    if (!validAxis(axis) || !finite(distance))
        return TQD_ERR_BAD_ARGUMENT;
    return moveTo(axis, axes_[axis].pos + distance, profile);
}

// Starts a run to the switch in the negative (1) or positive (2) direction. hitLimit() then turns
// it into a back-off by fall, and finishHoming() makes the place reached the new zero. The targets
// are not clamped to the soft limits.
int MotionEngine::home(int axis, double speed, double acc, double fall, int direction)
{
    const Profile profile{speed, acc, acc};
    if (!validAxis(axis) || !isValidProfile(profile) || !finite(fall) || fall < 0 || fall > 2 * kTravel
        || (direction != 1 && direction != 2))
        return TQD_ERR_BAD_ARGUMENT;
    Axis &a = axes_[axis];
    if (a.owner != Owner::None)
        return TQD_ERR_REFUSED;
    a.owner = Owner::Home;
    a.paused = false;
    a.stopping = false;
    // Cleared at the start, so the axis counts as not homed until the run has been completed.
    a.homed = false;
    a.homeTimedOut = false;
    a.homeDirection = direction == 1 ? -1 : 1;
    a.fall = fall;
    a.homeProfile = profile;
    a.homeStarted = time_;
    a.phase = HomePhase::Seek;
    // stepAxis() notices a switch when the axis moves towards it. An axis already there therefore
    // skips the search.
    const bool alreadyThere = a.homeDirection < 0 ? atNegativeLimit(axis) : atPositiveLimit(axis);
    if (alreadyThere) {
        beginBackOff(axis);
        return TQD_OK;
    }
    // Aim past the switch so that the axis reaches it at full speed.
    const double switchPos = a.homeDirection < 0 ? negativeSwitch(axis) : positiveSwitch(axis);
    // Braking distance plus 1: speed 20 and acceleration 100 give 400 / 200 + 1 = 3 beyond the
    // switch.
    const double beyond = speed * speed / (2 * acc) + 1;
    a.follower = ProfileFollower(a.pos, 0, switchPos + a.homeDirection * beyond, profile);
    return TQD_OK;
}

// Bits 0 to 2 of the mask select the axes, so 5 means the first and the third. End values of axes
// not selected are not looked at, and such an axis may be busy with a move of its own. All checks
// come before startPath(), so a refused line changes nothing.
int MotionEngine::line(int axisMask, const Point3 &end, const Profile &profile)
{
    if ((axisMask & ~7) != 0 || axisMask == 0 || !isValidProfile(profile))
        return TQD_ERR_BAD_ARGUMENT;
    for (int axis = 0; axis < kAxes; ++axis)
        if (((axisMask >> axis) & 1) && !finite(end[axis]))
            return TQD_ERR_BAD_ARGUMENT;
    if (path_.active)
        return TQD_ERR_REFUSED;
    for (int axis = 0; axis < kAxes; ++axis)
        if (((axisMask >> axis) & 1) && axes_[axis].owner != Owner::None)
            return TQD_ERR_REFUSED;
    return startPath(MotionPath::line(positions(), end, axisMask), profile);
}

int MotionEngine::arc(const ArcRequest &request, const Profile &profile)
{
    if (!validAxis(request.axis1) || !validAxis(request.axis2) || request.axis1 >= request.axis2
        || !isValidProfile(profile))
        return TQD_ERR_BAD_ARGUMENT;
    MotionPath path;
    // The geometry is worked out from the current positions and tested before the busy check, so
    // an impossible arc is a bad argument even while the axes are moving.
    if (!MotionPath::arc(positions(), request, path))
        return TQD_ERR_BAD_ARGUMENT;
    if (path_.active || axes_[request.axis1].owner != Owner::None || axes_[request.axis2].owner != Owner::None)
        return TQD_ERR_REFUSED;
    return startPath(path, profile);
}

// The callers have made sure that no path is active and that the axes it uses are idle.
int MotionEngine::startPath(const MotionPath &path, const Profile &profile)
{
    // Soft limits bound the path where it first reaches one; an axis already
    // outside its range may come back but not go further out.
    Point3 low, high;
    for (int axis = 0; axis < kAxes; ++axis) {
        low[axis] = std::min(axes_[axis].softLow, axes_[axis].pos);
        high[axis] = std::max(axes_[axis].softHigh, axes_[axis].pos);
    }
    const double length = distanceWithin(path, low, high);
    if (length <= 1e-9)
        return TQD_OK; // already at the end, or at a soft limit in the way
    path_ = PathMove{};
    path_.active = true;
    path_.path = path;
    // The follower runs along the length of the path, from 0 to length; stepPath() turns that
    // distance into axis positions. A soft limit in the way just makes the length shorter.
    path_.follower = ProfileFollower(0, 0, length, profile);
    for (int axis = 0; axis < kAxes; ++axis)
        if (path.uses(axis)) {
            axes_[axis].owner = Owner::Path;
            axes_[axis].paused = false;
            axes_[axis].stopping = false;
        }
    return TQD_OK;
}

int MotionEngine::stop(int axis)
{
    if (axis == kInterpolatedAxis) {
        stopPath();
        return TQD_OK;
    }
    if (!validAxis(axis))
        return TQD_ERR_BAD_ARGUMENT;
    switch (axes_[axis].owner) {
    case Owner::Move:
    case Owner::Home:
        stopAxis(axis);
        break;
    case Owner::Path:
        stopPath();
        break;
    case Owner::None:
        // A stop addressed to an idle axis ends the interpolated move, if one
        // runs: the workbench's stop buttons of interpolated moves address X
        // whatever axes the move uses.
        stopPath();
        break;
    }
    return TQD_OK;
}

void MotionEngine::stopAll()
{
    for (int axis = 0; axis < kAxes; ++axis)
        if (axes_[axis].owner == Owner::Move || axes_[axis].owner == Owner::Home)
            stopAxis(axis);
    stopPath();
}

// Holds the follower and lets stepAxis() finish once it is at rest. An axis that rests already,
// such as one paused long enough, is released at once.
void MotionEngine::stopAxis(int axis)
{
    Axis &a = axes_[axis];
    a.paused = false;
    a.stopping = true;
    a.follower.setHeld(true);
    if (a.follower.atRest())
        finishAxis(axis);
}

// Does nothing without an active path, so callers need not check. Clearing paused keeps resume()
// from reviving a path that is being stopped.
void MotionEngine::stopPath()
{
    if (!path_.active)
        return;
    path_.paused = false;
    path_.stopping = true;
    path_.follower.setHeld(true);
    if (path_.follower.atRest())
        endPath();
}

// A paused axis keeps its owner and so stays closed to homing and interpolated moves. Homing
// cannot be paused, and pausing twice is no error.
int MotionEngine::pause(int axis)
{
    if (axis == kInterpolatedAxis)
        return pausePath();
    if (!validAxis(axis))
        return TQD_ERR_BAD_ARGUMENT;
    Axis &a = axes_[axis];
    switch (a.owner) {
    case Owner::Path:
        return pausePath();
    case Owner::Move:
        if (a.stopping)
            return TQD_ERR_REFUSED;
        a.paused = true;
        a.follower.setHeld(true);
        return TQD_OK;
    case Owner::Home:
    case Owner::None:
        break;
    }
    return TQD_ERR_REFUSED;
}

int MotionEngine::pausePath()
{
    if (!path_.active || path_.stopping)
        return TQD_ERR_REFUSED;
    path_.paused = true;
    path_.follower.setHeld(true);
    return TQD_OK;
}

int MotionEngine::resume(int axis)
{
    if (axis != kInterpolatedAxis && !validAxis(axis))
        return TQD_ERR_BAD_ARGUMENT;
    // Any axis of the interpolated move stands for the whole of it: one call resumes them all.
    if (axis == kInterpolatedAxis || axes_[axis].owner == Owner::Path) {
        if (!path_.active || !path_.paused)
            return TQD_ERR_REFUSED;
        path_.paused = false;
        path_.follower.setHeld(false);
        return TQD_OK;
    }
    Axis &a = axes_[axis];
    if (a.owner != Owner::Move || !a.paused)
        return TQD_ERR_REFUSED;
    a.paused = false;
    a.follower.setHeld(false);
    return TQD_OK;
}

// A paused motion still owns its axis, so it does not count as idle.
bool MotionEngine::idle() const
{
    for (const Axis &a : axes_)
        if (a.owner != Owner::None)
            return false;
    return true;
}

bool MotionEngine::sameState(const MotionEngine &other) const
{
    for (int axis = 0; axis < kAxes; ++axis) {
        const Axis &a = axes_[axis], &b = other.axes_[axis];
        if (a.pos != b.pos || a.offset != b.offset || a.speed != b.speed || a.owner != b.owner
            || a.softLow != b.softLow || a.softHigh != b.softHigh || a.homeLimit != b.homeLimit
            || a.homed != b.homed || a.homeTimedOut != b.homeTimedOut)
            return false;
        // What a motion keeps matters only while the axis has one: the next
        // motion sets it afresh.
        if (a.owner != Owner::None
            && (!(a.follower == b.follower) || a.paused != b.paused || a.stopping != b.stopping))
            return false;
        // Start times are compared relative to each engine's own clock: started at 5 with the time
        // at 7 equals started at 105 with the time at 107.
        if (a.owner == Owner::Home
            && (a.phase != b.phase || a.homeDirection != b.homeDirection || a.fall != b.fall
                || a.homeProfile != b.homeProfile || a.homeStarted - time_ != b.homeStarted - other.time_))
            return false;
    }
    const PathMove &p = path_, &q = other.path_;
    return p.active == q.active
        && (!p.active
            || (p.path == q.path && p.follower == q.follower && p.paused == q.paused && p.stopping == q.stopping));
}

// A paused motion counts as moving until its follower has come to rest. The axis number is not
// checked here, nor in the other queries by axis below.
bool MotionEngine::moving(int axis) const
{
    const Axis &a = axes_[axis];
    switch (a.owner) {
    case Owner::None:
        return false;
    case Owner::Path:
        return !(path_.paused && path_.follower.atRest());
    case Owner::Move:
    case Owner::Home:
        break;
    }
    return !(a.paused && a.follower.atRest());
}

bool MotionEngine::paused(int axis) const
{
    const Axis &a = axes_[axis];
    if (a.owner == Owner::Path)
        return path_.paused;
    return a.owner == Owner::Move && a.paused;
}

bool MotionEngine::atNegativeLimit(int axis) const
{
    return axes_[axis].pos <= negativeSwitch(axis) + kSwitchTolerance;
}

bool MotionEngine::atPositiveLimit(int axis) const
{
    return axes_[axis].pos >= positiveSwitch(axis) - kSwitchTolerance;
}

// While a pause is still slowing the axis down, the running and paused bits are set together. The
// limit and homing results come as pairs, of which exactly one is chosen each time.
int32_t MotionEngine::statusWord(int axis) const
{
    const Axis &a = axes_[axis];
    const bool isMoving = moving(axis);
    const bool isPaused = paused(axis);
    int32_t word = 0;
    if (isMoving)
        word |= TQD_AXIS_RUNNING;
    if (isPaused)
        word |= TQD_AXIS_PAUSED;
    if (!isMoving && !isPaused)
        word |= TQD_AXIS_STOPPED;
    word |= atNegativeLimit(axis) ? TQD_AXIS_LIMIT_N : TQD_AXIS_LIMIT_N_CLEAR;
    word |= atPositiveLimit(axis) ? TQD_AXIS_LIMIT_P : TQD_AXIS_LIMIT_P_CLEAR;
    if (a.owner == Owner::Home)
        word |= TQD_AXIS_HOMING;
    word |= a.homed ? TQD_AXIS_HOME_DONE : TQD_AXIS_NOT_HOMED;
    if (a.homeTimedOut)
        word |= TQD_AXIS_HOME_TIMEOUT;
    return word;
}

// dt must not be zero while a path is active, because stepPath() divides by it. Axes owned by the
// path are skipped in the loop, so no axis is advanced twice in one step.
void MotionEngine::step(double dt)
{
    time_ += dt;
    for (int axis = 0; axis < kAxes; ++axis) {
        const Owner owner = axes_[axis].owner;
        if (owner == Owner::Move || owner == Owner::Home)
            stepAxis(axis, dt);
        else if (owner == Owner::None)
            axes_[axis].speed = 0;
    }
    if (path_.active)
        stepPath(dt);
}

void MotionEngine::stepAxis(int axis, double dt)
{
    Axis &a = axes_[axis];
    // The limit covers the search and the back-off together. The run is then held like a stop and
    // ends without a new zero once the axis rests.
    if (a.owner == Owner::Home && !a.stopping && a.homeLimit > 0 && time_ - a.homeStarted > a.homeLimit) {
        a.homeTimedOut = true;
        a.stopping = true;
        a.follower.setHeld(true);
    }
    const double before = a.pos;
    a.follower.step(dt);
    const double after = a.follower.position();
    // The direction matters as much as the place: an axis on the switch may leave it, and its
    // first small step away, still within the tolerance, does not end the move.
    if (after < before && after <= negativeSwitch(axis) + kSwitchTolerance) {
        a.pos = negativeSwitch(axis);
        a.follower.haltAt(a.pos);
        a.speed = 0;
        hitLimit(axis);
        return;
    }
    if (after > before && after >= positiveSwitch(axis) - kSwitchTolerance) {
        a.pos = positiveSwitch(axis);
        a.follower.haltAt(a.pos);
        a.speed = 0;
        hitLimit(axis);
        return;
    }
    a.pos = after;
    a.speed = a.follower.velocity();
    if (a.follower.arrived() || (a.stopping && a.follower.atRest()))
        finishAxis(axis);
}

void MotionEngine::hitLimit(int axis)
{
    Axis &a = axes_[axis];
    const bool homeSwitch = a.homeDirection < 0 ? atNegativeLimit(axis) : atPositiveLimit(axis);
    if (a.owner == Owner::Home && a.phase == HomePhase::Seek && !a.stopping && homeSwitch) {
        beginBackOff(axis);
        return;
    }
    // Set before finishAxis(), so that a back-off cut short by a switch is not taken for a
    // completed homing run.
    a.stopping = true; // a switch ends any other motion of the axis
    finishAxis(axis);
}

// Releases the axis, or completes the homing if the back-off has reached its target without being
// stopped.
void MotionEngine::finishAxis(int axis)
{
    Axis &a = axes_[axis];
    if (a.owner == Owner::Home && !a.stopping && a.phase == HomePhase::BackOff && a.follower.arrived()) {
        finishHoming(axis);
        return;
    }
    if (a.owner == Owner::Home)
        a.homed = false; // abandoned before the reference was set
    a.owner = Owner::None;
    a.paused = false;
    a.stopping = false;
    a.speed = 0;
    a.follower.haltAt(a.pos);
}

void MotionEngine::beginBackOff(int axis)
{
    Axis &a = axes_[axis];
    a.phase = HomePhase::BackOff;
    a.speed = 0;
    if (a.fall <= 0) {
        finishHoming(axis);
        return;
    }
    // Away from the switch: with direction -1, the switch at -10 and a fall of 2, the target is
    // -10 + 2 = -8.
    a.follower = ProfileFollower(a.pos, 0, a.pos - a.homeDirection * a.fall, a.homeProfile);
}

void MotionEngine::finishHoming(int axis)
{
    Axis &a = axes_[axis];
    // Moves the zero, not the axis: offset 0 and position -8 become offset -8 and position 0, with
    // the same sum. The soft limits keep their numbers and so count from the new zero.
    a.offset += a.pos;
    a.pos = 0;
    a.speed = 0;
    a.follower.haltAt(0);
    a.owner = Owner::None;
    a.paused = false;
    a.stopping = false;
    a.homed = true;
}

// Advances the distance along the path and derives all axis positions from that one value, which
// keeps the axes on the curve.
void MotionEngine::stepPath(double dt)
{
    const Point3 before = positions();
    const double sBefore = path_.follower.position();
    path_.follower.step(dt);
    double s = path_.follower.position();
    const MotionPath &path = path_.path;

    // A switch reached on the way ends the move where the first axis meets it.
    auto beyondSwitch = [&](const Point3 &p) {
        for (int axis = 0; axis < kAxes; ++axis) {
            if (!path.uses(axis))
                continue;
            if (p[axis] < before[axis] && p[axis] <= negativeSwitch(axis) + kSwitchTolerance)
                return true;
            if (p[axis] > before[axis] && p[axis] >= positiveSwitch(axis) - kSwitchTolerance)
                return true;
        }
        return false;
    };
    Point3 p = path.pointAt(s);
    bool hit = false;
    if (beyondSwitch(p)) {
        double in = sBefore, out = s;
        // Halves the interval between a point short of the switch and one beyond it: from 4 to 5,
        // the first test is at 4.5. A gap of 1 needs 40 rounds. The count is limited because at
        // large distances neighbouring doubles lie more than 1e-12 apart.
        for (int k = 0; k < 200 && out - in > 1e-12; ++k) {
            const double mid = (in + out) / 2;
            (beyondSwitch(path.pointAt(mid)) ? out : in) = mid;
        }
        p = path.pointAt(out);
        for (int axis = 0; axis < kAxes; ++axis) {
            if (!path.uses(axis))
                continue;
            // The point found lies within the tolerance of the switch or just past it; clamping
            // keeps the axis between its switches.
            p[axis] = std::clamp(p[axis], negativeSwitch(axis), positiveSwitch(axis));
        }
        hit = true;
    }
    for (int axis = 0; axis < kAxes; ++axis) {
        if (!path.uses(axis))
            continue;
        axes_[axis].pos = p[axis];
        // Speed along the single axis, measured from the distance really covered: 0.02 in a dt of
        // 0.01 gives 2, negative when moving down.
        axes_[axis].speed = (p[axis] - before[axis]) / dt;
    }
    // Has to stay last: endPath() replaces path_, which the reference path points into.
    if (hit || path_.follower.arrived() || (path_.stopping && path_.follower.atRest()))
        endPath();
}

// The axes keep the positions stepPath() gave them. Their own followers are not touched, as the
// next move or homing run makes a new one from the current position.
void MotionEngine::endPath()
{
    for (int axis = 0; axis < kAxes; ++axis) {
        if (axes_[axis].owner != Owner::Path)
            continue;
        axes_[axis].owner = Owner::None;
        axes_[axis].speed = 0;
        axes_[axis].paused = false;
        axes_[axis].stopping = false;
    }
    path_ = PathMove{};
}

} // namespace sim
