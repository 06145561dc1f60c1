/*
 * Runs the agent as a child process out of a temporary directory that holds its configuration and
 * its output. start() ends any earlier agent, writes the configuration and launches the program
 * with stdout and stderr going to one file. output() and waitForOutput() read that file back, so
 * they also work after the agent has ended. The directory outlives a restart, so files added with
 * writeFile() stay available to the next start.
 */
#include "agentprocess.h"

#include "childprocess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

AgentProcess::AgentProcess() = default;

// Members are destroyed in reverse order, the directory before the process, so the agent has to be
// gone before that begins.
AgentProcess::~AgentProcess() { kill(); }

QByteArray AgentProcess::config(quint16 brokerPort, const QByteArray &clientId, const QVector<Controller> &controllers,
                                int pollMs, const QByteArray &prefix, const QByteArray &extraBroker)
{
    // The extra lines come before [agent] so that they still belong to [broker].
    QByteArray ini = "[broker]\nhost=127.0.0.1\nport=" + QByteArray::number(brokerPort) + "\nclientId=" + clientId
                     + "\n" + extraBroker + "\n[agent]\ntopicPrefix=" + prefix + "\npollMs=" + QByteArray::number(pollMs)
                     + "\n";
    for (const Controller &c : controllers)
        ini += "\n[controller." + c.name + "]\naddress=127.0.0.1\nport=" + QByteArray::number(c.port) + "\n";
    return ini;
}

QString AgentProcess::writeFile(const QString &name, const QByteArray &content) const
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
    return path;
}

bool AgentProcess::start(const QByteArray &ini, const QProcessEnvironment &env, const QStringList &extraArgs)
{
    kill();
    // Otherwise waitForOutput() could find a line printed by the previous run.
    QFile::remove(m_dir.filePath(QStringLiteral("agent.out")));
    const QString configPath = writeFile(QStringLiteral("agent.conf"), ini);
    m_process = std::make_unique<ChildProcess>();
    QProcessEnvironment environment = env;
    if (environment.isEmpty()) {
        environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("TQD2810_AGENT_PASSWORD"));
    }
    m_process->setProcessEnvironment(environment);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardOutputFile(m_dir.filePath(QStringLiteral("agent.out")));
    m_process->start(QStringLiteral(TQD_AGENT_PATH), QStringList{QStringLiteral("--config"), configPath} + extraArgs);
    return m_process->waitForStarted(5000);
}

void AgentProcess::terminate()
{
    if (m_process)
        m_process->terminate();
}

void AgentProcess::kill()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool AgentProcess::waitForFinished(int timeoutMs)
{
    // QProcess::waitForFinished() returns false for a process that has already ended, so the state
    // is checked first.
    return m_process && (m_process->state() == QProcess::NotRunning || m_process->waitForFinished(timeoutMs));
}

bool AgentProcess::isRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }

int AgentProcess::exitCode() const
{
    // -1 stands for an agent that was never started or that died from a signal, as after kill().
    return m_process && m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
}

qint64 AgentProcess::pid() const { return m_process ? m_process->processId() : 0; }

QByteArray AgentProcess::output() const
{
    QFile file(m_dir.filePath(QStringLiteral("agent.out")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool AgentProcess::waitForOutput(const QByteArray &needle, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    // The output is looked at before the clock, so even a time-out of 0 checks once.
    while (!output().contains(needle)) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(10);
    }
    return true;
}
