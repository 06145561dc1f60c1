// An MQTT client for tests and benchmarks, through libmosquitto: subscribes
// to a topic filter on a loopback broker, keeps every message with the time
// it arrived, and publishes on request. Its own network thread reconnects
// (once a second) and subscribes again after a broker restart.
#ifndef MQTTPROBE_H
#define MQTTPROBE_H

#include <QByteArray>
#include <QVector>

#include <functional>
#include <mutex>

struct mosquitto;

class MqttProbe {
public:
    struct Message {
        QByteArray topic;
        QByteArray payload;
        bool retained = false;
        qint64 wallMs = 0;   // arrival, milliseconds since the epoch
        qint64 steadyUs = 0; // arrival, steady clock in microseconds
    };

    MqttProbe();
    ~MqttProbe();
    MqttProbe(const MqttProbe &) = delete;
    MqttProbe &operator=(const MqttProbe &) = delete;

    // Connects to 127.0.0.1:port (as user, when one is given) and subscribes
    // to filter; true once the subscription is acknowledged.
    bool connect(quint16 port, const QByteArray &filter = "#", const QByteArray &user = QByteArray(),
                 const QByteArray &password = QByteArray(), int timeoutMs = 5000);
    // Publishes with QoS 1; true once the broker acknowledged it.
    bool publish(const QByteArray &topic, const QByteArray &payload, bool retain = false, int timeoutMs = 5000);
    bool isSubscribed() const;

    int count() const;
    QVector<Message> messages(int from = 0) const;
    // Waits until a message from index `from` on satisfies match; the first
    // such message goes to *found. False after timeoutMs.
    bool waitFor(const std::function<bool(const Message &)> &match, int timeoutMs, int from = 0,
                 Message *found = nullptr) const;
    // The same, for a message on topic with exactly this payload.
    bool waitFor(const QByteArray &topic, const QByteArray &payload, int timeoutMs, int from = 0) const;

    static qint64 steadyUs();

private:
    static void onConnect(mosquitto *client, void *self, int rc);
    static void onDisconnect(mosquitto *client, void *self, int rc);
    static void onSubscribe(mosquitto *client, void *self, int mid, int count, const int *qos);
    static void onPublish(mosquitto *client, void *self, int mid);
    static void onMessage(mosquitto *client, void *self, const struct mosquitto_message *message);

    mosquitto *m_client = nullptr;
    QByteArray m_filter;
    mutable std::mutex m_mutex;
    QVector<Message> m_messages;
    bool m_subscribed = false;
    QVector<int> m_acknowledged;
};

#endif
