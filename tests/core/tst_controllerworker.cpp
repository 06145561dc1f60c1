// One controller's link against the simulator: the order in which its
// commands go out (stops overtake what starts no motion, never a move sent
// before them), results that carry the command that was sent, the status
// poll, and an end that still sends the stops and drops the rest. Stops
// that wait together go out together, against a scripted controller.
#include "controllerworker.h"
#include "fakecontroller.h"
#include "simulatorprocess.h"

#include <QtTest>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr int Id = 3;
// Long enough that the commands sent after the first all wait behind it.
const QStringList slowReplies{"--delay-ms", "80"};

// What a link reported, gathered from its thread.
class Reports {
public:
    ControllerWorker::Reports callbacks()
    {
        ControllerWorker::Reports reports;
        reports.polled = [this](int id, int result, const machine_status &record) {
            std::lock_guard<std::mutex> lock(mutex);
            polls.push_back({id, result, record});
        };
        reports.done = [this](int id, const LinkCommand &command, int result) {
            std::lock_guard<std::mutex> lock(mutex);
            results.push_back({id, command, result});
        };
        return reports;
    }

    struct Poll {
        int id;
        int result;
        machine_status record;
    };
    struct Result {
        int id;
        LinkCommand command;
        int result;
    };
    // Plain copies: a container shared with the link's thread is not.
    std::vector<Result> takeResults(std::size_t count)
    {
        if (!QTest::qWaitFor([&] { return lockedResults().size() >= count; }, 5000))
            qWarning("fewer than %zu results came", count);
        return lockedResults();
    }
    std::vector<Result> lockedResults()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return results;
    }
    std::vector<Poll> lockedPolls()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return polls;
    }

private:
    std::mutex mutex;
    std::vector<Poll> polls;
    std::vector<Result> results;
};

// A stop whose call got no answer in time.
constexpr int Unanswered = 1;

// Stops sent together reach the controller in any order: the lines from
// `from` on, `count` of them, sorted.
QList<QByteArray> sortedWithin(QList<QByteArray> lines, int from, int count)
{
    if (lines.size() >= from + count)
        std::sort(lines.begin() + from, lines.begin() + from + count);
    return lines;
}

} // namespace

class TestControllerWorker : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { TQD2810_Close_Device(Id); }

    void stopsOvertakeOnlyWhatStartsNoMotion();
    void resultsCarryWhatWasSentAndRead();
    void endSendsTheStopsAndDropsTheRest();
    void pollsComeOncePerPeriod();
    void owedCommandsGoFirstAfterEachAnsweredPoll();
    void stopsWaitingTogetherGoOutTogether_data();
    void stopsWaitingTogetherGoOutTogether();
    void aStopGoesOutBesideACallThatStartsNoMotion_data();
    void aStopGoesOutBesideACallThatStartsNoMotion();

private:
    bool open(SimulatorProcess &sim, const QStringList &args)
    {
        return sim.start(QStringList{"--log-requests"} + args)
               && TQD2810_Open_Device(Id, "127.0.0.1", sim.port()) == TQD_OK;
    }
};

void TestControllerWorker::stopsOvertakeOnlyWhatStartsNoMotion()
{
    SimulatorProcess sim;
    QVERIFY(open(sim, slowReplies));
    Reports reports;
    ControllerWorker link(Id, reports.callbacks());
    link.send(LinkCommand::setOutput(0, 1)); // under way while the rest is queued
    link.send(LinkCommand::setOutput(1, 1));
    link.send(LinkCommand::jog(1, 5, 20, 200, 200, 1));
    link.send(LinkCommand::setOutput(2, 1));
    link.send(LinkCommand::getVersion());
    link.send(LinkCommand::stop(1, 1));
    link.send(LinkCommand::stopProgram());
    QCOMPARE(link.pending(), 7);
    QCOMPARE(reports.takeResults(7).size(), std::size_t(7));
    QTRY_COMPARE(link.pending(), 0);
    // The stops wait behind the jog sent before them (they stop it too) and
    // go out together, the axis stop once more after the program's; the
    // output and the version read wait for them.
    QCOMPARE(sortedWithin(sim.requestLines(), 3, 2),
             (QList<QByteArray>{"set-output output=0 level=1", "set-output output=1 level=1",
                                "jog axis=1 position=5 speed=20 acc=200 dec=200 mode=1", "stop axis=1 mode=1",
                                "stop-auto", "stop axis=1 mode=1", "set-output output=2 level=1", "get-version"}));
    const auto results = reports.lockedResults();
    QCOMPARE(QByteArray(results[3].command.callName()), QByteArray("Stop_Single_Axis"));
    QCOMPARE(QByteArray(results[4].command.callName()), QByteArray("Stop_Auto_Run"));
}

void TestControllerWorker::resultsCarryWhatWasSentAndRead()
{
    SimulatorProcess sim;
    QVERIFY(open(sim, {"--refuse", "home=-9"}));
    Reports reports;
    ControllerWorker link(Id, reports.callbacks());
    LinkCommand home = LinkCommand::home(2, 50, 200, 5, 2);
    home.ticket = 11;
    LinkCommand para = LinkCommand::getPara();
    para.ticket = 12;
    LinkCommand version = LinkCommand::getVersion();
    version.ticket = 13;
    link.send(home);
    link.send(para);
    link.send(version);
    const auto results = reports.takeResults(3);
    QCOMPARE(results.size(), std::size_t(3));
    for (const auto &result : results)
        QCOMPARE(result.id, Id);
    QCOMPARE(results[0].command.ticket, quint64(11));
    QCOMPARE(int(results[0].command.op), int(LinkCommand::Home));
    QCOMPARE(results[0].command.axis, 2);
    QCOMPARE(results[0].command.mode, 2);
    QCOMPARE(results[0].result, int(TQD_ERR_REFUSED));
    QCOMPARE(QByteArray(results[0].command.callName()), QByteArray("Home_Single_Axis"));

    device_para expected{};
    QCOMPARE(TQD2810_Get_Device_Para(Id, &expected), 0);
    QCOMPARE(results[1].command.ticket, quint64(12));
    QCOMPARE(results[1].result, 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&results[1].command.para), sizeof(device_para)),
             QByteArray(reinterpret_cast<const char *>(&expected), sizeof(device_para)));
    QCOMPARE(results[2].command.ticket, quint64(13));
    QCOMPARE(results[2].command.version.firmware_version, 100u);
}

void TestControllerWorker::endSendsTheStopsAndDropsTheRest()
{
    SimulatorProcess sim;
    QVERIFY(open(sim, slowReplies));
    Reports reports;
    {
        ControllerWorker link(Id, reports.callbacks());
        link.send(LinkCommand::setOutput(3, 1));
        QTRY_VERIFY(sim.requestLines().contains("set-output output=3 level=1"));
        link.send(LinkCommand::jog(0, 5, 20, 200, 200, 1));
        link.send(LinkCommand::stop(0, 1));
        link.send(LinkCommand::line3(0, 1, 2, 3, 10, 10, 10));
        link.send(LinkCommand::stopProgram());
    } // ended while the output is under way
    const auto results = reports.lockedResults();
    QCOMPARE(results.size(), std::size_t(5));
    QStringList outcome;
    for (const auto &result : results)
        outcome << QString("%1 %2").arg(result.command.callName()).arg(result.result);
    // Every command is answered once: the stops went out, the moves never did.
    QCOMPARE(outcome, (QStringList{"Set_Output 0", "Stop_Single_Axis 0", "Stop_Auto_Run 0", "Jog_Single_Axis -1",
                                   "Line_3Axis -1"}));
    QTRY_COMPARE(sortedWithin(sim.requestLines(), 1, 2),
                 (QList<QByteArray>{"set-output output=3 level=1", "stop axis=0 mode=1", "stop-auto",
                                    "stop axis=0 mode=1"}));
}

void TestControllerWorker::pollsComeOncePerPeriod()
{
    SimulatorProcess sim;
    QVERIFY(open(sim, {}));
    Reports reports;
    ControllerWorker link(Id, reports.callbacks());
    QVERIFY(!link.latest());
    QVERIFY(link.pollIfDue(std::chrono::milliseconds(100000)));
    QTRY_COMPARE(reports.lockedPolls().size(), std::size_t(1));
    // The next is due only once the period has passed since the last began.
    QVERIFY(!link.pollIfDue(std::chrono::milliseconds(100000)));
    const auto dueAtOnce = [&link] { return link.pollIfDue(std::chrono::milliseconds(0)); };
    QVERIFY(QTest::qWaitFor(dueAtOnce)); // once the first has ended
    QTRY_COMPARE(reports.lockedPolls().size(), std::size_t(2));
    const auto polls = reports.lockedPolls();
    QCOMPARE(polls.back().id, Id);
    QCOMPARE(polls.back().result, 1);
    qint64 age = -1;
    const auto latest = link.latest(&age);
    QVERIFY(latest);
    QVERIFY(age >= 0);
    QCOMPARE(latest->machine_run_status, polls.back().record.machine_run_status);

    // A poll that fails leaves the latest good record as it was.
    TQD2810_Close_Device(Id);
    QVERIFY(QTest::qWaitFor(dueAtOnce));
    QTRY_COMPARE(reports.lockedPolls().size(), std::size_t(3));
    QCOMPARE(reports.lockedPolls().back().result, int(TQD_ERR_NOT_OPEN));
    QVERIFY(link.latest());
}

void TestControllerWorker::owedCommandsGoFirstAfterEachAnsweredPoll()
{
    SimulatorProcess sim;
    QVERIFY(open(sim, {}));
    Reports reports;
    ControllerWorker link(Id, reports.callbacks());
    link.setOwed({LinkCommand::stop(1, 1)});
    // Owed work waits for the controller to answer a poll.
    link.send(LinkCommand::setOutput(0, 1));
    QCOMPARE(reports.takeResults(1).size(), std::size_t(1));
    QCOMPARE(sim.requestLines(), QList<QByteArray>{"set-output output=0 level=1"});

    // After an answered poll it goes ahead of what waits, marked as owed,
    // and again after the next one.
    const auto pollThen = [&link](const LinkCommand &command) {
        QVERIFY(QTest::qWaitFor([&link] { return link.pollIfDue(std::chrono::milliseconds(0)); }));
        link.send(command);
    };
    pollThen(LinkCommand::setOutput(1, 1));
    QCOMPARE(reports.takeResults(3).size(), std::size_t(3));
    pollThen(LinkCommand::setOutput(2, 1));
    const auto results = reports.takeResults(5);
    QCOMPARE(results.size(), std::size_t(5));
    QVERIFY(!results[0].command.owed);
    QVERIFY(results[1].command.owed && results[3].command.owed);
    QCOMPARE(results[1].result, 0);
    QTRY_COMPARE(sim.requestLines(),
                 (QList<QByteArray>{"set-output output=0 level=1", "stop axis=1 mode=1", "set-output output=1 level=1",
                                    "stop axis=1 mode=1", "set-output output=2 level=1"}));

    // Withdrawn, it goes out no more.
    link.setOwed({});
    pollThen(LinkCommand::setOutput(3, 1));
    QCOMPARE(reports.takeResults(6).size(), std::size_t(6));
    QCOMPARE(sim.requestLines().last(), QByteArray("set-output output=3 level=1"));
    QCOMPARE(sim.requestLines().size(), 6);
}

void TestControllerWorker::stopsWaitingTogetherGoOutTogether_data()
{
    QTest::addColumn<QList<LinkCommand>>("stops");
    QTest::addColumn<int>("programStop");   // the controller's answer to the program's stop
    QTest::addColumn<bool>("answerRepeats"); // whether it answers what comes after the first stops
    QTest::addColumn<QStringList>("repeated");
    QTest::addColumn<QList<int>>("results"); // Unanswered: timed out, or the link stalled meanwhile
    const QList<LinkCommand> all{LinkCommand::stopProgram(), LinkCommand::stop(0, 1), LinkCommand::stop(1, 1),
                                 LinkCommand::stop(2, 1)};
    QTest::newRow("program and axes") << all << 0 << true << QStringList{"stop 0", "stop 1", "stop 2"}
                                      << QList<int>{0, 0, 0, 0};
    QTest::newRow("program's stop refused") << all << -9 << true << QStringList{} << QList<int>{-9, 0, 0, 0};
    QTest::newRow("axes only") << QList<LinkCommand>{LinkCommand::stop(0, 1), LinkCommand::stop(2, 0)} << 0 << true
                               << QStringList{} << QList<int>{0, 0};
    // An axis stop counts as delivered only when its second send is
    // answered too.
    QTest::newRow("second sends unanswered")
        << all << 0 << false << QStringList{"stop 0", "stop 1", "stop 2"}
        << QList<int>{0, Unanswered, Unanswered, Unanswered};
}

void TestControllerWorker::stopsWaitingTogetherGoOutTogether()
{
    QFETCH(QList<LinkCommand>, stops);
    QFETCH(int, programStop);
    QFETCH(bool, answerRepeats);
    QFETCH(QStringList, repeated);
    QFETCH(QList<int>, results);
    using tqd::wire::Op;

    // Answers the first command after 40 ms (the stops go out beside it);
    // then nothing until every stop is in (a link that waited for each
    // answer before the next stop would never get there), then all of
    // them, and what comes after at once (or never).
    const int stopCount = stops.size();
    std::vector<tqd::wire::Header> held;
    std::mutex seenMutex;
    QStringList seen; // what arrived after the first command, in its order
    std::atomic<bool> outputUnderWay{false};
    FakeController fake;
    QVERIFY(fake.start([&, stopCount, programStop, answerRepeats](FakeController &f, const tqd::wire::Header &h,
                                                                 const std::vector<uint8_t> &payload) {
        if (h.op == uint16_t(Op::Hello)) {
            f.reply(h, 0, {tqd::wire::kProtocolVersion});
            return;
        }
        if (h.op == uint16_t(Op::SetOutput)) {
            outputUnderWay = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            f.reply(h, 0, {});
            return;
        }
        int axis = -1;
        if (h.op == uint16_t(Op::Stop) && payload.size() >= 4)
            std::memcpy(&axis, payload.data(), 4);
        {
            std::lock_guard<std::mutex> lock(seenMutex);
            seen << (h.op == uint16_t(Op::StopAuto) ? QStringLiteral("stop-auto") : QStringLiteral("stop %1").arg(axis));
        }
        const auto answer = [&f, programStop](const tqd::wire::Header &request) {
            f.reply(request, request.op == uint16_t(Op::StopAuto) ? programStop : 0, {});
        };
        if (int(held.size()) < stopCount) {
            held.push_back(h);
            if (int(held.size()) == stopCount)
                for (const auto &request : held)
                    answer(request);
        } else if (answerRepeats) {
            answer(h);
        }
    }));
    QCOMPARE(TQD2810_Open_Device(Id, "127.0.0.1", fake.port()), int(TQD_OK));

    Reports reports;
    ControllerWorker link(Id, reports.callbacks());
    link.send(LinkCommand::setOutput(0, 1));
    QVERIFY(QTest::qWaitFor([&outputUnderWay] { return outputUnderWay.load(); }, 5000));
    link.send(std::vector<LinkCommand>(stops.begin(), stops.end())); // as Stop All hands them over
    const auto done = reports.takeResults(std::size_t(stopCount + 1));
    QCOMPARE(int(done.size()), stopCount + 1);
    QList<int> got;
    for (int i = 1; i <= stopCount; ++i) {
        QCOMPARE(int(done[std::size_t(i)].command.op), int(stops[i - 1].op));
        QCOMPARE(done[std::size_t(i)].command.axis, stops[i - 1].axis);
        const int result = done[std::size_t(i)].result;
        got << (result == TQD_ERR_TIMEOUT || result == TQD_ERR_STALLED ? Unanswered : result);
    }
    QCOMPARE(got, results);
    std::lock_guard<std::mutex> lock(seenMutex);
    QStringList repeats = seen.mid(stopCount);
    repeats.sort();
    QCOMPARE(repeats, repeated);
}

void TestControllerWorker::aStopGoesOutBesideACallThatStartsNoMotion_data()
{
    QTest::addColumn<bool>("poll");           // the call under way: a status poll, or
    QTest::addColumn<LinkCommand>("command"); // this command
    QTest::addColumn<int>("firstResult");
    QTest::addColumn<int>("stopResult"); // Unanswered: timed out, or the link stalled meanwhile
    QTest::newRow("status poll") << true << LinkCommand() << 1 << 0;
    QTest::newRow("parameter read") << false << LinkCommand::getPara() << 0 << 0;
    QTest::newRow("output") << false << LinkCommand::setOutput(2, 1) << 0 << 0;
    // The jog may still be on its way out: the stop waits for its answer,
    // which never comes, so neither is answered.
    QTest::newRow("jog") << false << LinkCommand::jog(0, 5, 20, 200, 200, 1) << int(TQD_ERR_TIMEOUT) << Unanswered;
}

void TestControllerWorker::aStopGoesOutBesideACallThatStartsNoMotion()
{
    QFETCH(bool, poll);
    QFETCH(LinkCommand, command);
    QFETCH(int, firstResult);
    QFETCH(int, stopResult);
    using tqd::wire::Op;

    // Holds the answer to the first call until a stop has come in, then
    // answers both: a stop that waited for that answer never comes in time.
    std::atomic<bool> firstIn{false};
    std::optional<tqd::wire::Header> held;
    FakeController fake;
    QVERIFY(fake.start([&](FakeController &f, const tqd::wire::Header &h, const std::vector<uint8_t> &) {
        const auto bytesOf = [](const auto &record) {
            return std::vector<uint8_t>(reinterpret_cast<const uint8_t *>(&record),
                                        reinterpret_cast<const uint8_t *>(&record) + sizeof record);
        };
        if (h.op == uint16_t(Op::Hello)) {
            f.reply(h, 0, {tqd::wire::kProtocolVersion});
        } else if (h.op != uint16_t(Op::Stop)) {
            held = h;
            firstIn = true;
        } else {
            if (held) {
                if (held->op == uint16_t(Op::GetStatus))
                    f.reply(*held, 0, bytesOf(machine_status{}));
                else if (held->op == uint16_t(Op::GetPara))
                    f.reply(*held, 0, bytesOf(device_para{}));
                else
                    f.reply(*held, 0, {});
                held.reset();
            }
            f.reply(h, 0, {});
        }
    }));
    QCOMPARE(TQD2810_Open_Device(Id, "127.0.0.1", fake.port()), int(TQD_OK));

    Reports reports;
    ControllerWorker link(Id, reports.callbacks());
    if (poll)
        QVERIFY(link.pollIfDue(std::chrono::milliseconds(0)));
    else
        link.send(command);
    QVERIFY(QTest::qWaitFor([&firstIn] { return firstIn.load(); }, 5000));
    link.send(LinkCommand::stop(1, 1));

    const auto results = reports.takeResults(poll ? 1 : 2);
    QCOMPARE(int(results.size()), poll ? 1 : 2);
    const auto &stop = results[poll ? 0 : 1].command.op == LinkCommand::Stop ? results[poll ? 0 : 1] : results[0];
    QCOMPARE(int(stop.command.op), int(LinkCommand::Stop));
    QCOMPARE(stop.result == TQD_ERR_TIMEOUT || stop.result == TQD_ERR_STALLED ? Unanswered : stop.result, stopResult);
    if (poll) {
        QTRY_COMPARE(reports.lockedPolls().size(), std::size_t(1));
        QCOMPARE(reports.lockedPolls().front().result, firstResult);
    } else {
        const auto &first = &stop == &results[0] ? results[1] : results[0];
        QCOMPARE(int(first.command.op), int(command.op));
        QCOMPARE(first.result, firstResult);
    }
}

QTEST_GUILESS_MAIN(TestControllerWorker)
#include "tst_controllerworker.moc"
