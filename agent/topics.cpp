/*
 * Joins the prefix, a controller's name or the agent's client id, and a last level into UTF-8
 * topic names.
 */
#include "topics.h"

QByteArray Topics::agentOnline(const QString &clientId) const
{
    return m_prefix + "/agent/" + clientId.toUtf8() + "/online";
}

QByteArray Topics::onlinePayload(bool online)
{
    return online ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
}

QByteArray Topics::level(const QString &controller, const char *leaf) const
{
    return m_prefix + '/' + controller.toUtf8() + '/' + leaf;
}
