#include "motionprofile.h"

#include <algorithm>
#include <cmath>

namespace sim {

bool isValidProfile(const Profile &p)
{
    return std::isfinite(p.speed) && std::isfinite(p.acc) && std::isfinite(p.dec) && p.speed > 0 && p.acc > 0
        && p.dec > 0;
}

ProfileFollower::ProfileFollower(double position, double velocity, double target, const Profile &profile)
    : x_(position), v_(velocity)
{
    setTarget(target, profile);
}

void ProfileFollower::setTarget(double target, const Profile &profile)
{
    target_ = target;
    profile_ = profile;
    arrived_ = false;
}

void ProfileFollower::haltAt(double position)
{
    x_ = position;
    v_ = 0;
    arrived_ = true;
}

void ProfileFollower::step(double dt)
{
    if (arrived_)
        return;
    const double remaining = target_ - x_;
    const double speed = std::fabs(v_);
    const double moving = v_ > 0 ? 1 : (v_ < 0 ? -1 : 0);
    const double towards = remaining > 0 ? 1 : (remaining < 0 ? -1 : 0);

    if (held_ || (moving != 0 && moving != towards)) {
        // Braking: to rest when held, or to turn round towards the target.
        const double next = std::max(0.0, speed - profile_.dec * dt);
        const double dx = (speed + next) / 2 * dt;
        if (moving != 0 && moving == towards && dx >= std::fabs(remaining)) {
            haltAt(target_);
            return;
        }
        x_ += moving * dx;
        v_ = moving * next;
        return;
    }
    if (towards == 0) {
        haltAt(target_);
        return;
    }

    // The highest speed at the end of this step from which the deceleration
    // still stops exactly at the target: the position after the step then
    // lies on the braking parabola, so braking is exact step by step.
    const double distance = std::fabs(remaining);
    const double dec = profile_.dec;
    const double discriminant = dt * dt / 4 + (2 * distance - speed * dt) / dec;
    const double brakeSpeed = discriminant > 0 ? dec * (std::sqrt(discriminant) - dt / 2) : 0;
    const double wanted = std::min(profile_.speed, std::max(0.0, brakeSpeed));
    const double slowest = std::max(0.0, speed - dec * dt);
    // Too fast to stop at the target: the axis passes it and comes back. On
    // the last step of braking the braking speed above goes negative (the
    // axis comes to rest within the step), which is no overshoot as long as
    // the distance it needs to stop is not longer than the rest of the way;
    // mistaking it for one sent a move past its end and back for a while.
    const bool overshooting = slowest > brakeSpeed + 1e-12 && speed * speed / (2 * dec) > distance + 1e-9;
    const double next = speed < wanted ? std::min(wanted, speed + profile_.acc * dt) : std::max(wanted, slowest);
    const double dx = (speed + next) / 2 * dt;
    // Landing within a nanometre-sized tolerance ends the move; without it
    // rounding would let the last steps approach the target forever.
    if (!overshooting && (next <= 0 || dx >= distance - 1e-9)) {
        haltAt(target_);
        return;
    }
    x_ += towards * dx;
    v_ = towards * next;
}

} // namespace sim
