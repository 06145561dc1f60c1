/*
 * Runs the agent by tying one publisher to a set of pollers. start() brings the publisher up
 * before the first poller, as the pollers publish through it. stop() tells the pollers to end, has
 * the publisher send the final "false"s and only then joins the threads. The destructor calls
 * stop() too.
 */
#include "agentservice.h"

#include "agentlog.h"

namespace {

MqttPublisher::Options publisherOptions(const AgentConfig &config, const QByteArray &password, const Topics &topics)
{
    MqttPublisher::Options options;
    options.broker = config.broker;
    options.password = password;
    options.agentOnlineTopic = topics.agentOnline(config.broker.clientId);
    return options;
}

} // namespace

// m_topics must stay declared before m_publisher, whose options are built from it: members are
// initialised in declaration order.
AgentService::AgentService(const AgentConfig &config, const QByteArray &password)
    : m_config(config), m_topics(config.topicPrefix), m_publisher(publisherOptions(config, password, m_topics))
{
}

AgentService::~AgentService() { stop(); }

bool AgentService::start(QString *error)
{
    const int count = m_config.controllers.size();
    AgentLog::line(QStringLiteral("publishing %1 controller(s) every %2 ms to %3:%4 under \"%5\" as %6")
                       .arg(count)
                       .arg(m_config.pollMs)
                       .arg(m_config.broker.host)
                       .arg(m_config.broker.port)
                       .arg(m_config.topicPrefix, m_config.broker.clientId));
    if (!m_publisher.start(error))
        return false;
    for (int i = 0; i < count; ++i) {
        // Spreads the first polls evenly over the period: four controllers at 200 ms start at 0,
        // 50, 100 and 150 ms.
        const int phaseMs = m_config.pollMs * i / count;
        m_pollers.push_back(std::make_unique<ControllerPoller>(i, m_config.controllers[i], m_config.pollMs, phaseMs,
                                                               m_topics, m_publisher));
        m_pollers.back()->start();
    }
    m_running = true;
    return true;
}

void AgentService::stop()
{
    if (!m_running)
        return;
    m_running = false;
    QList<QByteArray> onlineTopics;
    for (const auto &poller : m_pollers) {
        poller->requestStop();
        onlineTopics.append(poller->onlineTopic());
    }
    const bool delivered = m_publisher.finish(onlineTopics, FinishTimeoutMs);
    AgentLog::line(delivered ? QStringLiteral("every online topic says false; stopping")
                             : QStringLiteral("the broker did not acknowledge the online topics' \"false\" in time; stopping"));
    // Joining comes last, since a library call still in progress would otherwise hold back the
    // "false"s.
    for (const auto &poller : m_pollers)
        poller->stop();
    m_pollers.clear();
}
