// Polls one controller on a thread of its own and publishes what the polls
// show: NAME/online when the link changes, NAME/status when it changed or
// is a second old, NAME/event for each event. A controller that stalls or
// cannot be reached holds up its own thread only. It makes no library call
// but open, the status read and close.
#ifndef CONTROLLERPOLLER_H
#define CONTROLLERPOLLER_H

#include "agentconfig.h"
#include "controllertracker.h"

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class MqttPublisher;
class Topics;

class ControllerPoller {
public:
    // A first open that fails is tried again after 1 s, doubling up to this;
    // once open, the library reconnects by itself.
    static constexpr int MaxOpenBackoffMs = 5000;

    // id: the library id this poller opens. The first poll comes phaseMs
    // after start(), so that many pollers spread over the period.
    ControllerPoller(int id, const ControllerConfig &config, int pollMs, int phaseMs, const Topics &topics,
                     MqttPublisher &publisher);
    ~ControllerPoller();
    ControllerPoller(const ControllerPoller &) = delete;
    ControllerPoller &operator=(const ControllerPoller &) = delete;

    void start();
    // Tells the thread to end; returns at once.
    void requestStop();
    // Ends the thread (a call in progress ends within its bound) and closes
    // the controller.
    void stop();

    const QByteArray &onlineTopic() const { return m_onlineTopic; }

private:
    using Clock = std::chrono::steady_clock;

    void run();
    // False when the thread is told to end before the time.
    bool sleepUntil(Clock::time_point when);
    void publish(const ControllerTracker::Outcome &outcome, const machine_status *status, int code);

    const int m_id;
    const ControllerConfig m_config;
    const int m_pollMs;
    const int m_phaseMs;
    const QByteArray m_statusTopic;
    const QByteArray m_onlineTopic;
    const QByteArray m_eventTopic;
    MqttPublisher &m_publisher;
    ControllerTracker m_tracker;
    bool m_open = false;

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
};

#endif
