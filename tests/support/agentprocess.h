// Starts tqd2810-agent for a test or benchmark with a configuration written
// to a temporary directory; its output goes to a file there. The agent dies
// with the test.
#ifndef AGENTPROCESS_H
#define AGENTPROCESS_H

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <memory>

class QProcess;

class AgentProcess {
public:
    struct Controller {
        QByteArray name;
        quint16 port; // on 127.0.0.1
    };

    AgentProcess();
    ~AgentProcess();

    // A configuration: [broker] on 127.0.0.1:brokerPort with clientId and
    // the extra broker lines, [agent] with prefix and pollMs, a section per
    // controller.
    static QByteArray config(quint16 brokerPort, const QByteArray &clientId, const QVector<Controller> &controllers,
                             int pollMs = 200, const QByteArray &prefix = "tqd2810",
                             const QByteArray &extraBroker = QByteArray());

    // Writes a file of the temporary directory; returns its path.
    QString writeFile(const QString &name, const QByteArray &content) const;
    // Writes ini as the configuration and starts the agent with env (none:
    // the test's environment without TQD2810_AGENT_PASSWORD) and extra arguments.
    bool start(const QByteArray &ini, const QProcessEnvironment &env = QProcessEnvironment(),
               const QStringList &extraArgs = {});
    void terminate(); // SIGTERM
    void kill();      // SIGKILL
    bool waitForFinished(int timeoutMs);
    bool isRunning() const;
    int exitCode() const;
    qint64 pid() const;

    // Everything the agent printed.
    QByteArray output() const;
    bool waitForOutput(const QByteArray &needle, int timeoutMs) const;

private:
    std::unique_ptr<QProcess> m_process;
    QTemporaryDir m_dir;
};

#endif
