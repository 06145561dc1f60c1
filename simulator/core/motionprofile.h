// One-dimensional trapezoidal motion towards a target, integrated step by step.
//
// Each step the speed rises with the acceleration towards the speed limit,
// but never above the speed from which the deceleration still stops exactly
// at the target. A new target may be set at any time: when the current speed
// points away from it, or is too high to stop in time, the follower
// decelerates first and comes back, so a move can be re-planned mid-flight.
// While held it decelerates to rest and stays there (pause, stop).
#ifndef SIM_MOTIONPROFILE_H
#define SIM_MOTIONPROFILE_H

namespace sim {

struct Profile {
    double speed = 0;
    double acc = 0;
    double dec = 0;

    bool operator==(const Profile &o) const { return speed == o.speed && acc == o.acc && dec == o.dec; }
    bool operator!=(const Profile &o) const { return !(*this == o); }
};

// Speed, acceleration and deceleration are finite and above zero.
bool isValidProfile(const Profile &profile);

class ProfileFollower {
public:
    ProfileFollower() = default;
    ProfileFollower(double position, double velocity, double target, const Profile &profile);

    void setTarget(double target, const Profile &profile);
    void setHeld(bool held) { held_ = held; }
    bool held() const { return held_; }

    void step(double dt);
    // Ends the motion where it stands (a limit switch).
    void haltAt(double position);

    double position() const { return x_; }
    double velocity() const { return v_; }
    double target() const { return target_; }
    const Profile &profile() const { return profile_; }
    bool arrived() const { return arrived_; }
    bool atRest() const { return v_ == 0; }

    bool operator==(const ProfileFollower &o) const
    {
        return x_ == o.x_ && v_ == o.v_ && target_ == o.target_ && profile_ == o.profile_ && held_ == o.held_
            && arrived_ == o.arrived_;
    }

private:
    double x_ = 0;
    double v_ = 0;
    double target_ = 0;
    Profile profile_;
    bool held_ = false;
    bool arrived_ = true;
};

} // namespace sim

#endif
