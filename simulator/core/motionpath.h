// Geometry of interpolated moves: a straight line through up to three axes or
// a circular arc in the plane of two axes, parametrised by the distance
// travelled along it. pointAt(length()) is exactly the end point.
#ifndef SIM_MOTIONPATH_H
#define SIM_MOTIONPATH_H

namespace sim {

struct Point3 {
    double v[3] = {0, 0, 0};
    double &operator[](int i) { return v[i]; }
    double operator[](int i) const { return v[i]; }
    bool operator==(const Point3 &o) const { return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2]; }
};

// How an arc is given; see MotionPath::arc.
struct ArcRequest {
    int axis1 = 0;          // lower axis of the plane
    int axis2 = 1;          // higher axis of the plane
    double end1 = 0, end2 = 0;
    double centre1 = 0, centre2 = 0;
    double radius = 0;      // 0: the centre defines the arc
    int direction = 1;      // 1 clockwise, 2 counter-clockwise
};

class MotionPath {
public:
    // Bit i of the mask set: axis i takes part in the move.
    static MotionPath line(const Point3 &start, const Point3 &end, int axisMask);
    // Returns false for geometry that describes no arc (the reasons are in
    // docs/simulator.md); out is then unchanged.
    static bool arc(const Point3 &start, const ArcRequest &request, MotionPath &out);

    int axisMask() const { return mask_; }
    bool uses(int axis) const { return (mask_ >> axis) & 1; }
    double length() const { return length_; }
    Point3 pointAt(double s) const;
    const Point3 &end() const { return end_; }

    // The arc's signed sweep in radians (positive counter-clockwise).
    double sweep() const { return sweep_; }

    bool operator==(const MotionPath &o) const
    {
        return kind_ == o.kind_ && mask_ == o.mask_ && start_ == o.start_ && end_ == o.end_ && length_ == o.length_
            && axis1_ == o.axis1_ && axis2_ == o.axis2_ && centre1_ == o.centre1_ && centre2_ == o.centre2_
            && radius0_ == o.radius0_ && radius1_ == o.radius1_ && angle0_ == o.angle0_ && sweep_ == o.sweep_;
    }

private:
    enum class Kind { Line, Arc };

    Kind kind_ = Kind::Line;
    int mask_ = 0;
    Point3 start_, end_;
    double length_ = 0;
    // Arc: centre, radius at start and end (equal for a true circle; a small
    // difference within tolerance is blended along the sweep), start angle.
    int axis1_ = 0, axis2_ = 1;
    double centre1_ = 0, centre2_ = 0, radius0_ = 0, radius1_ = 0, angle0_ = 0, sweep_ = 0;
};

// Largest distance along the path, up to its length, that keeps every axis it
// uses within [low, high]; the start is taken to lie inside.
double distanceWithin(const MotionPath &path, const Point3 &low, const Point3 &high);

} // namespace sim

#endif
