// The agent's configuration: an INI file read through QSettings.
//
//   [broker]      host, port, clientId, keepAlive, caFile, certFile, keyFile,
//                 username, passwordFile
//   [agent]       topicPrefix, pollMs
//   [controller.NAME]  address, port     (one section per controller)
//
// Every value is checked when the file is read; the first wrong or missing
// one is refused with one line that names its section and key. The password
// never stands in the file: it comes from passwordFile or from the
// environment variable TQD2810_AGENT_PASSWORD.
#ifndef AGENTCONFIG_H
#define AGENTCONFIG_H

#include <QByteArray>
#include <QString>
#include <QVector>

struct BrokerConfig {
    QString host;
    int port = 1883;
    QString clientId;   // default: "tqd2810-agent-" and the host's name
    int keepAlive = 10; // seconds
    QString caFile;     // TLS when set
    QString certFile;
    QString keyFile;
    QString username;
    QString passwordFile;
};

struct ControllerConfig {
    QString name; // the NAME of [controller.NAME]: one topic level
    QString address;
    int port = 0;
};

struct AgentConfig {
    static constexpr int DefaultPort = 1883;
    static constexpr int DefaultKeepAlive = 10;
    static constexpr int DefaultPollMs = 200;
    static constexpr const char *DefaultTopicPrefix = "tqd2810";
    static constexpr const char *PasswordVariable = "TQD2810_AGENT_PASSWORD";

    BrokerConfig broker;
    QString topicPrefix = QString::fromLatin1(DefaultTopicPrefix);
    int pollMs = DefaultPollMs;
    QVector<ControllerConfig> controllers; // sorted by NAME, as QSettings lists sections

    // Reads and checks the file. False with one line in *error (which names
    // the section and key) when a value is wrong or missing.
    static bool load(const QString &path, AgentConfig *config, QString *error);

    // The broker password: from passwordFile when it is set, else from the
    // environment variable; empty when neither gives one. False with a line
    // in *error when the file cannot be read or a password has no username.
    // *warning gets a line when the file is readable by every user.
    bool readPassword(QByteArray *password, QString *warning, QString *error) const;
};

#endif
