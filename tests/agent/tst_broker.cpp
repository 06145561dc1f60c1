// The agent process between controller simulators and a real mosquitto
// broker, each on a free loopback port, seen by a subscriber.
#include "agentprocess.h"
#include "brokerprocess.h"
#include "mqttprobe.h"
#include "simulatorprocess.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// agentOnline contains this name, and the broker log checks in tlsChecksTheBroker and readOnly
// spell it out as well, so they change together.
const QByteArray clientId = "test-agent";
const QByteArray agentOnline = "tqd2810/agent/test-agent/online";

// A payload that is no JSON object gives an empty object, so a look-up in it finds nothing and the
// caller's condition is simply not met.
QJsonObject json(const QByteArray &payload) { return QJsonDocument::fromJson(payload).object(); }

bool isStatusOf(const MqttProbe::Message &m, const QByteArray &name)
{
    return m.topic == "tqd2810/" + name + "/status";
}

// A controller's events share one topic; the "event" field of the payload tells them apart.
bool isEvent(const MqttProbe::Message &m, const QByteArray &name, const QString &event)
{
    return m.topic == "tqd2810/" + name + "/event" && json(m.payload).value("event").toString() == event;
}

// The number of get-status requests a simulator has answered, from its
// `counters` line.
int statusReads(SimulatorProcess &sim)
{
    // Taken before the command is sent, so that the wait and the match see the reply to this
    // request and not an earlier counters line.
    const int from = sim.output().size();
    sim.sendLine("counters");
    if (!sim.waitForOutput("requests ", 3000, from))
        return -1;
    const QRegularExpression reads(QStringLiteral("get-status=(\\d+)"));
    const auto match = reads.match(QString::fromLatin1(sim.output().mid(from)));
    // A reply without a get-status count means no reads yet, 0; -1 above means that no reply came.
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

// Runs the agent as its surroundings see it: a test starts real processes, provokes a change at a
// simulator, the broker or the agent, and watches the topics through a probe. startAll comes
// before startAgent, which needs the broker's port and the controller list filled there. Waits
// that follow a change take a message count read before it, so that older messages cannot satisfy
// them.
class TstBroker : public QObject {
    Q_OBJECT

private:
    // A broker, the given simulators (named a, b, ...; the first "press1"
    // when there is one only) and a subscriber to everything.
    bool startAll(int simulators, const QVector<QStringList> &simArgs = {})
    {
        // A missing broker program makes the test fail, not skip, as the callers verify the
        // result.
        if (BrokerProcess::brokerPath().isEmpty()) {
            qWarning("mosquitto not found: scripts/install-deps.sh installs it");
            return false;
        }
        m_broker = std::make_unique<BrokerProcess>();
        if (!m_broker->start())
            return false;
        m_sims.clear();
        // cleanup() leaves this list alone, so it is emptied here; otherwise the ports of an
        // earlier test's simulators would get into the next agent's configuration.
        m_controllers.clear();
        for (int i = 0; i < simulators; ++i) {
            m_sims.push_back(std::make_unique<SimulatorProcess>());
            // The argument lists may be fewer than the simulators; those without one start with no
            // arguments.
            if (!m_sims.back()->start(i < simArgs.size() ? simArgs[i] : QStringList()))
                return false;
            const QByteArray name = simulators == 1 ? QByteArray("press1") : QByteArray(1, char('a' + i));
            m_controllers.append({name, m_sims.back()->port()});
        }
        // The probe subscribes before the agent is started, so the agent's first messages are seen
        // too.
        m_probe = std::make_unique<MqttProbe>();
        return m_probe->connect(m_broker->port(), "tqd2810/#");
    }

    // `extraBroker` holds whole configuration lines, each with its own newline, as in
    // "username=line1\n".
    bool startAgent(int pollMs = 200, const QByteArray &extraBroker = QByteArray(),
                    const QProcessEnvironment &env = QProcessEnvironment())
    {
        m_agent = std::make_unique<AgentProcess>();
        return m_agent->start(AgentProcess::config(m_broker->port(), clientId, m_controllers, pollMs, "tqd2810", extraBroker),
                              env);
    }

    std::unique_ptr<BrokerProcess> m_broker;
    std::vector<std::unique_ptr<SimulatorProcess>> m_sims;
    QVector<AgentProcess::Controller> m_controllers;
    std::unique_ptr<MqttProbe> m_probe;
    std::unique_ptr<AgentProcess> m_agent;

private slots:
    void cleanup()
    {
        // Qt Test calls this after every test function, a failed one included. The output has to
        // be printed before the reset below destroys it, and there is no agent when the start-up
        // itself failed.
        if (m_agent && QTest::currentTestFailed())
            qWarning("agent printed:\n%s", m_agent->output().constData());
        // The reverse of the starting order: the agent and the probe go before the broker they are
        // connected to.
        m_agent.reset();
        m_probe.reset();
        m_sims.clear();
        m_broker.reset();
    }

    // The status arrives as documented JSON, retained, and follows an input
    // switched on the simulator's console.
    void statusFollowsInput()
    {
        QVERIFY(startAll(1));
        QVERIFY(startAgent());
        QVERIFY(m_probe->waitFor(agentOnline, "true", 5000));
        QVERIFY(m_probe->waitFor("tqd2810/press1/online", "true", 5000));
        MqttProbe::Message status;
        // Searches from the first message on, since the status may have arrived while the two
        // waits above were still running.
        QVERIFY(m_probe->waitFor([](const MqttProbe::Message &m) { return isStatusOf(m, "press1"); }, 5000, 0, &status));

        QJsonParseError error;
        const QJsonObject root = QJsonDocument::fromJson(status.payload, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        // keys() is sorted, so the expected names stand in alphabetical order. The comparison is
        // exact: a field added to the status fails here until it is listed.
        QCOMPARE(root.keys(), (QStringList{"axes", "controller", "inputs", "limits", "mode", "modeWord", "outputs",
                                           "programs", "time", "version"}));
        QCOMPARE(root.value("version").toInt(), 1);
        QCOMPARE(root.value("controller").toString(), QStringLiteral("press1"));
        const QDateTime time = QDateTime::fromString(root.value("time").toString(), Qt::ISODateWithMs);
        QVERIFY(time.isValid());
        // Ten seconds leave room for a slow machine, yet a time sent without its zone would be
        // read as local time and miss by the zone's whole offset.
        QVERIFY(qAbs(time.msecsTo(QDateTime::currentDateTimeUtc())) < 10000);
        QCOMPARE(root.value("mode").toString(), QStringLiteral("manual"));
        for (const char *axis : {"x", "y", "z"}) {
            const QJsonObject a = root.value("axes").toObject().value(axis).toObject();
            QCOMPARE(a.keys(), (QStringList{"home", "limit", "position", "run", "speed", "word"}));
            QCOMPARE(a.value("run").toString(), QStringLiteral("stopped"));
        }
        QCOMPARE(root.value("inputs").toArray(), (QJsonArray{false, false, false, false}));
        // A missing key would be undefined, not null: the field has to be there and hold null.
        QVERIFY(root.value("outputs").isNull());

        // Retained: a subscriber that comes later gets the status at once.
        MqttProbe late;
        QVERIFY(late.connect(m_broker->port(), "tqd2810/press1/status"));
        // The broker sets this flag on a message it had stored before the subscription, so it
        // shows that the status was kept and not just published again.
        QVERIFY(late.waitFor([](const MqttProbe::Message &m) { return m.retained; }, 3000));

        // Inputs are numbered from 0, so "input 2 on" has to turn the third entry true and leave
        // the others false.
        const int from = m_probe->count();
        m_sims[0]->sendLine("input 2 on");
        QVERIFY(m_probe->waitFor([](const MqttProbe::Message &m) {
            return isStatusOf(m, "press1") && json(m.payload).value("inputs").toArray() == QJsonArray{false, false, true, false};
        }, 3000, from));
    }

    // A simulator killed: online "false" and link-lost; back: "true" and link-back.
    void linkLostAndBack()
    {
        QVERIFY(startAll(1));
        QVERIFY(startAgent());
        QVERIFY(m_probe->waitFor("tqd2810/press1/online", "true", 5000));

        // Both waits below search from this count, so the online message and the event may come in
        // either order.
        int from = m_probe->count();
        m_sims[0]->kill();
        QVERIFY(m_probe->waitFor("tqd2810/press1/online", "false", 5000, from));
        MqttProbe::Message lost;
        QVERIFY(m_probe->waitFor([](const MqttProbe::Message &m) { return isEvent(m, "press1", "link-lost"); }, 5000,
                                 from, &lost));
        QVERIFY(!lost.retained);
        QCOMPARE(json(lost.payload).value("reason").toString(), QStringLiteral("TQD_ERR_LINK_LOST"));
        QVERIFY(json(lost.payload).contains("time"));
        // The text stops before the port number, which differs from run to run.
        QVERIFY(m_agent->waitForOutput("controller press1 (127.0.0.1:", 1000));

        // Counted anew: with the old count, a status sent just before the kill could pass for one
        // sent after the restart.
        from = m_probe->count();
        // The agent is not told and keeps its configuration, so the simulator must come back on
        // the same port and the agent must find it by itself.
        QVERIFY(m_sims[0]->restart());
        QVERIFY(m_probe->waitFor("tqd2810/press1/online", "true", 10000, from));
        QVERIFY(m_probe->waitFor([](const MqttProbe::Message &m) { return isEvent(m, "press1", "link-back"); }, 5000,
                                 from));
        QVERIFY(m_probe->waitFor([](const MqttProbe::Message &m) { return isStatusOf(m, "press1"); }, 5000, from));
    }

    // Each controller is polled on its own: one that answers slowly, then
    // stalls, neither slows another's polls nor delays its status.
    void stalledControllerDelaysNoOther()
    {
        // a answers each request after 80 ms, near the library's 100 ms bound.
        QVERIFY(startAll(2, {{QStringLiteral("--delay-ms"), QStringLiteral("80")}}));
        QVERIFY(startAgent(50));
        QVERIFY(m_probe->waitFor("tqd2810/a/online", "true", 5000));
        QVERIFY(m_probe->waitFor("tqd2810/b/online", "true", 5000));

        // Polled in turn, b would get one poll per 80 ms of a's; on its own
        // it gets one per 50 ms.
        const int before = statusReads(*m_sims[1]);
        // The sleep blocks only this process; the agent and the simulators are processes of their
        // own and carry on.
        QTest::qSleep(2000);
        const int reads = statusReads(*m_sims[1]) - before;
        // On its own b gets about 2000 / 50 = 40 reads, in turn with a at most 2000 / 80 = 25. The
        // limit of 30 lies between the two and leaves some room for a slow machine.
        QVERIFY2(reads >= 30, qPrintable(QStringLiteral("b was polled %1 times in 2 s").arg(reads)));

        const int from = m_probe->count();
        m_sims[0]->sendLine("stall on");
        m_sims[1]->sendLine("input 1 on");
        // The input is switched while a stalls, so this status can only come in time if b's polls
        // do not wait for a.
        QVERIFY(m_probe->waitFor([](const MqttProbe::Message &m) {
            return isStatusOf(m, "b") && json(m.payload).value("inputs").toArray().at(1).toBool();
        }, 2000, from));
        QVERIFY(m_probe->waitFor("tqd2810/a/online", "false", 5000, from));
        QVERIFY(m_probe->waitFor([](const MqttProbe::Message &m) { return isEvent(m, "a", "link-lost"); }, 5000, from));
        // Checked after a was reported lost, so it covers that whole time: b's online topic may
        // carry no message at all, not even a repeated "true".
        for (const MqttProbe::Message &m : m_probe->messages(from))
            QVERIFY2(m.topic != "tqd2810/b/online", m.payload.constData());
        m_sims[0]->sendLine("stall off");
        QVERIFY(m_probe->waitFor("tqd2810/a/online", "true", 10000, from));
    }

    // The broker publishes the agent's will when the agent dies.
    void willOnSigkill()
    {
        QVERIFY(startAll(1));
        QVERIFY(startAgent());
        QVERIFY(m_probe->waitFor(agentOnline, "true", 5000));
        const int from = m_probe->count();
        // A killed agent can send nothing more, so the "false" has to come from the broker, which
        // publishes the will when a connection ends without a disconnect.
        m_agent->kill();
        QVERIFY(m_probe->waitFor(agentOnline, "false", 5000, from));
    }

    // SIGTERM: every online topic says "false", then the agent exits with 0.
    void sigtermSetsEveryOnlineFalse()
    {
        QVERIFY(startAll(2));
        QVERIFY(startAgent());
        QVERIFY(m_probe->waitFor("tqd2810/a/online", "true", 5000));
        QVERIFY(m_probe->waitFor("tqd2810/b/online", "true", 5000));
        // Taken before the signal, since by the time the topics are checked the agent has already
        // ended and its messages may long be here.
        const int from = m_probe->count();
        m_agent->terminate();
        QVERIFY(m_agent->waitForFinished(10000));
        QCOMPARE(m_agent->exitCode(), 0);
        // Its own disconnect is no broker failure.
        const QByteArray ending = m_agent->output().mid(m_agent->output().indexOf("signal 15 received"));
        QVERIFY2(ending.contains("every online topic says false") && !ending.contains("retrying"), ending.constData());
        // After a clean disconnect the broker sends no will, so the agent has to publish "false"
        // on its own online topic as well as on the controllers'.
        for (const QByteArray &topic : {QByteArray("tqd2810/a/online"), QByteArray("tqd2810/b/online"), agentOnline})
            QVERIFY2(m_probe->waitFor(topic, "false", 3000, from), topic.constData());

        // Retained as such: a new subscriber sees every one "false".
        MqttProbe late;
        // The "+" stands for exactly one level, so this covers the controllers' topics but not the
        // agent's own, which lies one level deeper.
        QVERIFY(late.connect(m_broker->port(), "tqd2810/+/online"));
        QVERIFY(late.waitFor("tqd2810/a/online", "false", 3000));
        QVERIFY(late.waitFor("tqd2810/b/online", "false", 3000));
    }

    // A broker that restarts empty gets the agent back, and with it every
    // retained topic.
    void brokerRestart()
    {
        QVERIFY(startAll(1));
        QVERIFY(startAgent());
        QVERIFY(m_probe->waitFor("tqd2810/press1/online", "true", 5000));
        QVERIFY(m_agent->waitForOutput("connected to broker", 5000));

        // The first connection printed the same line, so the test waits for one more of them; the
        // text alone would match at once.
        const int printed = m_agent->output().count("connected to broker");
        QVERIFY(m_broker->restart());
        QTRY_VERIFY_WITH_TIMEOUT(m_agent->output().count("connected to broker") > printed, 10000);

        // A new subscriber sees what the restarted broker holds, and as that one began empty, this
        // is what the agent published after coming back.
        MqttProbe fresh;
        QVERIFY(fresh.connect(m_broker->port(), "tqd2810/#"));
        for (const QByteArray &topic : {QByteArray("tqd2810/press1/online"), agentOnline})
            QVERIFY2(fresh.waitFor(topic, "true", 3000), topic.constData());
        QVERIFY(fresh.waitFor([](const MqttProbe::Message &m) { return m.retained && isStatusOf(m, "press1"); }, 3000));
    }

    // A wrong password: one clear line, and the agent tries again until the
    // broker takes it.
    void wrongPasswordRetried()
    {
        QVERIFY(startAll(1));
        QVERIFY(m_broker->setPassword("line1", "right"));
        // startAll brought the broker up without a password, so it is restarted to ask for one.
        // m_probe has no credentials, which is why this test makes a probe of its own further
        // down.
        QVERIFY(m_broker->restart());
        // Starts from the system environment so that the agent keeps the variables a program needs
        // to run. The user name goes through the configuration, the password only through the
        // environment.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TQD2810_AGENT_PASSWORD"), QStringLiteral("not-the-password"));
        QVERIFY(startAgent(200, "username=line1\n", env));
        QVERIFY(m_agent->waitForOutput("the broker refused the connection", 5000));
        QVERIFY(m_agent->output().contains("not authorised"));

        // The broker now takes the agent's password.
        QVERIFY(m_broker->setPassword("line1", "not-the-password"));
        QVERIFY(m_broker->restart());
        // The time allows for the agent's pause before its next attempt.
        QVERIFY(m_agent->waitForOutput("connected to broker", 15000));
        MqttProbe probe;
        QVERIFY(probe.connect(m_broker->port(), "tqd2810/#", "line1", "not-the-password"));
        QVERIFY(probe.waitFor("tqd2810/press1/online", "true", 5000));
        // The password may not show up in the output, whether the broker refused it or took it.
        QVERIFY(!m_agent->output().contains("not-the-password"));
        // The agent may have been refused several times by now, but it has to say so only once.
        QCOMPARE(m_agent->output().count("the broker refused the connection"), 1);
    }

    // TLS when caFile is set: the agent checks the broker's certificate and
    // host, and a broker it cannot verify gets nothing.
    void tlsChecksTheBroker()
    {
        QTemporaryDir pki;
        // Also false when the program cannot be started, as waitForFinished() fails then; the
        // first call turns this into the hint to install it.
        const auto openssl = [&pki](const QStringList &args) {
            QProcess p;
            p.setWorkingDirectory(pki.path());
            p.start(QStringLiteral("openssl"), args);
            return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        };
        // -nodes leaves the private keys without a passphrase, as nobody is there to type one.
        const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        QFile ext(pki.filePath("ext"));
        // The broker is reached by its address, and a host check of an address looks for an IP
        // entry in this extension.
        QVERIFY(ext.open(QIODevice::WriteOnly) && ext.write("subjectAltName=IP:127.0.0.1\n") > 0);
        // Closing writes the buffered text out; openssl reads this file further down.
        ext.close();
        QVERIFY2(openssl(QStringList{"req", "-x509"} + ec + QStringList{"-keyout", "ca.key", "-out", "ca.crt", "-days", "2", "-subj", "/CN=test-ca"}),
                 "openssl is needed: scripts/install-deps.sh installs it");
        // A sound authority that did not sign the server's certificate, so an agent that trusts
        // only this one has to refuse the broker.
        QVERIFY(openssl(QStringList{"req"} + ec + QStringList{"-keyout", "other.key", "-out", "other.crt", "-x509", "-days", "2", "-subj", "/CN=other-ca"}));
        QVERIFY(openssl(QStringList{"req"} + ec + QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"}));
        QVERIFY(openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial",
                         "-out", "server.crt", "-days", "2", "-extfile", "ext"}));

        // Built by hand instead of through startAll, because the certificate files have to be set
        // before the broker starts. The probe uses the plain port, the agents the TLS port.
        m_broker = std::make_unique<BrokerProcess>();
        m_broker->setTls(pki.filePath("ca.crt"), pki.filePath("server.crt"), pki.filePath("server.key"));
        QVERIFY(m_broker->start());
        m_sims.push_back(std::make_unique<SimulatorProcess>());
        QVERIFY(m_sims.back()->start());
        m_probe = std::make_unique<MqttProbe>();
        QVERIFY(m_probe->connect(m_broker->port(), "tqd2810/#"));
        const QVector<AgentProcess::Controller> controllers{{"press1", m_sims.back()->port()}};

        m_agent = std::make_unique<AgentProcess>();
        QVERIFY(m_agent->start(AgentProcess::config(m_broker->tlsPort(), clientId, controllers, 200, "tqd2810",
                                                    "caFile=" + pki.filePath("ca.crt").toUtf8() + "\n")));
        QVERIFY(m_probe->waitFor(agentOnline, "true", 5000));
        QVERIFY(m_probe->waitFor("tqd2810/press1/online", "true", 5000));

        AgentProcess doubting;
        // Broker and simulator are the same as before, so the refusal comes from the other CA
        // file. Its own client name lets the broker's log tell the two agents apart.
        QVERIFY(doubting.start(AgentProcess::config(m_broker->tlsPort(), "doubting", controllers, 200, "doubt",
                                                    "caFile=" + pki.filePath("other.crt").toUtf8() + "\n")));
        QVERIFY(doubting.waitForOutput("TLS error", 5000));
        QVERIFY(!doubting.output().contains("connected to broker"));
        // Shows that the broker's log does name connected clients, which gives the absence of
        // "doubting" in the next check its meaning.
        QVERIFY(m_broker->output().contains("as test-agent"));
        QVERIFY(!m_broker->output().contains("as doubting"));
    }

    // Nothing published on the agent's topics reaches a controller: the
    // simulator sees status reads (and greetings) only, and the agent
    // subscribes to nothing.
    void readOnly()
    {
        QVERIFY(startAll(1, {{QStringLiteral("--log-requests")}}));
        QVERIFY(startAgent());
        QVERIFY(m_probe->waitFor("tqd2810/press1/online", "true", 5000));
        // Topics that look like commands are mixed with ones the agent publishes itself, and the
        // payload carries the fields of several commands at once, so a handler for any of these
        // would find something to act on.
        for (const QByteArray &topic :
             {QByteArray("tqd2810/press1/command"), QByteArray("tqd2810/press1/set-output"),
              QByteArray("tqd2810/press1/jog"), QByteArray("tqd2810/press1/status"), QByteArray("tqd2810/press1/event"),
              QByteArray("tqd2810/agent/test-agent/command"), QByteArray("tqd2810/press1")})
            QVERIFY(m_probe->publish(topic, R"({"axis":0,"position":100,"output":1,"level":1,"program":"a.elo"})"));
        // Nothing announces that a message was ignored, so the test allows a second for a reaction
        // to show.
        QTest::qSleep(1000);
        // The agent was polling this simulator, so the empty request list below does not come from
        // a missing link.
        QVERIFY(statusReads(*m_sims[0]) > 0);
        QCOMPARE(m_sims[0]->requestLines(), QList<QByteArray>());
        // The last counters line is the reply that statusReads() has just asked for.
        const QByteArray counters = m_sims[0]->output().mid(m_sims[0]->output().lastIndexOf("requests "));
        const QByteArray firstLine = counters.left(counters.indexOf('\n'));
        // Skips the nine characters of "requests "; what remains are name=count parts separated by
        // blanks.
        for (const QByteArray &part : firstLine.mid(9).split(' '))
            QVERIFY2(part.startsWith("get-status=") || part.startsWith("hello="), firstLine.constData());
        // The broker logs every subscription: the subscriber's, none of the agent's.
        const QByteArray log = m_broker->output();
        // mosquitto logs a subscription as client, QoS and topic. Finding the probe's own proves
        // that such lines are in the log, so the missing "test-agent" line below means that the
        // agent did not subscribe.
        QVERIFY(log.contains(" 1 tqd2810/#"));
        QVERIFY2(!QRegularExpression(QStringLiteral("test-agent [012] ")).match(QString::fromUtf8(log)).hasMatch(),
                 log.constData());
    }
};

// Makes a QCoreApplication, which gives the sockets and processes their event loop without needing
// a display.
QTEST_GUILESS_MAIN(TstBroker)
#include "tst_broker.moc"
