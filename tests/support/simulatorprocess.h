// Starts a controller simulator process for a test: on a free loopback port,
// with its own state directory, and stops it again when the object dies.
#ifndef SIMULATORPROCESS_H
#define SIMULATORPROCESS_H

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A loopback port on which nothing listens (it was free a moment ago).
quint16 closedLoopbackPort();

class SimulatorProcess {
public:
    SimulatorProcess();
    ~SimulatorProcess();

    // Starts the simulator with `--listen 127.0.0.1:<port> --state <dir>` plus
    // extraArgs, and waits for its "listening on" line. port 0 picks a free one.
    bool start(const QStringList &extraArgs = {}, quint16 port = 0);
    // Descriptors the simulator may open at once from the next start on
    // (0: the test's own limit).
    void setDescriptorLimit(int limit) { m_descriptorLimit = limit; }
    // Kills the process (as a crash would); the state directory stays.
    void kill();
    // Starts again on the same port and state directory.
    bool restart(const QStringList &extraArgs = {});
    // Writes one line to the simulator's standard input (e.g. "input 2 on").
    void sendLine(const QByteArray &line);

    bool isRunning() const;
    qint64 pid() const { return m_process ? m_process->processId() : 0; }
    quint16 port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    QString stateDir() const { return m_stateDir.path(); }
    // Everything the simulator printed so far (stdout and stderr merged).
    QByteArray output() const;
    // Waits until the output holds `needle` (after `from` bytes); true if it came.
    bool waitForOutput(const QByteArray &needle, int timeoutMs = 3000, int from = 0);
    // Lines of the output that start with "request " (with --log-requests),
    // without that prefix, in arrival order.
    QList<QByteArray> requestLines() const;

private:
    std::unique_ptr<QProcess> m_process;
    QTemporaryDir m_stateDir;
    quint16 m_port = 0;
    int m_descriptorLimit = 0;
    mutable QByteArray m_output;
};

#endif
