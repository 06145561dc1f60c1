// What the user-interface thread does while the event loop runs: an
// application that times every outermost event it delivers (timers, queued
// calls, sockets, repaints), and a precise 5 ms probe timer whose gaps show
// how long the loop could not turn. Shared by the benchmarks of the
// interface thread.
#ifndef LOOPMEASURE_H
#define LOOPMEASURE_H

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace loopmeasure {

using Clock = std::chrono::steady_clock;

constexpr int ProbeMs = 5;

inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double loadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// What one stretch of the event loop measured.
struct Phase {
    double wallMs = 0;
    double heldMs = 0;
    double longestEventMs = 0;
    std::vector<double> gapsMs;
    double load = 0;

    double heldPercent() const { return wallMs > 0 ? 100.0 * heldMs / wallMs : 0; }
    double worstGapMs() const { return gapsMs.empty() ? 0 : *std::max_element(gapsMs.begin(), gapsMs.end()); }
    double gapQuantileMs(double q) const
    {
        if (gapsMs.empty())
            return 0;
        std::vector<double> sorted = gapsMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, std::size_t(double(sorted.size()) * q))];
    }
    int gapsOver(double ms) const
    {
        return int(std::count_if(gapsMs.begin(), gapsMs.end(), [ms](double g) { return g > ms; }));
    }
    // Held time by receiver class and event type ("TQD2810View/43"), when
    // asked for: what the thread spent its time on.
    std::map<std::string, double> heldByKindMs;
};

class MeasuringApplication : public QApplication {
public:
    using QApplication::QApplication;

    // Whether measure() sorts the held time by receiver and event type.
    bool breakdown = false;

    // Runs the event loop until done() holds (checked at every tick of the
    // probe) or maxSeconds pass, timing what the thread does meanwhile.
    Phase measure(double maxSeconds, const std::function<bool()> &done = {})
    {
        current = Phase{};
        current.load = loadAverage();
        QEventLoop loop;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        Clock::time_point lastTick = Clock::now();
        probeTimer = &probe;
        QObject::connect(&probe, &QTimer::timeout, &loop, [&] {
            const Clock::time_point now = Clock::now();
            current.gapsMs.push_back(std::chrono::duration<double, std::milli>(now - lastTick).count());
            lastTick = now;
            if (done && done())
                loop.quit();
        });
        QTimer::singleShot(int(maxSeconds * 1000), &loop, &QEventLoop::quit);
        const Clock::time_point start = Clock::now();
        measuring = true;
        probe.start(ProbeMs);
        loop.exec();
        measuring = false;
        probeTimer = nullptr;
        current.wallMs = msSince(start);
        return current;
    }

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!measuring || depth > 0 || receiver == probeTimer)
            return QApplication::notify(receiver, event);
        // Named before delivery: the event may delete its receiver.
        const std::string kind = breakdown ? std::string(receiver->metaObject()->className()) + "/"
                                                 + std::to_string(int(event->type()))
                                           : std::string();
        const Clock::time_point t0 = Clock::now();
        ++depth;
        const bool result = QApplication::notify(receiver, event);
        --depth;
        const double ms = msSince(t0);
        current.heldMs += ms;
        current.longestEventMs = std::max(current.longestEventMs, ms);
        if (breakdown)
            current.heldByKindMs[kind] += ms;
        return result;
    }

private:
    bool measuring = false;
    int depth = 0;
    QObject *probeTimer = nullptr;
    Phase current;
};

} // namespace loopmeasure

#endif
