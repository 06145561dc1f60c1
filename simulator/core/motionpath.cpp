#include "motionpath.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Geometry below this size counts as a point.
constexpr double kTiny = 1e-9;

// Angle in (0, 2*pi].
double positiveTurn(double angle)
{
    angle = std::fmod(angle, 2 * kPi);
    if (angle <= kTiny)
        angle += 2 * kPi;
    return angle;
}

bool inside(const MotionPath &path, const Point3 &p, const Point3 &low, const Point3 &high)
{
    for (int axis = 0; axis < 3; ++axis)
        if (path.uses(axis) && (p[axis] < low[axis] - kTiny || p[axis] > high[axis] + kTiny))
            return false;
    return true;
}

} // namespace

MotionPath MotionPath::line(const Point3 &start, const Point3 &end, int axisMask)
{
    MotionPath path;
    path.kind_ = Kind::Line;
    path.mask_ = axisMask & 7;
    path.start_ = start;
    path.end_ = start;
    double squares = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (!path.uses(axis))
            continue;
        path.end_[axis] = end[axis];
        squares += (end[axis] - start[axis]) * (end[axis] - start[axis]);
    }
    path.length_ = std::sqrt(squares);
    return path;
}

bool MotionPath::arc(const Point3 &start, const ArcRequest &r, MotionPath &out)
{
    if (r.direction != 1 && r.direction != 2)
        return false;
    for (double v : {r.end1, r.end2, r.centre1, r.centre2, r.radius})
        if (!std::isfinite(v))
            return false;
    const bool clockwise = r.direction == 1;
    const double s1 = start[r.axis1], s2 = start[r.axis2];
    const double chord1 = r.end1 - s1, chord2 = r.end2 - s2;
    const double chord = std::hypot(chord1, chord2);
    double c1 = r.centre1, c2 = r.centre2;
    double radius0, radius1;

    if (r.radius == 0) {
        // The centre defines the circle; start and end must lie on it.
        radius0 = std::hypot(s1 - c1, s2 - c2);
        radius1 = std::hypot(r.end1 - c1, r.end2 - c2);
        if (radius0 < kTiny || radius1 < kTiny)
            return false;
        if (std::fabs(radius0 - radius1) > std::max(0.01, 1e-3 * std::max(radius0, radius1)))
            return false;
    } else {
        // The radius fixes the circle's size; of the two circles of that size
        // through start and end, the one whose centre lies nearer the given
        // centre is taken (on a tie, the one giving the shorter arc).
        double radius = std::fabs(r.radius);
        if (chord < kTiny)
            return false;
        if (chord > 2 * radius * (1 + 1e-6))
            return false;
        radius = std::max(radius, chord / 2);
        const double mid1 = s1 + chord1 / 2, mid2 = s2 + chord2 / 2;
        const double h = std::sqrt(std::max(0.0, radius * radius - chord * chord / 4));
        // Unit normal to the left of the chord (counter-clockwise side).
        const double n1 = -chord2 / chord, n2 = chord1 / chord;
        const double left1 = mid1 + h * n1, left2 = mid2 + h * n2;
        const double right1 = mid1 - h * n1, right2 = mid2 - h * n2;
        const double dLeft = std::hypot(left1 - c1, left2 - c2);
        const double dRight = std::hypot(right1 - c1, right2 - c2);
        bool useLeft;
        if (std::fabs(dLeft - dRight) <= kTiny * std::max(1.0, radius))
            useLeft = !clockwise;
        else
            useLeft = dLeft < dRight;
        c1 = useLeft ? left1 : right1;
        c2 = useLeft ? left2 : right2;
        radius0 = radius1 = radius;
    }

    const double angle0 = std::atan2(s2 - c2, s1 - c1);
    const double angle1 = std::atan2(r.end2 - c2, r.end1 - c1);
    double sweep;
    if (chord < kTiny)
        sweep = 2 * kPi; // back to the start: a full circle
    else
        sweep = clockwise ? -positiveTurn(angle0 - angle1) : positiveTurn(angle1 - angle0);

    MotionPath path;
    path.kind_ = Kind::Arc;
    path.mask_ = (1 << r.axis1) | (1 << r.axis2);
    path.start_ = start;
    path.end_ = start;
    path.end_[r.axis1] = r.end1;
    path.end_[r.axis2] = r.end2;
    if (chord < kTiny)
        path.end_ = start;
    path.axis1_ = r.axis1;
    path.axis2_ = r.axis2;
    path.centre1_ = c1;
    path.centre2_ = c2;
    path.radius0_ = radius0;
    path.radius1_ = radius1;
    path.angle0_ = angle0;
    path.sweep_ = clockwise ? -std::fabs(sweep) : std::fabs(sweep);
    path.length_ = std::fabs(sweep) * (radius0 + radius1) / 2;
    out = path;
    return true;
}

Point3 MotionPath::pointAt(double s) const
{
    if (s >= length_)
        return end_;
    if (s <= 0)
        return start_;
    const double f = s / length_;
    if (kind_ == Kind::Line) {
        Point3 p = start_;
        for (int axis = 0; axis < 3; ++axis)
            if (uses(axis))
                p[axis] = start_[axis] + (end_[axis] - start_[axis]) * f;
        return p;
    }
    const double angle = angle0_ + sweep_ * f;
    const double radius = radius0_ + (radius1_ - radius0_) * f;
    Point3 p = start_;
    p[axis1_] = centre1_ + radius * std::cos(angle);
    p[axis2_] = centre2_ + radius * std::sin(angle);
    return p;
}

double distanceWithin(const MotionPath &path, const Point3 &low, const Point3 &high)
{
    const double length = path.length();
    if (length <= 0)
        return 0;
    // Sample finely enough that an arc cannot leave and re-enter the box
    // between two samples unnoticed in practice, then refine by bisection.
    // The cap bounds the cost of planning one path (a long arc costs about
    // 0.2 ms); with it an arc of radius r bulges at most 1e-7 r between two
    // samples.
    const int samples = static_cast<int>(std::clamp(length / 0.05, 64.0, 8192.0));
    double previous = 0;
    for (int i = 1; i <= samples; ++i) {
        const double s = length * i / samples;
        if (inside(path, path.pointAt(s), low, high)) {
            previous = s;
            continue;
        }
        double in = previous, out = s;
        for (int k = 0; k < 200 && out - in > 1e-9; ++k) {
            const double mid = (in + out) / 2;
            (inside(path, path.pointAt(mid), low, high) ? in : out) = mid;
        }
        return in;
    }
    return length;
}

} // namespace sim
