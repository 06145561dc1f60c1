/*
 * Keeps one broker connection on a thread of its own and lets other threads publish through it.
 * publishRetained and publishEvent consult m_connected to decide whether a message goes to
 * libmosquitto now or waits in memory; onConnect sets that flag and replays what was stored. run()
 * turns libmosquitto's errors into logged reasons and back-off pauses. m_mutex guards the state
 * the threads share, and m_changed wakes pause() and finish(). start() comes first, then
 * publications, then finish(); the destructor ends the thread if finish() did not.
 */
#include "mqttpublisher.h"

#include "agentlog.h"
#include "topics.h"

#include <mosquitto.h>

#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// An unset file name stays empty, and orNull then turns it into the null that libmosquitto takes
// as not given.
QByteArray path(const QString &file) { return file.isEmpty() ? QByteArray() : QFile::encodeName(file); }
const char *orNull(const QByteArray &bytes) { return bytes.isEmpty() ? nullptr : bytes.constData(); }

// A private key must not be protected by a passphrase: a service has nobody
// to type one, and OpenSSL would otherwise ask on the terminal.
int noPassphrase(char *, int, int, void *) { return 0; }

// libmosquitto's texts end with a full stop; the log line goes on after them.
QString sentence(const char *text)
{
    QString s = QString::fromUtf8(text);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

// MOSQ_ERR_ERRNO only says that the cause is in errno, so the caller passes the value it saved
// right after the failing call.
QString failureText(int rc, int savedErrno)
{
    return rc == MOSQ_ERR_ERRNO ? QString::fromLocal8Bit(std::strerror(savedErrno)) : sentence(mosquitto_strerror(rc));
}

} // namespace

MqttPublisher::MqttPublisher(Options options) : m_options(std::move(options))
{
    mosquitto_lib_init();
}

MqttPublisher::~MqttPublisher()
{
    // The thread uses m_client, so it must have ended before the client is destroyed. After
    // finish(), or when start() failed, there is no thread to join.
    if (m_thread.joinable()) {
        {
            // Without the lock, pause() could test m_stop, miss the notification and sleep out its
            // back-off, up to 10 s.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    if (m_client)
        mosquitto_destroy(m_client);
    mosquitto_lib_cleanup();
}

bool MqttPublisher::start(QString *error)
{
    const QByteArray clientId = m_options.broker.clientId.toUtf8();
    m_client = mosquitto_new(clientId.constData(), true, this);
    if (!m_client) {
        *error = QStringLiteral("cannot create the MQTT client: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Pollers publish from their threads while this publisher's thread runs
    // the network loop.
    mosquitto_threaded_set(m_client, true);
    // Statuses go out in bursts of small messages: Nagle's algorithm would
    // hold each one back until the broker's delayed acknowledgement of the
    // one before (up to 40 ms).
    mosquitto_int_option(m_client, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_connect_callback_set(m_client, onConnect);
    mosquitto_disconnect_callback_set(m_client, onDisconnect);
    mosquitto_publish_callback_set(m_client, onPublish);

    const QByteArray no = Topics::onlinePayload(false);
    // The will travels in the connect request, so it has to be set before the thread connects. It
    // is retained, so that later subscribers see the "false" too.
    int rc = mosquitto_will_set(m_client, m_options.agentOnlineTopic.constData(), no.size(), no.constData(), 1, true);
    if (rc == MOSQ_ERR_SUCCESS && !m_options.broker.username.isEmpty()) {
        rc = mosquitto_username_pw_set(m_client, m_options.broker.username.toUtf8().constData(),
                                       orNull(m_options.password));
    }
    if (rc == MOSQ_ERR_SUCCESS && !m_options.broker.caFile.isEmpty()) {
        const QByteArray ca = path(m_options.broker.caFile);
        const QByteArray cert = path(m_options.broker.certFile);
        const QByteArray key = path(m_options.broker.keyFile);
        rc = mosquitto_tls_set(m_client, ca.constData(), nullptr, orNull(cert), orNull(key), noPassphrase);
        if (rc != MOSQ_ERR_SUCCESS) {
            *error = QStringLiteral("[broker] caFile, certFile, keyFile: TLS cannot use them (%1)")
                         .arg(sentence(mosquitto_strerror(rc)));
            return false;
        }
    }
    if (rc != MOSQ_ERR_SUCCESS) {
        *error = QStringLiteral("cannot set up the MQTT client: %1").arg(sentence(mosquitto_strerror(rc)));
        return false;
    }
    // Started last, because the callbacks and settings must be in place before the loop runs.
    m_thread = std::thread([this] { run(); });
    return true;
}

void MqttPublisher::publishRetained(const QByteArray &topic, const QByteArray &payload, int qos)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closing)
        return;
    m_retained[topic] = {payload, qos};
    if (m_connected)
        publishLocked(topic, payload, qos, true);
}

void MqttPublisher::publishEvent(const QByteArray &topic, const QByteArray &payload)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closing)
        return;
    if (m_connected) {
        publishLocked(topic, payload, 1, false);
        return;
    }
    // A full queue gives up its oldest event: with 1000 kept, the next one pushes out the first,
    // the size stays 1000 and onConnect reports 1 dropped.
    if (static_cast<int>(m_pending.size()) >= m_options.maxPendingEvents) {
        m_pending.pop_front();
        ++m_droppedEvents;
    }
    m_pending.push_back({topic, payload});
}

bool MqttPublisher::finish(const QList<QByteArray> &offlineTopics, int timeoutMs)
{
    if (!m_thread.joinable())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool delivered;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // From here the publish methods return early, so no poller can put a "true" back over a
        // closing "false". Events still queued are discarded.
        m_closing = true;
        m_pending.clear();
        for (const QByteArray &topic : offlineTopics)
            m_retained[topic] = {Topics::onlinePayload(false), 1};
        // While connected the "false"s go out now; else the next connection
        // within the time sends them (replayLocked).
        if (m_connected)
            replayLocked();
        // The wait releases the lock so that onConnect and onPublish can take it. An empty
        // m_finalMids is not enough: it is empty before the replay too, when nothing has gone out.
        delivered = m_changed.wait_until(lock, deadline, [this] { return m_finalSent && m_finalMids.empty(); });
    }
    // A clean disconnect: the broker drops the will, which the "false"
    // above has made true anyway.
    mosquitto_disconnect(m_client);
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // onDisconnect clears m_connected. This can add up to 500 ms to timeoutMs; without a
        // connection it returns at once.
        m_changed.wait_for(lock, std::chrono::milliseconds(500), [this] { return !m_connected; });
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
    return delivered;
}

void MqttPublisher::run()
{
    const QByteArray host = m_options.broker.host.toUtf8();
    int backoff = MinBackoffMs;
    bool connecting = false;
    while (!m_stop) {
        int rc = MOSQ_ERR_SUCCESS;
        if (!connecting) {
            rc = mosquitto_connect_async(m_client, host.constData(), m_options.broker.port, m_options.broker.keepAlive);
            connecting = rc == MOSQ_ERR_SUCCESS;
        } else {
            rc = mosquitto_loop(m_client, 100, 1);
        }
        if (rc == MOSQ_ERR_SUCCESS) {
            // Only an accepted connection resets the back-off. If an attempt merely begun did so,
            // a refusing broker would be asked again every 100 ms.
            if (m_connected)
                backoff = MinBackoffMs;
            continue;
        }
        const int savedErrno = errno;
        connecting = false;
        bool refused;
        QString reason;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_connected = false;
            refused = m_refused;
            reason = refused ? m_refusal : failureText(rc, savedErrno);
            m_refused = false;
        }
        m_changed.notify_all();
        noteFailure(reason);
        pause(backoff);
        // The new value serves the next failure. Unreachable from the start, the pauses are 100,
        // 200, 400, 800, then 1000 ms. Refused from the start, they are 100, 1000 (200 raised),
        // 2000, 4000, 8000, then 10000 ms.
        backoff = std::min(backoff * 2, refused ? MaxRefusedBackoffMs : MaxBackoffMs);
        if (refused && backoff < MaxBackoffMs)
            backoff = MaxBackoffMs;
    }
}

void MqttPublisher::pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Other notifications on m_changed do not shorten the pause; only m_stop does.
    m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop.load(); });
}

void MqttPublisher::noteFailure(const QString &reason)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // finish() ends the connection itself and reports how it went.
        if (reason == m_lastFailure || m_stop || m_closing)
            return;
        // Remembered so that the same reason on each retry is logged once; onConnect clears it, so
        // a later outage is logged again.
        m_lastFailure = reason;
    }
    AgentLog::line(QStringLiteral("broker %1:%2: %3; retrying")
                       .arg(m_options.broker.host)
                       .arg(m_options.broker.port)
                       .arg(reason));
}

void MqttPublisher::publishLocked(const QByteArray &topic, const QByteArray &payload, int qos, bool retain)
{
    int mid = 0;
    const int rc = mosquitto_publish(m_client, &mid, topic.constData(), payload.size(), payload.constData(), qos, retain);
    if (m_closing && rc == MOSQ_ERR_SUCCESS && qos > 0)
        m_finalMids.insert(mid);
}

// With the lock held, on a new connection (or when finish() begins while
// connected): the agent's own online topic, every retained payload, and the
// events kept while the broker was away.
void MqttPublisher::replayLocked()
{
    publishLocked(m_options.agentOnlineTopic, Topics::onlinePayload(!m_closing), 1, true);
    for (const auto &entry : m_retained)
        publishLocked(entry.first, entry.second.payload, entry.second.qos, true);
    for (const Pending &event : m_pending)
        publishLocked(event.topic, event.payload, 1, false);
    // Without this the next connection would send the same events again.
    m_pending.clear();
    if (m_closing)
        m_finalSent = true;
}

void MqttPublisher::onConnect(mosquitto *, void *self, int rc)
{
    auto *publisher = static_cast<MqttPublisher *>(self);
    QString dropped;
    {
        std::lock_guard<std::mutex> lock(publisher->m_mutex);
        if (rc != 0) {
            // Not logged here: run() takes this text as the reason once the loop fails, and picks
            // the longer back-off.
            publisher->m_refused = true;
            publisher->m_refusal = QStringLiteral("the broker refused the connection: %1")
                                       .arg(sentence(mosquitto_connack_string(rc)));
            return;
        }
        publisher->m_connected = true;
        publisher->m_lastFailure.clear();
        if (publisher->m_droppedEvents > 0)
            dropped = QStringLiteral(" (%1 events older than the last %2 were dropped while it was away)")
                          .arg(publisher->m_droppedEvents)
                          .arg(publisher->m_options.maxPendingEvents);
        publisher->m_droppedEvents = 0;
        // Done under the same lock as setting m_connected: a concurrent publication is either
        // stored first and replayed, or sent after the replay, so an older retained payload does
        // not follow a newer one.
        publisher->replayLocked();
    }
    publisher->m_changed.notify_all();
    AgentLog::line(QStringLiteral("connected to broker %1:%2 as %3%4")
                       .arg(publisher->m_options.broker.host)
                       .arg(publisher->m_options.broker.port)
                       .arg(publisher->m_options.broker.clientId, dropped));
}

void MqttPublisher::onDisconnect(mosquitto *, void *self, int)
{
    auto *publisher = static_cast<MqttPublisher *>(self);
    {
        std::lock_guard<std::mutex> lock(publisher->m_mutex);
        publisher->m_connected = false;
    }
    publisher->m_changed.notify_all();
}

void MqttPublisher::onPublish(mosquitto *, void *self, int mid)
{
    auto *publisher = static_cast<MqttPublisher *>(self);
    // Only the closing "false"s are waited for.
    if (!publisher->m_closing)
        return;
    {
        std::lock_guard<std::mutex> lock(publisher->m_mutex);
        // finish() holds the lock from publishing to recording the ids, so an acknowledgement that
        // comes at once still finds its id. Erasing an id from before the closing does nothing.
        publisher->m_finalMids.erase(mid);
    }
    publisher->m_changed.notify_all();
}
