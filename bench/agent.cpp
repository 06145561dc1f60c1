// bench_agent: one tqd2810-agent with many controllers against a local
// mosquitto broker.
//
// One simulator serves every controller's connection (they all see the same
// controller). Measured:
//   1. the agent's CPU time over a steady run, as a share of one core, with
//      the controllers standing still and with an input toggled every
//      second (goal: below 10 %), and its resident memory before and after;
//   2. from an input switched on the simulator's console to the
//      subscriber's status message showing it, for every controller: the
//      whole time, and the part from the agent's poll (the status's "time")
//      to the subscriber (goal: p99 below 50 ms);
//   3. broker restarts: from the broker accepting connections again to a new
//      subscriber holding every retained topic (goal: below 2 s).
//
// Options: --controllers N (64), --poll-ms N (200), --seconds S (30),
// --changes N (100), --restarts N (3). Exit code 0 when every goal is met.
#include "agentprocess.h"
#include "brokerprocess.h"
#include "mqttprobe.h"
#include "simulatorprocess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace {

struct Options {
    int controllers = 64;
    int pollMs = 200;
    int seconds = 30;
    int changes = 100;
    int restarts = 3;
};

Options parse(const QStringList &args)
{
    Options o;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const int value = args[i + 1].toInt();
        if (args[i] == QLatin1String("--controllers"))
            o.controllers = value;
        else if (args[i] == QLatin1String("--poll-ms"))
            o.pollMs = value;
        else if (args[i] == QLatin1String("--seconds"))
            o.seconds = value;
        else if (args[i] == QLatin1String("--changes"))
            o.changes = value;
        else if (args[i] == QLatin1String("--restarts"))
            o.restarts = value;
    }
    return o;
}

// CPU seconds (user + system) a process has used so far.
double cpuSeconds(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // Fields after the command's closing parenthesis; utime and stime are
    // fields 14 and 15 of the whole line.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

// Resident memory in kB.
long residentKb(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

double percentile(QVector<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int index = std::min(int(values.size() - 1), int(p / 100.0 * values.size()));
    return values[index];
}

QByteArray name(int i) { return QByteArray("c") + QByteArray::number(i).rightJustified(2, '0'); }

bool isStatus(const MqttProbe::Message &m) { return m.topic.endsWith("/status"); }

// Waits until the probe holds, from index `from`, a status of every
// controller whose input 0 reads `active`; their arrival times go to latencies.
bool collectChange(const MqttProbe &probe, int from, int controllers, bool active, qint64 sentUs,
                   QVector<double> &whole, QVector<double> &afterPoll)
{
    QSet<QByteArray> seen;
    int next = from;
    QElapsedTimer timer;
    timer.start();
    while (seen.size() < controllers && timer.elapsed() < 5000) {
        for (const MqttProbe::Message &m : probe.messages(next)) {
            ++next;
            if (!isStatus(m) || seen.contains(m.topic))
                continue;
            const QJsonObject root = QJsonDocument::fromJson(m.payload).object();
            if (root.value("inputs").toArray().at(0).toBool() != active)
                continue;
            seen.insert(m.topic);
            whole.append((m.steadyUs - sentUs) / 1000.0);
            const QDateTime polled = QDateTime::fromString(root.value("time").toString(), Qt::ISODateWithMs);
            afterPoll.append(double(m.wallMs - polled.toMSecsSinceEpoch()));
        }
        QThread::msleep(2);
    }
    return seen.size() == controllers;
}

// Every controller's online and status, and the agent's online: retained
// ones, or (for a subscriber that was there before the agent came back) the
// agent's publications of them.
bool holdsEverything(const MqttProbe &probe, int controllers, bool retainedOnly)
{
    QSet<QByteArray> topics;
    for (const MqttProbe::Message &m : probe.messages())
        if ((m.retained || !retainedOnly) && (m.payload == "true" || isStatus(m)))
            topics.insert(m.topic);
    return topics.size() >= 2 * controllers + 1;
}

// The broker's own round trip under the same load: a message the probe
// publishes on a topic it subscribes to, from the call to its arrival, ms.
QVector<double> brokerRoundTrips(MqttProbe &probe, int count)
{
    QVector<double> times;
    for (int i = 0; i < count; ++i) {
        const QByteArray payload = QByteArray::number(i);
        const int from = probe.count();
        const qint64 sentUs = MqttProbe::steadyUs();
        probe.publish("tqd2810-bench/echo", payload);
        MqttProbe::Message echo;
        if (probe.waitFor([&](const MqttProbe::Message &m) { return m.topic == "tqd2810-bench/echo" && m.payload == payload; },
                          2000, from, &echo))
            times.append((echo.steadyUs - sentUs) / 1000.0);
        QThread::msleep(20);
    }
    return times;
}

int over(const QVector<double> &values, double limit)
{
    return int(std::count_if(values.begin(), values.end(), [limit](double v) { return v > limit; }));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const Options o = parse(app.arguments());
    std::printf("bench_agent: %d controllers, poll every %d ms, %d s runs, %d changes, %d broker restarts\n",
                o.controllers, o.pollMs, o.seconds, o.changes, o.restarts);

    BrokerProcess broker;
    SimulatorProcess sim;
    if (BrokerProcess::brokerPath().isEmpty() || !broker.start()
        || !sim.start({QStringLiteral("--max-connections"), QString::number(o.controllers + 8)})) {
        std::fprintf(stderr, "cannot start the broker or the simulator\n");
        return 1;
    }
    MqttProbe probe;
    MqttProbe echo;
    if (!probe.connect(broker.port(), "tqd2810/#") || !echo.connect(broker.port(), "tqd2810-bench/echo")) {
        std::fprintf(stderr, "cannot subscribe\n");
        return 1;
    }
    QVector<AgentProcess::Controller> controllers;
    for (int i = 0; i < o.controllers; ++i)
        controllers.append({name(i), sim.port()});
    AgentProcess agent;
    if (!agent.start(AgentProcess::config(broker.port(), "bench-agent", controllers, o.pollMs))) {
        std::fprintf(stderr, "cannot start the agent\n");
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    while (true) {
        int online = 0;
        for (const MqttProbe::Message &m : probe.messages())
            online += m.topic.endsWith("/online") && m.payload == "true" && !m.topic.contains("/agent/");
        if (online >= o.controllers)
            break;
        if (timer.elapsed() > 20000) {
            std::fprintf(stderr, "only %d controllers came online\n%s", online, agent.output().constData());
            return 1;
        }
        QThread::msleep(50);
    }
    std::printf("all online after %.2f s\n\n", timer.elapsed() / 1000.0);
    bool met = true;

    // 1. CPU and memory.
    const long rssStart = residentKb(agent.pid());
    for (const bool toggling : {false, true}) {
        const double cpu0 = cpuSeconds(agent.pid());
        const double sim0 = cpuSeconds(sim.pid());
        const int messages0 = probe.count();
        QElapsedTimer run;
        run.start();
        bool on = false;
        QStringList memory; // resident memory once a minute, for long runs
        for (int second = 1; run.elapsed() < o.seconds * 1000; ++second) {
            if (toggling) {
                on = !on;
                sim.sendLine(on ? "input 3 on" : "input 3 off");
            }
            QThread::msleep(1000);
            if (second % 60 == 0)
                memory << QString::number(residentKb(agent.pid()));
        }
        const double wall = run.elapsed() / 1000.0;
        const double share = 100.0 * (cpuSeconds(agent.pid()) - cpu0) / wall;
        const double polls = wall * 1000.0 / o.pollMs * o.controllers;
        std::printf("%s: agent CPU %.2f %% of one core (%.1f us per poll), simulator %.2f %%, %d messages\n",
                    toggling ? "input toggled every second" : "standing still", share,
                    (cpuSeconds(agent.pid()) - cpu0) * 1e6 / polls, 100.0 * (cpuSeconds(sim.pid()) - sim0) / wall,
                    probe.count() - messages0);
        if (!memory.isEmpty())
            std::printf("  resident memory each minute (kB): %s\n", qPrintable(memory.join(QLatin1Char(' '))));
        met = met && share < 10.0;
    }
    sim.sendLine("input 3 off");
    std::printf("agent resident memory: %ld kB at the start, %ld kB after the runs\n\n", rssStart,
                residentKb(agent.pid()));

    // 2. Latency from a console change to the subscriber.
    QVector<double> whole, afterPoll;
    bool on = false;
    int missed = 0;
    for (int i = 0; i < o.changes; ++i) {
        QThread::msleep(100 + (i * 37) % 200); // spread over the poll period
        on = !on;
        const int from = probe.count();
        const qint64 sentUs = MqttProbe::steadyUs();
        sim.sendLine(on ? "input 0 on" : "input 0 off");
        if (!collectChange(probe, from, o.controllers, on, sentUs, whole, afterPoll))
            ++missed;
    }
    std::printf("console change to subscriber, %d samples (%d changes incomplete):\n", int(whole.size()), missed);
    std::printf("  whole:           p50 %6.1f ms  p99 %6.1f ms  max %6.1f ms (includes waiting for the next poll, up to %d ms)\n",
                percentile(whole, 50), percentile(whole, 99), percentile(whole, 100), o.pollMs);
    std::printf("  poll to message: p50 %6.1f ms  p99 %6.1f ms  max %6.1f ms, %d over 50 ms (goal p99 < 50 ms)\n",
                percentile(afterPoll, 50), percentile(afterPoll, 99), percentile(afterPoll, 100), over(afterPoll, 50));
    const QVector<double> echoes = brokerRoundTrips(echo, 200);
    std::printf("  for scale, the broker's own round trip (publish to own subscription, QoS 1), %d samples:\n"
                "                   p50 %6.1f ms  p99 %6.1f ms  max %6.1f ms\n\n",
                int(echoes.size()), percentile(echoes, 50), percentile(echoes, 99), percentile(echoes, 100));
    met = met && missed == 0 && percentile(afterPoll, 99) < 50.0;

    // 3. Broker restarts.
    double worst = 0;
    for (int i = 0; i < o.restarts; ++i) {
        broker.kill();
        QThread::msleep(1500);
        if (!broker.start(broker.port())) {
            std::fprintf(stderr, "the broker did not start again\n");
            return 1;
        }
        QElapsedTimer back;
        back.start();
        MqttProbe fresh;
        bool complete = fresh.connect(broker.port(), "tqd2810/#");
        while (complete && !holdsEverything(fresh, o.controllers, false) && back.elapsed() < 10000)
            QThread::msleep(5);
        complete = complete && holdsEverything(fresh, o.controllers, false);
        const double seconds = back.elapsed() / 1000.0;
        // And the broker holds them retained: a subscriber that comes now
        // gets them all at once.
        MqttProbe later;
        bool retained = later.connect(broker.port(), "tqd2810/#");
        QElapsedTimer settle;
        settle.start();
        while (retained && !holdsEverything(later, o.controllers, true) && settle.elapsed() < 2000)
            QThread::msleep(5);
        retained = retained && holdsEverything(later, o.controllers, true);
        std::printf("broker restart %d: every retained topic back %.3f s after the broker accepted connections%s%s\n",
                    i + 1, seconds, complete ? "" : " (incomplete)", retained ? "" : " (not all retained)");
        worst = std::max(worst, complete && retained ? seconds : 1e9);
    }
    met = met && worst < 2.0;
    std::printf("agent resident memory at the end: %ld kB\n", residentKb(agent.pid()));

    agent.terminate();
    agent.waitForFinished(10000);
    std::printf("\n%s\n", met ? "every goal met" : "a goal was missed");
    return met ? 0 : 2;
}
