/*
 * Runs a thread that opens one controller, reads its status on a fixed beat and publishes what the
 * tracker makes of each result. run() passes records and failures to m_tracker, and publish()
 * turns the returned Outcome into messages and log lines. m_stop is shared between threads under
 * m_mutex, while m_open and m_tracker belong to the poller's thread until stop() has joined it.
 */
#include "controllerpoller.h"

#include "agentlog.h"
#include "agentpayload.h"
#include "mqttpublisher.h"
#include "resultcode.h"
#include "topics.h"

#include <QDateTime>

#include <algorithm>

ControllerPoller::ControllerPoller(int id, const ControllerConfig &config, int pollMs, int phaseMs,
                                   const Topics &topics, MqttPublisher &publisher)
    : m_id(id), m_config(config), m_pollMs(pollMs), m_phaseMs(phaseMs), m_statusTopic(topics.status(config.name)),
      m_onlineTopic(topics.online(config.name)), m_eventTopic(topics.event(config.name)), m_publisher(publisher),
      m_tracker(pollMs)
{
}

ControllerPoller::~ControllerPoller() { stop(); }

void ControllerPoller::start()
{
    m_thread = std::thread([this] { run(); });
}

void ControllerPoller::requestStop()
{
    {
        // Set under the lock: otherwise the thread could test m_stop, miss both the change and the
        // notify, and sleep on until its time.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
}

void ControllerPoller::stop()
{
    requestStop();
    if (m_thread.joinable())
        m_thread.join();
    // The thread has ended by now, so the close cannot overlap one of its library calls.
    if (m_open) {
        TQD2810_Close_Device(m_id);
        m_open = false;
    }
}

void ControllerPoller::run()
{
    const QByteArray address = m_config.address.toLatin1();
    const auto period = std::chrono::milliseconds(m_pollMs);
    auto next = Clock::now() + std::chrono::milliseconds(m_phaseMs);
    int openBackoffMs = 1000;
    while (sleepUntil(next)) {
        if (!m_open) {
            const int rc = TQD2810_Open_Device(m_id, address.constData(), m_config.port);
            if (rc != TQD_OK) {
                publish(m_tracker.failed(rc), nullptr, rc);
                // Failed opens are followed by waits of 1, 2 and 4 s, then 5 s each time.
                next = Clock::now() + std::chrono::milliseconds(openBackoffMs);
                openBackoffMs = std::min(openBackoffMs * 2, MaxOpenBackoffMs);
                continue;
            }
            m_open = true;
        }
        machine_status status{};
        const int rc = TQD2810_Get_Machine_Status(m_id, &status);
        // The tracker measures ages, so it gets steady time; wall time, which can jump, goes into
        // the payloads.
        const qint64 nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
        // A positive result means that a record was read; zero counts as a failure too.
        if (rc > 0)
            publish(m_tracker.polled(status, nowMs), &status, rc);
        else
            publish(m_tracker.failed(rc), nullptr, rc);
        // Keep the beat; after a late poll skip the ticks that have passed.
        next += period;
        const auto now = Clock::now();
        // With a period of 200 ms, next at 1000 and now at 1450, 450 % 200 is 50 and next becomes
        // 1600, still on the beat of 1000, 1200, 1400.
        if (next < now)
            next = now + period - (now - next) % period;
    }
}

bool ControllerPoller::sleepUntil(Clock::time_point when)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return !m_wake.wait_until(lock, when, [this] { return m_stop; });
}

void ControllerPoller::publish(const ControllerTracker::Outcome &outcome, const machine_status *status, int code)
{
    if (!outcome.statusDue && !outcome.onlineChanged && outcome.events.empty())
        return;
    const qint64 wallMs = QDateTime::currentMSecsSinceEpoch();
    if (outcome.onlineChanged) {
        m_publisher.publishRetained(m_onlineTopic, Topics::onlinePayload(outcome.online), 1);
        const QString where = QStringLiteral("controller %1 (%2:%3)").arg(m_config.name, m_config.address).arg(m_config.port);
        AgentLog::line(outcome.online ? QStringLiteral("%1: online").arg(where)
                                      : QStringLiteral("%1: offline: %2 (%3)")
                                            .arg(where, ResultCode::name(code), ResultCode::meaning(code)));
    }
    if (outcome.statusDue && status)
        m_publisher.publishRetained(m_statusTopic, AgentPayload::status(m_config.name, *status, wallMs), 0);
    for (const AgentEvent &event : outcome.events)
        m_publisher.publishEvent(m_eventTopic, AgentPayload::event(m_config.name, event, wallMs));
}
