/*
 * start() launches the simulator and reads its output until the line that names its port; after
 * that a test drives it with sendLine() and watches what it prints. No thread reads the pipe:
 * output moves into m_output only while one of these methods runs. That buffer outlives kill(), so
 * a dead process's output can still be examined, and the next start() empties it.
 */
#include "simulatorprocess.h"

#include "childprocess.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QRegularExpression>

quint16 closedLoopbackPort()
{
    // Without a port argument listen() lets the system choose one; the server's destructor closes
    // it again on return.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

SimulatorProcess::SimulatorProcess() = default;

SimulatorProcess::~SimulatorProcess()
{
    kill();
}

bool SimulatorProcess::start(const QStringList &extraArgs, quint16 port)
{
    kill();
    // Cleared after kill(), which appends the old process's last output.
    m_output.clear();
    m_process = std::make_unique<ChildProcess>(m_descriptorLimit);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port),
                     QStringLiteral("--state"), m_stateDir.path()};
    args += extraArgs;
    m_process->start(QStringLiteral(TQD_SIM_PATH), args);
    if (!m_process->waitForStarted(5000))
        return false;

    static const QRegularExpression listening(QStringLiteral("listening on [0-9.]+:(\\d+)"));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        m_process->waitForReadyRead(100);
        m_output += m_process->readAll();
        const auto match = listening.match(QString::fromLatin1(m_output));
        if (match.hasMatch()) {
            m_port = static_cast<quint16>(match.captured(1).toUInt());
            return true;
        }
        // An early exit, for instance over a bad argument, fails at once instead of using up the
        // ten seconds.
        if (m_process->state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

void SimulatorProcess::kill()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    // Takes in what was left in the pipe before the process object goes.
    m_output += m_process->readAll();
    m_process.reset();
}

bool SimulatorProcess::restart(const QStringList &extraArgs)
{
    const quint16 port = m_port;
    kill();
    // The old listener's port may linger briefly; the simulator reuses it.
    QElapsedTimer timer;
    timer.start();
    // The limit is checked only between attempts, so a start() that hangs can take the whole well
    // past five seconds.
    while (timer.elapsed() < 5000) {
        if (start(extraArgs, port))
            return true;
    }
    return false;
}

void SimulatorProcess::sendLine(const QByteArray &line)
{
    if (m_process) {
        m_process->write(line + '\n');
        m_process->waitForBytesWritten(1000);
    }
}

bool SimulatorProcess::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

QByteArray SimulatorProcess::output() const
{
    if (m_process) {
        // Without a running event loop QProcess only reads its pipe when
        // asked: take in everything the simulator has written so far, so a
        // line printed before a reply is seen once that reply has arrived.
        while (m_process->state() == QProcess::Running && m_process->waitForReadyRead(0)) {
        }
        m_output += m_process->readAll();
    }
    return m_output;
}

bool SimulatorProcess::waitForOutput(const QByteArray &needle, int timeoutMs, int from)
{
    QElapsedTimer timer;
    timer.start();
    while (true) {
        // The search comes before the checks below, so text printed just before an exit is still
        // found. from counts bytes in the whole output since start(); passing the earlier
        // output().size() skips old matches.
        if (output().indexOf(needle, from) >= 0)
            return true;
        if (timer.elapsed() >= timeoutMs || !isRunning())
            return false;
        m_process->waitForReadyRead(20);
    }
}

QList<QByteArray> SimulatorProcess::requestLines() const
{
    QList<QByteArray> lines;
    const QByteArray prefix("request ");
    for (const QByteArray &line : output().split('\n')) {
        // Trimming also drops a carriage return at the end of the line.
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith(prefix))
            lines.append(trimmed.mid(prefix.size()));
    }
    return lines;
}
