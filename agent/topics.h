// The topic names, all under the configured prefix:
//   PREFIX/NAME/status, PREFIX/NAME/online, PREFIX/NAME/event for each
//   controller, and PREFIX/agent/CLIENT_ID/online for the agent itself.
#ifndef TOPICS_H
#define TOPICS_H

#include <QByteArray>
#include <QString>

class Topics {
public:
    explicit Topics(const QString &prefix) : m_prefix(prefix.toUtf8()) {}

    QByteArray status(const QString &controller) const { return level(controller, "status"); }
    QByteArray online(const QString &controller) const { return level(controller, "online"); }
    QByteArray event(const QString &controller) const { return level(controller, "event"); }
    QByteArray agentOnline(const QString &clientId) const;

    // The payloads of every online topic.
    static QByteArray onlinePayload(bool online);

private:
    QByteArray level(const QString &controller, const char *leaf) const;

    QByteArray m_prefix;
};

#endif
