/*
 * Two threads share a probe: the caller's, which connects, publishes and polls, and libmosquitto's
 * network thread, which runs the callbacks. The callbacks record events in m_subscribed,
 * m_acknowledged and m_messages under m_mutex; the waiting methods look at them under the same
 * lock, then sleep with it released so the callbacks can get in. connect() comes before publish(),
 * because it creates the client. Messages are only appended, so a count() taken before an action
 * serves as the start index for messages() or waitFor() after it.
 */
#include "mqttprobe.h"

#include <mosquitto.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>

MqttProbe::MqttProbe() { mosquitto_lib_init(); }

MqttProbe::~MqttProbe()
{
    if (m_client) {
        mosquitto_disconnect(m_client);
        // The network thread has to end before the client is destroyed, or a callback could still
        // use the freed client and this object.
        mosquitto_loop_stop(m_client, true);
        mosquitto_destroy(m_client);
    }
    mosquitto_lib_cleanup();
}

bool MqttProbe::connect(quint16 port, const QByteArray &filter, const QByteArray &user, const QByteArray &password,
                        int timeoutMs)
{
    // Set before the network thread starts, since onConnect reads it there without the lock.
    m_filter = filter;
    // A clean session: the broker forgets the subscription when the connection drops. The last
    // argument comes back to each callback as self.
    m_client = mosquitto_new(nullptr, true, this);
    if (!m_client)
        return false;
    mosquitto_connect_callback_set(m_client, onConnect);
    mosquitto_disconnect_callback_set(m_client, onDisconnect);
    mosquitto_subscribe_callback_set(m_client, onSubscribe);
    mosquitto_publish_callback_set(m_client, onPublish);
    mosquitto_message_callback_set(m_client, onMessage);
    mosquitto_reconnect_delay_set(m_client, 1, 1, false);
    mosquitto_int_option(m_client, MOSQ_OPT_TCP_NODELAY, 1);
    if (!user.isEmpty())
        mosquitto_username_pw_set(m_client, user.constData(), password.constData());
    if (mosquitto_connect_async(m_client, "127.0.0.1", port, 10) != MOSQ_ERR_SUCCESS
        || mosquitto_loop_start(m_client) != MOSQ_ERR_SUCCESS)
        return false;
    QElapsedTimer timer;
    timer.start();
    // Waits for the subscription, not just the connection, so that a message published right after
    // this returns is not missed. A refused login shows up here as a timeout.
    while (!isSubscribed()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}

bool MqttProbe::publish(const QByteArray &topic, const QByteArray &payload, bool retain, int timeoutMs)
{
    int mid = 0;
    if (mosquitto_publish(m_client, &mid, topic.constData(), payload.size(), payload.constData(), 1, retain)
        != MOSQ_ERR_SUCCESS)
        return false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The acknowledgement may arrive before mosquitto_publish has even returned; it is
            // found all the same, because onPublish stores the ids.
            if (m_acknowledged.contains(mid))
                return true;
        }
        QThread::msleep(5);
    }
    return false;
}

bool MqttProbe::isSubscribed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_subscribed;
}

int MqttProbe::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages.size();
}

QVector<MqttProbe::Message> MqttProbe::messages(int from) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages.mid(from);
}

bool MqttProbe::waitFor(const std::function<bool(const Message &)> &match, int timeoutMs, int from,
                        Message *found) const
{
    QElapsedTimer timer;
    timer.start();
    int next = from;
    while (true) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (; next < m_messages.size(); ++next) {
                // next outlives each round, so no message is tested twice: from 3 with five
                // messages tests 3 and 4, and the next round begins at 5. match runs with the lock
                // held and must not call this probe's locking methods, such as count().
                if (match(m_messages[next])) {
                    if (found)
                        *found = m_messages[next];
                    return true;
                }
            }
        }
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(2);
    }
}

bool MqttProbe::waitFor(const QByteArray &topic, const QByteArray &payload, int timeoutMs, int from) const
{
    return waitFor([&](const Message &m) { return m.topic == topic && m.payload == payload; }, timeoutMs, from);
}

qint64 MqttProbe::steadyUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void MqttProbe::onConnect(mosquitto *client, void *self, int rc)
{
    // Runs after each reconnect too, which is what restores the subscription.
    if (rc == 0)
        mosquitto_subscribe(client, nullptr, static_cast<MqttProbe *>(self)->m_filter.constData(), 1);
}

void MqttProbe::onDisconnect(mosquitto *, void *self, int)
{
    auto *probe = static_cast<MqttProbe *>(self);
    std::lock_guard<std::mutex> lock(probe->m_mutex);
    probe->m_subscribed = false;
}

void MqttProbe::onSubscribe(mosquitto *, void *self, int, int, const int *)
{
    auto *probe = static_cast<MqttProbe *>(self);
    std::lock_guard<std::mutex> lock(probe->m_mutex);
    probe->m_subscribed = true;
}

void MqttProbe::onPublish(mosquitto *, void *self, int mid)
{
    auto *probe = static_cast<MqttProbe *>(self);
    std::lock_guard<std::mutex> lock(probe->m_mutex);
    probe->m_acknowledged.append(mid);
}

void MqttProbe::onMessage(mosquitto *, void *self, const mosquitto_message *message)
{
    Message m;
    // Both times are taken before the lock, so waiting for it does not make the arrival look
    // later.
    m.steadyUs = steadyUs();
    m.wallMs = QDateTime::currentMSecsSinceEpoch();
    m.topic = QByteArray(message->topic);
    m.payload = QByteArray(static_cast<const char *>(message->payload), message->payloadlen);
    m.retained = message->retain;
    auto *probe = static_cast<MqttProbe *>(self);
    std::lock_guard<std::mutex> lock(probe->m_mutex);
    probe->m_messages.append(m);
}
