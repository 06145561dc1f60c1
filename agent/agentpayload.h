// The JSON payloads of the status and event topics. Their keys are stable
// and documented in docs/agent.md; every payload carries "version", which
// grows only when a key changes its meaning or goes away.
#ifndef AGENTPAYLOAD_H
#define AGENTPAYLOAD_H

#include "agentevent.h"

#include "tqd2810api.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

class AgentPayload {
public:
    static constexpr int Version = 1;

    // NAME/status: the record polled at msecsSinceEpoch (UTC).
    static QByteArray status(const QString &controller, const machine_status &status, qint64 msecsSinceEpoch);
    // NAME/event.
    static QByteArray event(const QString &controller, const AgentEvent &event, qint64 msecsSinceEpoch);

    // "2024-05-01T12:00:00.123Z".
    static QString time(qint64 msecsSinceEpoch);
    // A float as the shortest decimal that reads back as it (0.1f gives 0.1,
    // not 0.100000001); null when it is not finite, which JSON cannot hold.
    static QJsonValue number(float value);
};

#endif
