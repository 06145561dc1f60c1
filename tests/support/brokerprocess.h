// Starts Debian's mosquitto broker for a test: on a free loopback port, with
// a temporary configuration (no persistence, so a restart comes back empty),
// and stops it when the object dies.
#ifndef BROKERPROCESS_H
#define BROKERPROCESS_H

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QProcess;

class BrokerProcess {
public:
    BrokerProcess();
    ~BrokerProcess();

    // The mosquitto executable: the one found when the build was configured,
    // else the first on PATH, /usr/sbin or /usr/local/sbin; empty if none.
    static QString brokerPath();

    // Only this user with this password may connect from the next start on
    // (anonymous clients are refused). Empty user: anyone may connect.
    bool setPassword(const QByteArray &user, const QByteArray &password);

    // From the next start on, a second listener on tlsPort() speaks TLS
    // with this certificate and key (PEM); clients check it against caFile.
    void setTls(const QString &caFile, const QString &certFile, const QString &keyFile);

    // Starts on port (0: a free one) and waits until it accepts connections.
    bool start(quint16 port = 0);
    // Kills the broker (as a crash would) and starts it again on the same port.
    bool restart();
    void kill();

    bool isRunning() const;
    quint16 port() const { return m_port; }
    quint16 tlsPort() const { return m_tlsPort; }
    // Everything the broker printed and logged, over all its starts.
    QByteArray output() const;

private:
    std::unique_ptr<QProcess> m_process;
    QTemporaryDir m_dir;
    quint16 m_port = 0;
    quint16 m_tlsPort = 0;
    QByteArray m_tlsFiles; // the TLS listener's file lines
    bool m_passwords = false;
};

#endif
