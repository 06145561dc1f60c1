/*
 * Loads the agent's INI file into an AgentConfig, checking values as it goes, and fetches the
 * broker password on request. load() looks at the file and its section names first, then hands
 * each section to readBroker, readAgent or readController. These work through a Section, which
 * holds the QSettings group open and turns a fault into the error line. The first fault ends the
 * reading, and false is passed up to the caller. readPassword() works on a loaded config, since it
 * needs passwordFile and username.
 */
#include "agentconfig.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QSysInfo>

#include <arpa/inet.h>
#include <sys/stat.h>

namespace {

const QString controllerPrefix = QStringLiteral("controller.");

// A topic level or client id: 1 to 128 printable ASCII characters, none of
// them a space, '/', '+' or '#'.
bool isTopicLevel(const QString &text)
{
    if (text.isEmpty() || text.size() > 128)
        return false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u <= 0x20 || u >= 0x7f || c == QLatin1Char('/') || c == QLatin1Char('+') || c == QLatin1Char('#'))
            return false;
    }
    return true;
}

bool isTopicPrefix(const QString &text)
{
    // MQTT keeps topics that start with '$' for the broker's own use, and a subscription to "#"
    // does not match them.
    if (text.startsWith(QLatin1Char('$')))
        return false;
    // An empty text or a stray slash yields an empty level, which isTopicLevel refuses: "plant//a"
    // splits into "plant", "" and "a".
    const QStringList levels = text.split(QLatin1Char('/'));
    for (const QString &level : levels)
        if (!isTopicLevel(level))
            return false;
    return true;
}

bool isHostText(const QString &text)
{
    if (text.isEmpty() || text.size() > 253)
        return false;
    for (const QChar c : text)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

// A dotted IPv4 address as the controller library takes it.
bool isIpv4(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    in_addr address;
    return text.size() <= 15 && ::inet_pton(AF_INET, bytes.constData(), &address) == 1;
}

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Reads the keys of one section; the first fault becomes the error line.
class Section {
public:
    Section(QSettings &ini, const QString &name, QString *error) : m_ini(ini), m_name(name), m_error(error)
    {
        m_ini.beginGroup(name);
    }
    // Each return path of a reader ends the group here. A group left open would make later lookups
    // relative to it, so "agent" would be sought under "broker".
    ~Section() { m_ini.endGroup(); }

    // A key that the section does not know (a typo) is refused too.
    bool onlyKeys(const QStringList &known)
    {
        for (const QString &key : m_ini.childKeys()) {
            if (key == QLatin1String("password"))
                return fail(key, QStringLiteral("a password is never read from this file; "
                                                "use passwordFile or TQD2810_AGENT_PASSWORD"));
            if (!known.contains(key))
                return fail(key, QStringLiteral("unknown key (known: %1)").arg(known.join(QStringLiteral(", "))));
        }
        return true;
    }

    // The text of key; empty when the key is absent or empty.
    QString text(const QString &key) const
    {
        // An unquoted a,b arrives as the list "a", "b" and leaves as "a,b". Without the join,
        // toString() on a list of two gives an empty string, and the key would look absent.
        const QVariant value = m_ini.value(key);
        // QSettings splits a value at unquoted commas.
        if (value.type() == QVariant::StringList)
            return value.toStringList().join(QLatin1Char(',')).trimmed();
        return value.toString().trimmed();
    }

    bool required(const QString &key, QString *out)
    {
        *out = text(key);
        return !out->isEmpty() || fail(key, QStringLiteral("missing"));
    }

    // A whole number from min to max; *out keeps its default when absent.
    bool number(const QString &key, int min, int max, int *out, bool required = false)
    {
        const QString value = text(key);
        if (value.isEmpty())
            return !required || fail(key, QStringLiteral("missing"));
        bool ok = false;
        // toInt() also clears ok on overflow and on text such as "10.5". A refused value leaves
        // *out as it was.
        const int n = value.toInt(&ok);
        if (!ok || n < min || n > max)
            return fail(key, QStringLiteral("%1 is not a whole number from %2 to %3").arg(quoted(value)).arg(min).arg(max));
        *out = n;
        return true;
    }

    bool readableFile(const QString &key, QString *out)
    {
        *out = text(key);
        // An empty path means that the option is unused. Otherwise isFile() refuses a directory,
        // and a relative path counts from the working directory of the process.
        if (out->isEmpty())
            return true;
        const QFileInfo info(*out);
        return (info.isFile() && info.isReadable()) || fail(key, QStringLiteral("cannot read %1").arg(quoted(*out)));
    }

    // Returns false in every case, so callers can write "return fail(...)" or "ok || fail(...)".
    // The three-argument arg() fills its places in one pass, so a "%1" inside a key or reason
    // stays as it is.
    bool fail(const QString &key, const QString &why)
    {
        *m_error = QStringLiteral("[%1] %2: %3").arg(m_name, key, why);
        return false;
    }

private:
    QSettings &m_ini;
    QString m_name;
    QString *m_error;
};

// Other characters become '-', so the host "lab pc" gives "tqd2810-agent-lab-pc". The prefix has
// 14 characters and the host part at most 64, together 78, which stays under the 128 that a
// configured id may have.
QString defaultClientId()
{
    QString host = QSysInfo::machineHostName();
    for (QChar &c : host)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_') && c != QLatin1Char('.'))
            c = QLatin1Char('-');
    return QStringLiteral("tqd2810-agent-") + (host.isEmpty() ? QStringLiteral("host") : host.left(64));
}

bool readBroker(QSettings &ini, BrokerConfig *broker, QString *error)
{
    Section s(ini, QStringLiteral("broker"), error);
    if (!s.onlyKeys({QStringLiteral("host"), QStringLiteral("port"), QStringLiteral("clientId"),
                     QStringLiteral("keepAlive"), QStringLiteral("caFile"), QStringLiteral("certFile"),
                     QStringLiteral("keyFile"), QStringLiteral("username"), QStringLiteral("passwordFile")}))
        return false;
    if (!s.required(QStringLiteral("host"), &broker->host))
        return false;
    if (!isHostText(broker->host))
        return s.fail(QStringLiteral("host"), QStringLiteral("%1 is not a host name or address").arg(quoted(broker->host)));
    if (!s.number(QStringLiteral("port"), 1, 65535, &broker->port))
        return false;
    broker->clientId = s.text(QStringLiteral("clientId"));
    if (broker->clientId.isEmpty())
        broker->clientId = defaultClientId();
    else if (!isTopicLevel(broker->clientId))
        return s.fail(QStringLiteral("clientId"),
                      QStringLiteral("%1 must be 1 to 128 printable characters without space, '/', '+' or '#'")
                          .arg(quoted(broker->clientId)));
    // libmosquitto takes no keep-alive under 5 s.
    if (!s.number(QStringLiteral("keepAlive"), 5, 65535, &broker->keepAlive))
        return false;
    if (!s.readableFile(QStringLiteral("caFile"), &broker->caFile)
        || !s.readableFile(QStringLiteral("certFile"), &broker->certFile)
        || !s.readableFile(QStringLiteral("keyFile"), &broker->keyFile)
        || !s.readableFile(QStringLiteral("passwordFile"), &broker->passwordFile))
        return false;
    // Certificate and key go together, and the one left out is named: with only certFile set,
    // keyFile is empty and the line reads "[broker] keyFile: missing ...".
    if (broker->certFile.isEmpty() != broker->keyFile.isEmpty())
        return s.fail(broker->keyFile.isEmpty() ? QStringLiteral("keyFile") : QStringLiteral("certFile"),
                      QStringLiteral("missing (a client certificate needs both certFile and keyFile)"));
    if (!broker->certFile.isEmpty() && broker->caFile.isEmpty())
        return s.fail(QStringLiteral("caFile"), QStringLiteral("missing (TLS needs caFile)"));
    broker->username = s.text(QStringLiteral("username"));
    return true;
}

bool readAgent(QSettings &ini, AgentConfig *config, QString *error)
{
    Section s(ini, QStringLiteral("agent"), error);
    if (!s.onlyKeys({QStringLiteral("topicPrefix"), QStringLiteral("pollMs")}))
        return false;
    const QString prefix = s.text(QStringLiteral("topicPrefix"));
    if (!prefix.isEmpty()) {
        if (!isTopicPrefix(prefix))
            return s.fail(QStringLiteral("topicPrefix"),
                          QStringLiteral("%1 is not a topic prefix (levels of printable characters without space, "
                                         "'+' or '#', no empty level, no leading '$')")
                              .arg(quoted(prefix)));
        config->topicPrefix = prefix;
    }
    return s.number(QStringLiteral("pollMs"), 10, 60000, &config->pollMs);
}

// The name is what follows the 11 characters of "controller.": "controller.mill" gives "mill",
// while a bare "controller." gives an empty name, which is refused.
bool readController(QSettings &ini, const QString &group, ControllerConfig *controller, QString *error)
{
    Section s(ini, group, error);
    controller->name = group.mid(controllerPrefix.size());
    if (!isTopicLevel(controller->name) || controller->name == QLatin1String("agent"))
        return s.fail(QStringLiteral("NAME"), QStringLiteral("%1 cannot name a controller's topics (printable "
                                                             "characters without space, '/', '+' or '#'; not \"agent\")")
                                                  .arg(quoted(controller->name)));
    if (!s.onlyKeys({QStringLiteral("address"), QStringLiteral("port")}))
        return false;
    if (!s.required(QStringLiteral("address"), &controller->address))
        return false;
    if (!isIpv4(controller->address))
        return s.fail(QStringLiteral("address"),
                      QStringLiteral("%1 is not a dotted IPv4 address").arg(quoted(controller->address)));
    // The port has no usable default, as 0 lies outside the range, so the last argument makes the
    // key required.
    return s.number(QStringLiteral("port"), 1, 65535, &controller->port, true);
}

} // namespace

// *config is left alone until the file has been read as INI. After that a false return can leave
// it partly filled, so use it only when the result is true.
bool AgentConfig::load(const QString &path, AgentConfig *config, QString *error)
{
    // QSettings takes a missing file for an empty one without reporting an error, so the file is
    // checked first.
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        *error = QStringLiteral("%1: cannot read the configuration file").arg(path);
        return false;
    }
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        *error = QStringLiteral("%1: not a valid INI file").arg(path);
        return false;
    }
    *config = AgentConfig();
    // QSettings also lists the keys of a [General] section at the top level, so they are refused
    // here as well.
    if (!ini.childKeys().isEmpty()) {
        *error = QStringLiteral("%1: key outside a section").arg(ini.childKeys().first());
        return false;
    }
    const QStringList groups = ini.childGroups();
    // The section names are checked before any value is read, so a typo such as [brokr] is named
    // itself instead of showing up as a missing broker.
    for (const QString &group : groups) {
        if (group != QLatin1String("broker") && group != QLatin1String("agent") && !group.startsWith(controllerPrefix)) {
            *error = QStringLiteral("[%1]: unknown section (known: broker, agent, controller.NAME)").arg(group);
            return false;
        }
    }
    if (!groups.contains(QStringLiteral("broker"))) {
        *error = QStringLiteral("[broker] host: missing");
        return false;
    }
    if (!readBroker(ini, &config->broker, error) || !readAgent(ini, config, error))
        return false;
    for (const QString &group : groups) {
        if (!group.startsWith(controllerPrefix))
            continue;
        ControllerConfig controller;
        if (!readController(ini, group, &controller, error))
            return false;
        config->controllers.append(controller);
    }
    if (config->controllers.isEmpty()) {
        *error = QStringLiteral("[controller.NAME]: no controller configured");
        return false;
    }
    return true;
}

// Call it after load() has filled broker. A passwordFile that is set decides alone: when it cannot
// be read or its first line is empty, the call fails and the environment variable is not tried.
bool AgentConfig::readPassword(QByteArray *password, QString *warning, QString *error) const
{
    password->clear();
    warning->clear();
    const QString &path = broker.passwordFile;
    if (!path.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("[broker] passwordFile: cannot read \"%1\"").arg(path);
            return false;
        }
        // The first line, without its line end.
        *password = file.readLine(4096);
        // Takes off "\n" as well as "\r\n", so "abc\r\n" becomes "abc". Spaces stay, as part of
        // the password.
        while (password->endsWith('\n') || password->endsWith('\r'))
            password->chop(1);
        if (password->isEmpty()) {
            *error = QStringLiteral("[broker] passwordFile: \"%1\" holds no password on its first line").arg(path);
            return false;
        }
        struct stat st;
        // Only the read bit for others counts: mode 0644 gives the warning, 0640 does not. The
        // warning does not fail the call, and when stat() fails there is none.
        if (::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IROTH))
            *warning = QStringLiteral("[broker] passwordFile: \"%1\" is readable by every user; "
                                      "make it readable by the agent alone (chmod 600)")
                           .arg(path);
    } else {
        *password = qgetenv(PasswordVariable);
    }
    // Applies to both sources. With no password at all the call succeeds and *password is empty.
    if (!password->isEmpty() && broker.username.isEmpty()) {
        *error = QStringLiteral("[broker] username: missing (a password is given)");
        return false;
    }
    return true;
}
