// The agent as a whole: one publisher to the broker and one poller per
// configured controller.
#ifndef AGENTSERVICE_H
#define AGENTSERVICE_H

#include "agentconfig.h"
#include "controllerpoller.h"
#include "mqttpublisher.h"
#include "topics.h"

#include <memory>
#include <vector>

class AgentService {
public:
    // How long stop() waits for the broker to acknowledge the "false"s.
    static constexpr int FinishTimeoutMs = 3000;

    AgentService(const AgentConfig &config, const QByteArray &password);
    ~AgentService();

    // Starts the publisher and the pollers; false with a line in *error.
    bool start(QString *error);
    // Ends the agent cleanly: every online topic, the controllers' and the
    // agent's own, says "false" first; then the pollers end and the
    // controllers are closed.
    void stop();

private:
    const AgentConfig m_config;
    const Topics m_topics;
    MqttPublisher m_publisher;
    std::vector<std::unique_ptr<ControllerPoller>> m_pollers;
    bool m_running = false;
};

#endif
