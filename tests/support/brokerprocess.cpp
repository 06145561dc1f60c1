/*
 * Runs a mosquitto broker on loopback ports out of a temporary directory. setPassword() and
 * setTls() only store settings and files; start() turns them into a configuration, launches the
 * broker and polls until its listeners take connections. The ports are remembered, so restart()
 * brings the broker back where clients expect it. The log files are kept from one start to the
 * next, and output() joins them.
 */
#include "brokerprocess.h"

#include "childprocess.h"
#include "simulatorprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace {

// Makes a real connection and drops it again, waiting at most 200 ms.
bool accepts(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket.waitForConnected(200);
}

} // namespace

BrokerProcess::BrokerProcess() = default;

BrokerProcess::~BrokerProcess() { kill(); }

QString BrokerProcess::brokerPath()
{
#ifdef TQD_MOSQUITTO_PATH
    if (QFileInfo(QStringLiteral(TQD_MOSQUITTO_PATH)).isExecutable())
        return QStringLiteral(TQD_MOSQUITTO_PATH);
#endif
    QString found = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
    // The sbin directories are often missing from an ordinary user's PATH, so they are searched
    // separately.
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("mosquitto"),
                                               {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    return found;
}

// The old file is removed first, so each call replaces the earlier user instead of adding one.
// With an empty user no file is written and start() allows anonymous clients. The result tells
// whether mosquitto_passwd ran and exited with 0.
bool BrokerProcess::setPassword(const QByteArray &user, const QByteArray &password)
{
    const QString file = m_dir.filePath(QStringLiteral("passwords"));
    QFile::remove(file);
    m_passwords = !user.isEmpty();
    if (!m_passwords)
        return true;
    // mosquitto_passwd sits beside the broker's package; it hashes the password.
    QString tool = QStandardPaths::findExecutable(QStringLiteral("mosquitto_passwd"));
    if (tool.isEmpty())
        tool = QStandardPaths::findExecutable(QStringLiteral("mosquitto_passwd"), {QFileInfo(brokerPath()).path()});
    QProcess passwd;
    passwd.start(tool, {QStringLiteral("-b"), QStringLiteral("-c"), file, QString::fromUtf8(user),
                        QString::fromUtf8(password)});
    return passwd.waitForFinished(10000) && passwd.exitStatus() == QProcess::NormalExit && passwd.exitCode() == 0;
}

void BrokerProcess::setTls(const QString &caFile, const QString &certFile, const QString &keyFile)
{
    m_tlsFiles = "cafile " + QFile::encodeName(caFile) + "\ncertfile " + QFile::encodeName(certFile) + "\nkeyfile "
                 + QFile::encodeName(keyFile) + "\n";
}

bool BrokerProcess::start(quint16 port)
{
    kill();
    m_port = port ? port : closedLoopbackPort();
    // Run as the test's own user: a broker started by root would otherwise
    // change to the "mosquitto" user, who cannot read the private directory.
    const passwd *me = ::getpwuid(::geteuid());
    QByteArray config = "listener " + QByteArray::number(m_port) + " 127.0.0.1\n"
                        "persistence false\n"
                        // Subscribers get each message at once, as the agent sends it.
                        "set_tcp_nodelay true\n"
                        "log_dest file " + QFile::encodeName(m_dir.filePath(QStringLiteral("broker.log"))) + "\n"
                        "log_type error\nlog_type warning\nlog_type notice\nlog_type information\nlog_type subscribe\n";
    if (me)
        config += "user " + QByteArray(me->pw_name) + "\n";
    // Both listeners share one topic space and the settings below.
    if (!m_tlsFiles.isEmpty()) {
        // Chosen once and then kept, so the TLS port also stays the same over a restart.
        if (!m_tlsPort)
            m_tlsPort = closedLoopbackPort();
        config += "listener " + QByteArray::number(m_tlsPort) + " 127.0.0.1\n" + m_tlsFiles;
    }
    if (m_passwords)
        config += "allow_anonymous false\npassword_file " + QFile::encodeName(m_dir.filePath(QStringLiteral("passwords"))) + "\n";
    else
        config += "allow_anonymous true\n";
    const QString configPath = m_dir.filePath(QStringLiteral("mosquitto.conf"));
    QFile file(configPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config) != config.size())
        return false;
    file.close();

    m_process = std::make_unique<ChildProcess>();
    // Its log goes to a file: a pipe nobody reads would stall a chatty broker.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Appending keeps what earlier starts printed, which output() promises to return.
    m_process->setStandardOutputFile(m_dir.filePath(QStringLiteral("broker.out")), QIODevice::Append);
    m_process->start(brokerPath(), {QStringLiteral("-c"), configPath});
    if (!m_process->waitForStarted(5000))
        return false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        // A broker that exits at once, for instance because its port is still taken, ends the wait
        // early; restart() relies on this to try again soon.
        if (m_process->state() == QProcess::NotRunning)
            return false;
        // Every configured listener must answer; without TLS m_tlsPort is 0 and only the plain one
        // is tried.
        if (accepts(m_port) && (!m_tlsPort || accepts(m_tlsPort)))
            return true;
        QThread::msleep(20);
    }
    return false;
}

bool BrokerProcess::restart()
{
    const quint16 port = m_port;
    kill();
    // The old listener's port may linger briefly.
    QElapsedTimer timer;
    timer.start();
    // The 5 s are checked only between attempts, and one start() may itself wait up to 10 s for
    // the listeners, so the whole call can take longer.
    while (timer.elapsed() < 5000) {
        if (start(port))
            return true;
        QThread::msleep(50);
    }
    return false;
}

void BrokerProcess::kill()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    // Dropping the object makes isRunning() false and a second kill() do nothing; m_port is left
    // as it was.
    m_process.reset();
}

bool BrokerProcess::isRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }

QByteArray BrokerProcess::output() const
{
    QByteArray all;
    // The two files are joined one after the other, printed text before the log, so the result is
    // not in order of time. A file that does not exist yet adds nothing.
    for (const char *name : {"broker.out", "broker.log"}) {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}
