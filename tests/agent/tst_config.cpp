// The agent's configuration file: defaults, every refusal naming its key,
// and where the broker password comes from.
#include "agentconfig.h"
#include "agentprocess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The smallest configuration the tests expect to load: a broker host plus one controller with
// address and port. The blank line between the two sections is relied on: tlsPairs() and
// processAtStart_data() cut at the first "\n\n" to put another broker section in front of the same
// controller.
const QByteArray minimal = "[broker]\nhost=127.0.0.1\n\n[controller.press1]\naddress=127.0.0.1\nport=8088\n";

} // namespace

// QtTest runs the private slots on one object, so the directory and the file counter below are
// shared by the slots and by the rows of a data-driven test. A slot ending in _data fills the
// table for the slot of the same name without that ending.
class TstConfig : public QObject {
    Q_OBJECT

private:
    // Returns the full path, or an empty string when the file cannot be opened. Writing a name
    // again replaces the content, which password() relies on for "pw".
    QString write(const QString &name, const QByteArray &content, QFile::Permissions permissions = {})
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        file.write(content);
        file.close();
        // The empty default leaves the mode alone: a new file gets what the process gives it, a
        // rewritten one keeps what it had.
        if (permissions)
            file.setPermissions(permissions);
        return path;
    }

    // QSettings keeps what it read of a path for a while: every
    // configuration gets a file of its own.
    QString configFile(const QByteArray &ini) { return write(QStringLiteral("agent%1.conf").arg(++m_files), ini); }

    // A refusal is only logged here, because QVERIFY leaves a function with a plain return and
    // cannot be used in one that returns a value. The caller's comparisons are what fail the test.
    AgentConfig loaded(const QByteArray &ini)
    {
        AgentConfig config;
        QString error;
        if (!AgentConfig::load(configFile(ini), &config, &error))
            qWarning("refused: %s", qPrintable(error));
        return config;
    }

    // Removes itself and the files in it when the test object goes.
    QTemporaryDir m_dir;
    // Counts up over the whole run and is raised before use, so the first file is agent1.conf and
    // no number comes twice.
    int m_files = 0;

private slots:
    // First what load() fills in when only the required keys are given, then a configuration that
    // sets the optional keys to something other than their defaults, so a key that is ignored
    // shows up.
    void defaultsAndValues()
    {
        const AgentConfig defaults = loaded(minimal);
        QCOMPARE(defaults.broker.port, 1883);
        QCOMPARE(defaults.broker.keepAlive, 10);
        QVERIFY(defaults.broker.clientId.startsWith(QStringLiteral("tqd2810-agent-")));
        // The generated id has to keep the rule set for a configured one: a slash in clientId is
        // refused in refusals_data().
        QVERIFY(!defaults.broker.clientId.contains(QLatin1Char('/')));
        QCOMPARE(defaults.topicPrefix, QStringLiteral("tqd2810"));
        QCOMPARE(defaults.pollMs, 200);
        QCOMPARE(defaults.controllers.size(), 1);
        QCOMPARE(defaults.controllers[0].name, QStringLiteral("press1"));
        QCOMPARE(defaults.controllers[0].address, QStringLiteral("127.0.0.1"));
        QCOMPARE(defaults.controllers[0].port, 8088);

        // The content is no certificate, yet loading is expected to succeed: this file only has to
        // exist and be readable at that point.
        const QString ca = write(QStringLiteral("ca.crt"), "-----");
        const AgentConfig set = loaded("[broker]\nhost=localhost\nport=8883\nclientId=line1-agent\nkeepAlive=30\n"
                                       "caFile=" + ca.toUtf8() + "\nusername=line1\n"
                                       "[agent]\ntopicPrefix=plant/line1\npollMs=50\n"
                                       "[controller.b]\naddress=127.0.0.2\nport=2\n"
                                       "[controller.a]\naddress=127.100.200.250\nport=1\n");
        QCOMPARE(set.broker.host, QStringLiteral("localhost"));
        QCOMPARE(set.broker.port, 8883);
        QCOMPARE(set.broker.clientId, QStringLiteral("line1-agent"));
        QCOMPARE(set.broker.keepAlive, 30);
        QCOMPARE(set.broker.caFile, ca);
        QCOMPARE(set.broker.username, QStringLiteral("line1"));
        QCOMPARE(set.topicPrefix, QStringLiteral("plant/line1"));
        QCOMPARE(set.pollMs, 50);
        QCOMPARE(set.controllers.size(), 2);
        // The file lists b before a, but a is expected first: controllers come out ordered by
        // name. That is why index 1 below has port 2, the one given to b.
        QCOMPARE(set.controllers[0].name, QStringLiteral("a"));
        QCOMPARE(set.controllers[0].address, QStringLiteral("127.100.200.250"));
        QCOMPARE(set.controllers[1].port, 2);
    }

    // Every wrong or missing value is refused with one line naming its key.
    void refusals_data()
    {
        // The second column holds the start of the expected message, not all of it. A row spells
        // out as much as matters to it: the section and key, and often the value quoted as it was
        // written.
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("line");
        const QByteArray controller = "[controller.press1]\naddress=127.0.0.1\nport=8088\n";
        // Ends right after the host line, with no other section opened, so a key appended to it
        // still belongs to [broker]. The controller section then has to come after that key.
        const QByteArray broker = "[broker]\nhost=127.0.0.1\n";
        QTest::newRow("no broker section") << controller << "[broker] host: missing";
        QTest::newRow("empty host") << "[broker]\nhost=\n" + controller << "[broker] host: missing";
        QTest::newRow("host with a space") << "[broker]\nhost=my broker\n" + controller << "[broker] host:";
        // 0 and 65536 lie one step outside the accepted range of 1 to 65535.
        QTest::newRow("port zero") << broker + "port=0\n" + controller << "[broker] port: \"0\"";
        QTest::newRow("port too high") << broker + "port=65536\n" + controller << "[broker] port: \"65536\"";
        QTest::newRow("port not a number") << broker + "port=mqtt\n" + controller << "[broker] port: \"mqtt\"";
        QTest::newRow("keepAlive below 5") << broker + "keepAlive=4\n" + controller << "[broker] keepAlive: \"4\"";
        QTest::newRow("clientId with a slash") << broker + "clientId=a/b\n" + controller << "[broker] clientId:";
        QTest::newRow("clientId with a wildcard") << broker + "clientId=a+b\n" + controller << "[broker] clientId:";
        QTest::newRow("caFile missing") << broker + "caFile=/nonexistent/ca.crt\n" + controller
                                        << "[broker] caFile: cannot read \"/nonexistent/ca.crt\"";
        QTest::newRow("passwordFile missing") << broker + "passwordFile=/nonexistent/pw\n" + controller
                                              << "[broker] passwordFile: cannot read";
        // This key gets a message of its own, not the general "unknown key", so the user learns
        // that the password belongs elsewhere.
        QTest::newRow("password in the file") << broker + "password=secret\n" + controller
                                              << "[broker] password: a password is never read from this file";
        // Differs from pollMs only in the case of one letter. Were it let through, the agent would
        // quietly poll at the default of 200 ms.
        QTest::newRow("misspelt key") << broker + "[agent]\npollms=100\n" + controller << "[agent] pollms: unknown key";
        QTest::newRow("unknown section") << broker + "[brokers]\nhost=x\n" + controller << "[brokers]: unknown section";
        QTest::newRow("pollMs zero") << broker + "[agent]\npollMs=0\n" + controller << "[agent] pollMs: \"0\"";
        // A fraction is refused, not rounded to 2 or 3.
        QTest::newRow("pollMs fraction") << broker + "[agent]\npollMs=2.5\n" + controller << "[agent] pollMs: \"2.5\"";
        // In MQTT + and # are wildcards for subscriptions and may not stand in a topic that is
        // published to.
        QTest::newRow("prefix with a wildcard") << broker + "[agent]\ntopicPrefix=plant/#\n" + controller
                                                << "[agent] topicPrefix:";
        QTest::newRow("prefix with an empty level") << broker + "[agent]\ntopicPrefix=plant//line\n" + controller
                                                    << "[agent] topicPrefix:";
        // Topics starting with $ are set apart for the broker by MQTT.
        QTest::newRow("prefix of the broker's own") << broker + "[agent]\ntopicPrefix=$SYS\n" + controller
                                                    << "[agent] topicPrefix:";
        QTest::newRow("no controller") << broker << "[controller.NAME]: no controller configured";
        QTest::newRow("controller without address") << broker + "[controller.press1]\nport=8088\n"
                                                    << "[controller.press1] address: missing";
        QTest::newRow("controller without port") << broker + "[controller.press1]\naddress=127.0.0.1\n"
                                                 << "[controller.press1] port: missing";
        // Unlike the broker's host, where localhost is accepted, a controller's address has to be
        // a numeric IPv4 address.
        QTest::newRow("controller host name") << broker + "[controller.press1]\naddress=localhost\nport=1\n"
                                              << "[controller.press1] address: \"localhost\"";
        QTest::newRow("controller address octet 256") << broker + "[controller.press1]\naddress=127.0.0.256\nport=1\n"
                                                      << "[controller.press1] address:";
        // Some parsers read an octet with a leading zero as octal, so such a spelling is refused
        // even where both readings agree, as with 01.
        QTest::newRow("controller address leading zero") << broker + "[controller.press1]\naddress=127.0.0.01\nport=1\n"
                                                         << "[controller.press1] address:";
        QTest::newRow("controller name with a wildcard") << broker + "[controller.a+b]\naddress=127.0.0.1\nport=1\n"
                                                         << "[controller.a+b] NAME:";
        // Address and port are good here; the name alone causes the refusal.
        QTest::newRow("controller named agent") << broker + "[controller.agent]\naddress=127.0.0.1\nport=1\n"
                                                << "[controller.agent] NAME:";
        // With no section to name, the message starts with the bare key.
        QTest::newRow("key outside a section") << "host=127.0.0.1\n" + broker + controller << "host: key outside";
    }

    void refusals()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, line);
        AgentConfig config;
        QString error;
        QVERIFY(!AgentConfig::load(configFile(ini), &config, &error));
        // Passing the message to QVERIFY2 prints it in full when the start does not match.
        QVERIFY2(error.startsWith(line), qPrintable(error));
        QVERIFY(!error.contains(QLatin1Char('\n')));
    }

    // A client certificate brings two more keys with it: certFile alone is refused for want of
    // keyFile, and the pair together for want of caFile. The files exist, so neither refusal is
    // about reading them.
    void tlsPairs()
    {
        const QByteArray cert = write(QStringLiteral("agent.crt"), "-----").toUtf8();
        const QByteArray key = write(QStringLiteral("agent.key"), "-----").toUtf8();
        AgentConfig config;
        QString error;
        QVERIFY(!AgentConfig::load(configFile("[broker]\nhost=h\ncertFile=" + cert + "\n" + minimal.mid(minimal.indexOf("\n\n"))),
                                   &config, &error));
        QVERIFY2(error.startsWith(QStringLiteral("[broker] keyFile: missing")), qPrintable(error));
        QVERIFY(!AgentConfig::load(configFile("[broker]\nhost=h\ncertFile=" + cert + "\nkeyFile=" + key
                                                                      + "\n" + minimal.mid(minimal.indexOf("\n\n"))),
                                   &config, &error));
        QVERIFY2(error.startsWith(QStringLiteral("[broker] caFile: missing")), qPrintable(error));
    }

    // QSettings treats a path that does not exist as an empty configuration and reports no error.
    // The message must therefore name the file, not complain about a missing host.
    void missingFile()
    {
        AgentConfig config;
        QString error;
        QVERIFY(!AgentConfig::load(m_dir.filePath(QStringLiteral("none.conf")), &config, &error));
        QVERIFY(error.contains(QStringLiteral("none.conf")));
    }

    // The password: from the file (first line), else from the environment;
    // never required, but a password needs a username.
    void password()
    {
        // A value inherited from the shell would make the first readPassword() ask for a username,
        // which minimal does not have.
        qunsetenv(AgentConfig::PasswordVariable);
        AgentConfig config = loaded(minimal);
        QByteArray password;
        QString warning, error;
        QVERIFY(config.readPassword(&password, &warning, &error));
        QVERIFY(password.isEmpty());

        qputenv(AgentConfig::PasswordVariable, "from-environment");
        // The same config is used throughout and changed in place: readPassword() goes by the
        // broker fields and the environment as they are at each call, with no new load().
        QVERIFY(!config.readPassword(&password, &warning, &error));
        QVERIFY2(error.startsWith(QStringLiteral("[broker] username: missing")), qPrintable(error));
        config.broker.username = QStringLiteral("line1");
        QVERIFY(config.readPassword(&password, &warning, &error));
        QCOMPARE(password, QByteArray("from-environment"));

        // The file wins over the environment; only its first line counts.
        config.broker.passwordFile = write(QStringLiteral("pw"), "from-file\r\nsecond line\n",
                                           QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(config.readPassword(&password, &warning, &error));
        // The environment variable is still set, so this result proves the order of the two
        // sources. The line ended in "\r\n", and neither character may become part of the
        // password.
        QCOMPARE(password, QByteArray("from-file"));
        QVERIFY(warning.isEmpty());
        QVERIFY(!warning.contains(QStringLiteral("from-file")) && !error.contains(QStringLiteral("from-file")));

        // Readable by others is a warning and not a refusal: the call still succeeds and the text
        // goes to warning. With owner-only rights, just above, warning stayed empty.
        QFile::setPermissions(config.broker.passwordFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        QVERIFY(config.readPassword(&password, &warning, &error));
        QVERIFY2(warning.startsWith(QStringLiteral("[broker] passwordFile:")) && warning.contains(QStringLiteral("every user")),
                 qPrintable(warning));
        QVERIFY(!warning.contains(QStringLiteral("from-file")));

        // An empty first line is an error. The second line is not tried, and neither is the
        // environment variable, although it still holds a value.
        write(QStringLiteral("pw"), "\nsecret on the second line\n");
        QVERIFY(!config.readPassword(&password, &warning, &error));
        QVERIFY2(error.startsWith(QStringLiteral("[broker] passwordFile:")), qPrintable(error));
        // Messages may name the key and the file, but must not repeat what the file contains.
        QVERIFY(!error.contains(QStringLiteral("secret")));
        qunsetenv(AgentConfig::PasswordVariable);
    }

    // The agent itself: a wrong value ends it at start with exit code 2 and
    // one line; --check says a good file is good; a password option does not
    // exist.
    void processAtStart_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("output");
        // The output is compared whole, so this row fixes the program name in front, the complete
        // wording and the single line break at the end.
        QTest::newRow("wrong port") << "[broker]\nhost=127.0.0.1\nport=70000\n" + minimal.mid(minimal.indexOf("\n\n"))
                                    << QStringList() << 2
                                    << QByteArray("tqd2810-agent: [broker] port: \"70000\" is not a whole number from 1 to 65535\n");
        QTest::newRow("check") << minimal << QStringList{"--check"} << 0
                               << QByteArray("tqd2810-agent: configuration good: 1 controller(s)\n");
        // The word after the option must not turn up in the output.
        QTest::newRow("password option") << minimal << QStringList{"--password", "secret"} << 2
                                         << QByteArray("tqd2810-agent: Unknown option 'password'.\n");
    }

    // Runs the real executable once per row. The rows are chosen so that the agent ends by itself,
    // and one still running after 10000 ms fails the test.
    void processAtStart()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, output);
        AgentProcess agent;
        QVERIFY(agent.start(ini, QProcessEnvironment(), args));
        QVERIFY(agent.waitForFinished(10000));
        QCOMPARE(agent.exitCode(), exitCode);
        QCOMPARE(agent.output(), output);
    }
};

// Sets up a QCoreApplication without the GUI part, so the test runs on a machine with no display.
QTEST_GUILESS_MAIN(TstConfig)
#include "tst_config.moc"
