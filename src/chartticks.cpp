#include "chartticks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace chartticks {

namespace {

// Room for rounding in the logarithms and divisions below.
constexpr double Slack = 1e-9;
constexpr int MaxTickValues = 1000;

double powerOfTen(double step)
{
    return std::pow(10.0, std::floor(std::log10(step) + Slack));
}

// The next round step below a round step: 5 -> 2 -> 1 -> 0.5.
double smallerStep(double step)
{
    const double power = powerOfTen(step);
    const double mantissa = std::round(step / power);
    return mantissa >= 5 ? 2 * power : mantissa >= 2 ? power : power / 2;
}

// Into how many parts a labelled interval divides so that the unlabelled
// ticks fall on round values too.
QVector<int> partsOf(double interval)
{
    const double mantissa = std::round(interval / powerOfTen(interval));
    if (mantissa >= 5)
        return {1, 5, 10};
    if (mantissa >= 2)
        return {1, 2, 4, 10};
    return {1, 2, 5, 10};
}

} // namespace

double roundStep(double rough)
{
    if (!(rough > 0) || !std::isfinite(rough))
        return 1;
    const double power = powerOfTen(rough);
    for (const double mantissa : {1.0, 2.0, 5.0})
        if (mantissa * power >= rough * (1 - Slack))
            return mantissa * power;
    return 10 * power;
}

TickPlan plan(double min, double max, int tickCount, int maxLabels)
{
    double span = max - min;
    if (!std::isfinite(span) || !(span > 0))
        span = 1;
    const double tickSpacing = span / std::max(1, tickCount - 1);
    const double labelSpacing = maxLabels >= 2 ? span / (maxLabels - 1) : span;

    TickPlan result;
    result.interval = roundStep(std::max(tickSpacing, labelSpacing));
    // Two labelled ticks at least, so that the axis shows its scale.
    if (std::isfinite(min) && std::isfinite(max) && max > min) {
        while (std::floor(max / result.interval + Slack) - std::ceil(min / result.interval - Slack) < 1)
            result.interval = smallerStep(result.interval);
    }

    int bestParts = 1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const int parts : partsOf(result.interval)) {
        const double distance = std::abs(std::log(result.interval / parts / tickSpacing));
        if (distance < bestDistance - Slack) {
            bestDistance = distance;
            bestParts = parts;
        }
    }
    result.minorCount = bestParts - 1;
    result.decimals = std::max(0, -int(std::floor(std::log10(result.interval) + Slack)));
    return result;
}

QVector<double> tickValues(double min, double max, double interval)
{
    QVector<double> values;
    if (!std::isfinite(min) || !std::isfinite(max) || !(interval > 0) || !std::isfinite(interval))
        return values;
    const double first = std::ceil(min / interval - Slack);
    for (int i = 0; i < MaxTickValues; ++i) {
        const double value = (first + i) * interval;
        if (value > max + interval * Slack)
            break;
        values.append(value == 0 ? 0.0 : value); // no negative zero
    }
    return values;
}

QString label(double value, int decimals)
{
    // A value that rounds to zero reads "0", not "-0".
    if (std::abs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0;
    return QString::number(value, 'f', decimals);
}

} // namespace chartticks
