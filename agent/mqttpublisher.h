// The agent's one connection to the MQTT broker, through libmosquitto.
//
// A thread of its own runs the client's network loop: it connects, keeps the
// connection alive and reconnects with back-off (100 ms doubling to 1 s while
// the broker cannot be reached; up to 10 s while it refuses the agent, a
// wrong password say). Pollers publish from their own threads and never
// wait for the network: a publication while the broker is away is kept,
// retained ones as the latest payload per topic, events in a bounded queue,
// and sent on the next connection. Every connection publishes first the
// agent's online topic ("true"; the will says "false"), then every retained
// payload again, so a broker that restarted empty has the whole state back.
//
// The publisher subscribes to nothing: nothing it receives can reach a
// controller.
#ifndef MQTTPUBLISHER_H
#define MQTTPUBLISHER_H

#include "agentconfig.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

struct mosquitto;

class MqttPublisher {
public:
    struct Options {
        BrokerConfig broker;
        QByteArray password;
        QByteArray agentOnlineTopic; // "true" on connect, "false" as the will
        int maxPendingEvents = 1000;
    };

    static constexpr int MinBackoffMs = 100;
    static constexpr int MaxBackoffMs = 1000;
    static constexpr int MaxRefusedBackoffMs = 10000;

    explicit MqttPublisher(Options options);
    ~MqttPublisher();
    MqttPublisher(const MqttPublisher &) = delete;
    MqttPublisher &operator=(const MqttPublisher &) = delete;

    // Sets the client up and starts its thread. False with a line in *error
    // when libmosquitto refuses a setting (a TLS file it cannot use, say).
    bool start(QString *error);

    // A retained publication; the latest payload per topic is sent again on
    // every connection.
    void publishRetained(const QByteArray &topic, const QByteArray &payload, int qos);
    // An event: QoS 1, not retained.
    void publishEvent(const QByteArray &topic, const QByteArray &payload);

    // Ends the agent's publishing: from now on publications are ignored;
    // offlineTopics and the agent's online topic get a retained "false",
    // delivered (acknowledged by the broker) within timeoutMs if the broker
    // can be reached; then the client disconnects and its thread ends.
    // True when the broker acknowledged them all.
    bool finish(const QList<QByteArray> &offlineTopics, int timeoutMs);

private:
    struct Retained {
        QByteArray payload;
        int qos = 0;
    };
    struct Pending {
        QByteArray topic;
        QByteArray payload;
    };

    void run();
    // Waits for ms unless the thread is told to stop.
    void pause(int ms);
    void noteFailure(const QString &reason);
    // With m_mutex held.
    void publishLocked(const QByteArray &topic, const QByteArray &payload, int qos, bool retain);
    void replayLocked();

    static void onConnect(mosquitto *client, void *self, int rc);
    static void onDisconnect(mosquitto *client, void *self, int rc);
    static void onPublish(mosquitto *client, void *self, int mid);

    const Options m_options;
    mosquitto *m_client = nullptr;
    std::thread m_thread;

    // The network thread takes m_mutex only to connect and disconnect: a
    // poller that holds it and is not scheduled must not hold up the writes.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<bool> m_stop{false};      // written under m_mutex
    std::atomic<bool> m_connected{false}; // written under m_mutex
    bool m_refused = false;     // the last attempt was refused by the broker
    QString m_refusal;          // its reason
    QString m_lastFailure;      // the last failure logged
    std::atomic<bool> m_closing{false}; // finish() has begun; written under m_mutex
    bool m_finalSent = false;   // the closing "false"s went out
    std::set<int> m_finalMids;  // and these of them are not acknowledged yet
    std::map<QByteArray, Retained> m_retained;
    std::deque<Pending> m_pending;
    int m_droppedEvents = 0;
};

#endif
