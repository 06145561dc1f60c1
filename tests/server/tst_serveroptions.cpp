// The simulator's command line.
#include "serveroptions.h"
#include "wire.h"

#include <QtTest>

// Runs the simulator's command-line parsers in-process, without starting a simulator. Two cases
// test the small text parsers for a listen address and a refusal; the others pass whole argument
// lists to parseServerOptions, which reports through its return value, a message and an exit flag.
// Slots with a matching _data function run once per row of that table. Output variables often
// start with a value the parser has to overwrite, so a result left untouched shows as a failure.
class TestServerOptions : public QObject {
    Q_OBJECT
private slots:
    void listenAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::newRow("loopback") << "127.0.0.1:8088" << true << "127.0.0.1" << 8088;
        QTest::newRow("free port") << "127.0.0.1:0" << true << "127.0.0.1" << 0;
        QTest::newRow("ipv6 loopback") << "[::1]:9000" << true << "::1" << 9000;
        QTest::newRow("no port") << "127.0.0.1" << false << "" << 0;
        // 65536 is one more than a quint16 holds; cut to 16 bits it would become 0, which the
        // "free port" row accepts, so the range has to be checked before narrowing.
        QTest::newRow("port over 65535") << "127.0.0.1:65536" << false << "" << 0;
        QTest::newRow("host name") << "localhost:8088" << false << "" << 0;
        // Without brackets the text is ambiguous: ::1:9000 is itself a complete IPv6 address, so
        // the last colon can't be taken as the start of a port.
        QTest::newRow("ipv6 without brackets") << "::1:9000" << false << "" << 0;
        QTest::newRow("empty") << "" << false << "" << 0;
    }
    void listenAddress()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, address);
        QFETCH(int, port);
        QHostAddress parsedAddress;
        // Starts at 1, which no row expects, so the "free port" row passes only if the parser
        // really stores 0.
        quint16 parsedPort = 1;
        QCOMPARE(sim::parseListenAddress(text, parsedAddress, parsedPort), valid);
        // Rejected rows carry an empty address and port 0 as fillers; what the parser leaves in
        // its outputs after a failure is not checked.
        if (valid) {
            QCOMPARE(parsedAddress, QHostAddress(address));
            QCOMPARE(int(parsedPort), port);
        }
    }

    // A refusal is an operation name, an equals sign and a negative code. Zero and positive codes
    // are rejected, as is text with either side missing. Op and code are 0 in the rejected rows
    // only to fill the columns.
    void refusal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("code");
        QTest::newRow("jog") << "jog=-9" << true << int(tqd::wire::Op::Jog) << -9;
        QTest::newRow("get-status") << "get-status=-1234" << true << int(tqd::wire::Op::GetStatus) << -1234;
        QTest::newRow("positive code") << "jog=9" << false << 0 << 0;
        QTest::newRow("zero code") << "jog=0" << false << 0 << 0;
        QTest::newRow("unknown operation") << "fly=-9" << false << 0 << 0;
        QTest::newRow("no code") << "jog=" << false << 0 << 0;
        QTest::newRow("no operation") << "=-9" << false << 0 << 0;
    }
    void refusal()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, op);
        QFETCH(int, code);
        quint16 parsedOp = 0;
        qint32 parsedCode = 0;
        QCOMPARE(sim::parseRefusal(text, parsedOp, parsedCode), valid);
        if (valid) {
            QCOMPARE(int(parsedOp), op);
            QCOMPARE(int(parsedCode), code);
        }
    }

    void defaults()
    {
        sim::ServerOptions options;
        QString message;
        // Begins as true so that the check below proves an ordinary start clears the flag.
        bool exitNow = true;
        QVERIFY(sim::parseServerOptions({"tqd2810-sim"}, options, message, exitNow));
        QVERIFY(!exitNow);
        QCOMPARE(options.address, QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(int(options.port), 8088);
        QCOMPARE(options.stateDir, sim::defaultStateDir());
        QVERIFY(options.stateDir.startsWith(QDir::homePath()));
        QVERIFY(!options.logRequests);
        QCOMPARE(options.faults.delayMs, 0);
        // -1 stands for "not set" here, since 0 is a value the option itself accepts, as
        // everyOption() shows with --stall-after 0.
        QCOMPARE(options.faults.stallAfter, -1);
        QCOMPARE(options.faults.dropAfter, -1);
        QVERIFY(options.faults.refusals.isEmpty());
        QCOMPARE(options.limits.maxConnections, 256);
        QCOMPARE(options.limits.frameTimeoutMs, 10000);
    }

    // The values checked here all differ from those in defaults(), so an option that is parsed but
    // not stored fails its comparison.
    void everyOption()
    {
        sim::ServerOptions options;
        QString message;
        bool exitNow = true;
        QVERIFY2(sim::parseServerOptions({"tqd2810-sim", "--listen", "127.0.0.1:0", "--state", "/tmp/x",
                                          "--log-requests", "--delay-ms", "15", "--stall-after", "0", "--drop-after",
                                          "4", "--refuse", "jog=-9", "--refuse", "home=-3", "--max-connections",
                                          "3", "--frame-timeout-ms", "0"},
                                         options, message, exitNow),
                 qPrintable(message));
        QCOMPARE(int(options.port), 0);
        QCOMPARE(options.stateDir, QStringLiteral("/tmp/x"));
        QVERIFY(options.logRequests);
        QCOMPARE(options.faults.delayMs, 15);
        QCOMPARE(options.faults.stallAfter, 0);
        QCOMPARE(options.faults.dropAfter, 4);
        // --refuse may be repeated: the entries add up in command-line order, so index 1 is
        // home=-3 and jog=-9 stays before it.
        QCOMPARE(options.faults.refusals.size(), 2);
        QCOMPARE(options.faults.refusals[1].first, quint16(tqd::wire::Op::Home));
        QCOMPARE(options.faults.refusals[1].second, -3);
        QCOMPARE(options.limits.maxConnections, 3);
        // 0 is accepted for the frame timeout, while -1 is refused in badCommandLines_data(); the
        // connection limit differs, as 0 is already refused there.
        QCOMPARE(options.limits.frameTimeoutMs, 0);
    }

    void badCommandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList{"--fly"};
        QTest::newRow("bad listen") << QStringList{"--listen", "nowhere"};
        QTest::newRow("negative delay") << QStringList{"--delay-ms", "-5"};
        QTest::newRow("text count") << QStringList{"--drop-after", "many"};
        QTest::newRow("bad refusal") << QStringList{"--refuse", "jog"};
        QTest::newRow("stray argument") << QStringList{"extra"};
        QTest::newRow("no connections") << QStringList{"--max-connections", "0"};
        QTest::newRow("negative frame timeout") << QStringList{"--frame-timeout-ms", "-1"};
    }
    void badCommandLines()
    {
        QFETCH(QStringList, arguments);
        // The rows list only what follows the program name; the parser expects that name as the
        // first element, as in the other cases.
        arguments.prepend("tqd2810-sim");
        sim::ServerOptions options;
        QString message;
        bool exitNow = false;
        QVERIFY(!sim::parseServerOptions(arguments, options, message, exitNow));
        QVERIFY(!message.isEmpty());
    }

    void helpNamesEveryOption()
    {
        sim::ServerOptions options;
        QString message;
        bool exitNow = false;
        // Help counts as success: the call returns true, the help text arrives in message, and
        // exitNow tells the caller to stop instead of serving.
        QVERIFY(sim::parseServerOptions({"tqd2810-sim", "--help"}, options, message, exitNow));
        QVERIFY(exitNow);
        // The last entry has no dashes: it is not an option, but a word the help text must contain
        // too. A new option has to be added to this list by hand to be covered.
        for (const char *option : {"--listen", "--state", "--log-requests", "--delay-ms", "--stall-after",
                                   "--drop-after", "--refuse", "--max-connections", "--frame-timeout-ms",
                                   "check-axis-stop"})
            QVERIFY2(message.contains(QLatin1String(option)), option);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestServerOptions)
#include "tst_serveroptions.moc"
