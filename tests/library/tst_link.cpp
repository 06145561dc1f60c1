// The link under stress: controllers that stall, answer late, drop the
// connection, refuse requests, die and come back; several controllers and
// several threads at once. Time bounds are the library's own plus a margin:
// the exact costs are the benchmark's business.
#include "fakecontroller.h"
#include "libraryfixture.h"

#include <QDir>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// What one call may cost in these tests: the library's own bound, and a
// margin for a busy machine's scheduling.
constexpr int kCallBoundMs = TQD_CALL_TIMEOUT_MS + 150;
// A call on a link that is down must not wait for anything: well under the
// time a call may spend waiting for an answer.
constexpr int kAtOnceMs = TQD_CALL_TIMEOUT_MS / 2;

struct TimedResult {
    int result;
    qint64 ms;
};

TimedResult timedStatus(int id, machine_status *status = nullptr)
{
    machine_status local;
    QElapsedTimer timer;
    timer.start();
    const int rc = TQD2810_Get_Machine_Status(id, status ? status : &local);
    return {rc, timer.elapsed()};
}

// Polls until a status comes back; every failed poll must stay in bound.
bool pollUntilStatusReturns(int id, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        const TimedResult poll = timedStatus(id);
        if (poll.result == 1)
            return true;
        if (poll.ms >= kCallBoundMs) {
            qWarning("a failed poll took %lld ms", poll.ms);
            return false;
        }
        QTest::qWait(50);
    }
    return false;
}

std::vector<uint8_t> helloReply()
{
    return {tqd::wire::kProtocolVersion};
}

// Threads of this process.
int threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// Stalls (or un-stalls) the simulated controller and waits until it says so.
bool setStall(SimulatorProcess &sim, bool on)
{
    const int from = sim.output().size();
    sim.sendLine(on ? "stall on" : "stall off");
    return sim.waitForOutput(on ? "stall on:" : "stall off:", 3000, from);
}

// Greetings the simulator has answered so far (its request counters).
int greetingsAnswered(SimulatorProcess &sim)
{
    const int from = sim.output().size();
    sim.sendLine("counters");
    const QRegularExpression line(QStringLiteral("requests ([^\\n]*)\\n"));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000) {
        const auto match = line.match(QString::fromLatin1(sim.output().mid(from)));
        if (match.hasMatch()) {
            const auto hello = QRegularExpression(QStringLiteral("hello=(\\d+)")).match(match.captured(1));
            return hello.hasMatch() ? hello.captured(1).toInt() : 0;
        }
        sim.waitForOutput("\n", 50, sim.output().size());
    }
    return -1;
}

// Stalls the controller behind an open id and spends the one call that
// finds out: it times out.
bool stallAndTimeOut(OpenedController &controller)
{
    if (!setStall(controller.sim, true))
        return false;
    const TimedResult first = timedStatus(controller.id());
    return first.result == TQD_ERR_TIMEOUT && first.ms < kCallBoundMs;
}

} // namespace

class TestLibraryLink : public QObject {
    Q_OBJECT
private slots:
    void listenerThatNeverAnswersFailsOpenInBound()
    {
        // The kernel completes the connection; nobody ever reads or answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(TQD2810_Open_Device(1, "127.0.0.1", silent.serverPort()), int(TQD_ERR_TIMEOUT));
        QVERIFY2(timer.elapsed() < 2500, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(TQD2810_Close_Device(1), int(TQD_ERR_NOT_OPEN));
    }

    void stalledLinkFailsAtOnceAfterTheFirstTimeout()
    {
        OpenedController controller(1);
        QVERIFY(controller.start({QStringLiteral("--log-requests")}));
        QCOMPARE(timedStatus(1).result, 1);
        QVERIFY(stallAndTimeOut(controller));

        // Every later call returns at once, sends nothing and says why,
        // also after background reconnects found the controller still silent.
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 3; ++i) {
                const TimedResult poll = timedStatus(1);
                QCOMPARE(poll.result, int(TQD_ERR_STALLED));
                QVERIFY2(poll.ms < kAtOnceMs, qPrintable(QString::number(poll.ms)));
            }
            QElapsedTimer timer;
            timer.start();
            QCOMPARE(TQD2810_Jog_Single_Axis(1, 0, 1.0f, 10.0f, 100.0f, 100.0f, 1), int(TQD_ERR_STALLED));
            QCOMPARE(TQD2810_Stop_Single_Axis(1, 0, 1), int(TQD_ERR_STALLED));
            QVERIFY2(timer.elapsed() < 2 * kAtOnceMs, qPrintable(QString::number(timer.elapsed())));
            if (round == 0) // the next attempt connects, greets and gets no answer
                QVERIFY(controller.sim.waitForOutput("connection 3 from", 4000));
        }
        QVERIFY(setStall(controller.sim, false));
        QVERIFY(!controller.sim.output().contains("request jog"));
        QVERIFY(!controller.sim.output().contains("request stop"));
    }

    void stopArrivesOnceTheControllerAnswersAgain()
    {
        OpenedController controller(1);
        QVERIFY(controller.start({QStringLiteral("--log-requests")}));
        QCOMPARE(TQD2810_Jog_Single_Axis(1, 0, 1000.0f, 5.0f, 100.0f, 100.0f, 1), int(TQD_OK));
        QVERIFY(stallAndTimeOut(controller));
        QCOMPARE(TQD2810_Stop_Single_Axis(1, 0, 1), int(TQD_ERR_STALLED));
        QVERIFY(setStall(controller.sim, false));

        // The operator keeps pressing Stop: no press waits for the
        // reconnect, and the first one after it reaches the controller.
        QElapsedTimer timer;
        timer.start();
        int result = TQD_ERR_STALLED;
        while (result == TQD_ERR_STALLED && timer.elapsed() < 5000) {
            QElapsedTimer press;
            press.start();
            result = TQD2810_Stop_Single_Axis(1, 0, 1);
            QVERIFY2(press.elapsed() < kAtOnceMs || result == TQD_OK, qPrintable(QString::number(press.elapsed())));
            if (result == TQD_ERR_STALLED)
                QTest::qWait(20);
        }
        QCOMPARE(result, int(TQD_OK));
        QVERIFY(controller.sim.waitForOutput("request stop axis=0 mode=1"));
        QVERIFY(waitForStatus(1, [](const machine_status &s) { return !(s.axis_status[0] & TQD_AXIS_RUNNING); }));
    }

    void reconnectsByItselfAfterAStall()
    {
        OpenedController controller(1);
        QVERIFY(controller.start());
        QCOMPARE(greetingsAnswered(controller.sim), 1);
        QVERIFY(stallAndTimeOut(controller));
        // At least one attempt meets the silent controller: its greeting
        // goes unanswered and it hangs up.
        QVERIFY(controller.sim.waitForOutput("connection 2 ended", 5000));
        QVERIFY(setStall(controller.sim, false));

        // No call is made until the controller has answered a new greeting.
        QTRY_COMPARE_WITH_TIMEOUT(greetingsAnswered(controller.sim), 2, 5000);
        const TimedResult poll = timedStatus(1);
        QCOMPARE(poll.result, 1);
        QVERIFY2(poll.ms < kAtOnceMs, qPrintable(QString::number(poll.ms)));
    }

    void closeStopsTheBackgroundReconnect()
    {
        OpenedController controller(1);
        QVERIFY(controller.start());
        const int threadsBefore = threadCount();
        QVERIFY(stallAndTimeOut(controller));
        QCOMPARE(threadCount(), threadsBefore + 1); // the link's reconnect worker
        // Its first attempt starts a second after the open: close while the
        // greeting waits for its answer.
        QVERIFY(controller.sim.waitForOutput("connection 2 from", 3000));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(TQD2810_Close_Device(1), int(TQD_OK));
        QVERIFY2(timer.elapsed() < 300, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(threadCount(), threadsBefore);
        QCOMPARE(timedStatus(1).result, int(TQD_ERR_NOT_OPEN));
        QVERIFY(controller.sim.waitForOutput("connection 2 ended"));
        QVERIFY(setStall(controller.sim, false));
    }

    void shortReplyDelayIsWithinBound()
    {
        OpenedController controller(1);
        QVERIFY(controller.start({QStringLiteral("--delay-ms"), QStringLiteral("30")}));
        const TimedResult poll = timedStatus(1);
        QCOMPARE(poll.result, 1);
        QVERIFY2(poll.ms >= 25, qPrintable(QString::number(poll.ms)));
    }

    void longReplyDelayTimesOut()
    {
        OpenedController controller(1);
        QVERIFY(controller.start({QStringLiteral("--delay-ms"), QStringLiteral("300")}));
        machine_status status;
        std::memset(&status, 0x77, sizeof status);
        const machine_status before = status;
        const TimedResult poll = timedStatus(1, &status);
        QCOMPARE(poll.result, int(TQD_ERR_TIMEOUT));
        QVERIFY(poll.ms < kCallBoundMs);
        QVERIFY(std::memcmp(&status, &before, sizeof status) == 0); // untouched on failure
        device_para para;
        QCOMPARE(TQD2810_Get_Device_Para(1, &para), int(TQD_ERR_STALLED));
    }

    void lateReplyNeverAnswersALaterCall()
    {
        // Answers the first get-version 250 ms late, everything else at once.
        std::atomic<int> versions{0};
        FakeController fake;
        QVERIFY(fake.start([&versions](FakeController &f, const tqd::wire::Header &h,
                                       const std::vector<uint8_t> &) {
            using tqd::wire::Op;
            if (h.op == uint16_t(Op::Hello)) {
                f.reply(h, 0, helloReply());
            } else if (h.op == uint16_t(Op::GetVersion)) {
                if (versions++ == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(250));
                version_info v{};
                v.firmware_version = 111;
                f.reply(h, 0, std::vector<uint8_t>(reinterpret_cast<uint8_t *>(&v),
                                                   reinterpret_cast<uint8_t *>(&v) + sizeof v));
            } else if (h.op == uint16_t(Op::GetPara)) {
                device_para p{};
                p.port = 4321;
                f.reply(h, 0, std::vector<uint8_t>(reinterpret_cast<uint8_t *>(&p),
                                                   reinterpret_cast<uint8_t *>(&p) + sizeof p));
            }
        }));
        QCOMPARE(TQD2810_Open_Device(2, "127.0.0.1", fake.port()), int(TQD_OK));
        version_info info;
        QCOMPARE(TQD2810_Get_Version_Info(2, &info), int(TQD_ERR_TIMEOUT));
        // The late version reply went to the dropped connection; the para
        // request, once the link is back, gets its own reply.
        device_para para;
        int rc = TQD_ERR_STALLED;
        for (int i = 0; i < 100 && rc == TQD_ERR_STALLED; ++i) {
            QTest::qWait(50);
            rc = TQD2810_Get_Device_Para(2, &para);
        }
        QCOMPARE(rc, int(TQD_OK));
        QCOMPARE(para.port, 4321);
        QCOMPARE(TQD2810_Get_Version_Info(2, &info), int(TQD_OK));
        QCOMPARE(info.firmware_version, 111u);
        QCOMPARE(TQD2810_Close_Device(2), int(TQD_OK));
    }

    void otherProtocolVersionIsRefusedAtOpen()
    {
        FakeController fake;
        QVERIFY(fake.start([](FakeController &f, const tqd::wire::Header &h, const std::vector<uint8_t> &) {
            f.reply(h, 0, {2}, 2);
        }));
        QCOMPARE(TQD2810_Open_Device(2, "127.0.0.1", fake.port()), int(TQD_ERR_VERSION));
        QCOMPARE(TQD2810_Close_Device(2), int(TQD_ERR_NOT_OPEN));
    }

    // A controller that refuses the greeting gives Open its own code, also
    // when that code is one the library uses itself.
    void refusedGreetingGivesItsCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("link lost") << int(TQD_ERR_LINK_LOST);
        QTest::newRow("connect") << int(TQD_ERR_CONNECT);
        QTest::newRow("refused") << int(TQD_ERR_REFUSED);
        QTest::newRow("not listed") << -1234;
    }
    void refusedGreetingGivesItsCode()
    {
        QFETCH(int, code);
        SimulatorProcess sim;
        QVERIFY(sim.start({QStringLiteral("--refuse"), QStringLiteral("hello=%1").arg(code)}));
        QCOMPARE(TQD2810_Open_Device(3, "127.0.0.1", sim.port()), code);
        QCOMPARE(TQD2810_Close_Device(3), int(TQD_ERR_NOT_OPEN));
    }

    void droppedConnectionIsReestablished()
    {
        OpenedController controller(1);
        QVERIFY(controller.start({QStringLiteral("--drop-after"), QStringLiteral("3")}));
        QCOMPARE(timedStatus(1).result, 1);
        QCOMPARE(timedStatus(1).result, 1); // request 3: answered, then the link drops
        QVERIFY(controller.sim.waitForOutput("drops after 3 requests"));
        const TimedResult lost = timedStatus(1);
        QCOMPARE(lost.result, int(TQD_ERR_LINK_LOST));
        QVERIFY(lost.ms < kCallBoundMs);
        // Until the background reconnect is through, calls fail at once.
        const TimedResult down = timedStatus(1);
        QCOMPARE(down.result, int(TQD_ERR_LINK_LOST));
        QVERIFY2(down.ms < kAtOnceMs, qPrintable(QString::number(down.ms)));
        QVERIFY(pollUntilStatusReturns(1, 5000));
        QVERIFY(controller.sim.waitForOutput("connection 2 from"));
    }

    void refusedOperationsGiveTheirCode()
    {
        OpenedController controller(1);
        QVERIFY(controller.start({QStringLiteral("--refuse"), QStringLiteral("jog=-9"), QStringLiteral("--refuse"),
                                  QStringLiteral("get-status=-15"), QStringLiteral("--refuse"),
                                  QStringLiteral("get-para=-1234")}));
        QCOMPARE(TQD2810_Jog_Single_Axis(1, 0, 1.0f, 10.0f, 100.0f, 100.0f, 1), -9);
        machine_status status;
        std::memset(&status, 0x33, sizeof status);
        QCOMPARE(TQD2810_Get_Machine_Status(1, &status), int(TQD_ERR_PROGRAM_RUNNING));
        QCOMPARE(static_cast<unsigned char>(status.file_name[0][0]), static_cast<unsigned char>(0x33));
        device_para para;
        QCOMPARE(TQD2810_Get_Device_Para(1, &para), -1234);
        version_info info;
        QCOMPARE(TQD2810_Get_Version_Info(1, &info), int(TQD_OK));
    }

    void controllerKilledAndRestartedUnderAnOpenId()
    {
        OpenedController controller(1);
        QVERIFY(controller.start());
        device_para para;
        QCOMPARE(TQD2810_Get_Device_Para(1, &para), int(TQD_OK));
        para.port = 7777;
        QCOMPARE(TQD2810_Set_Device_Para(1, &para), int(TQD_OK));

        controller.sim.kill();
        for (int i = 0; i < 3; ++i) {
            const TimedResult poll = timedStatus(1);
            QVERIFY(poll.result < 0);
            QVERIFY(poll.ms < kCallBoundMs);
        }
        QVERIFY(controller.sim.restart());
        QVERIFY(pollUntilStatusReturns(1, 5000));
        // The flash survived the crash.
        device_para back;
        QCOMPARE(TQD2810_Get_Device_Para(1, &back), int(TQD_OK));
        QCOMPARE(back.port, 7777);
    }

    void twoControllersStaySeparate()
    {
        OpenedController first(1);
        OpenedController second(2);
        QVERIFY(first.start({QStringLiteral("--log-requests")}));
        QVERIFY(second.start({QStringLiteral("--log-requests")}));
        QVERIFY(first.sim.port() != second.sim.port());

        QCOMPARE(TQD2810_Jog_Single_Axis(1, 0, 3.0f, 30.0f, 300.0f, 300.0f, 1), int(TQD_OK));
        QCOMPARE(TQD2810_Set_Output(2, 3, 1), int(TQD_OK));
        QVERIFY(waitForStatus(1, [](const machine_status &s) {
            return !(s.axis_status[0] & TQD_AXIS_RUNNING) && qAbs(s.real_pos[0] - 3.0f) < 1e-3f;
        }));
        machine_status other;
        QCOMPARE(TQD2810_Get_Machine_Status(2, &other), 1);
        QCOMPARE(other.real_pos[0], 0.0f);
        QVERIFY(first.sim.waitForOutput("request jog axis=0 position=3"));
        QVERIFY(second.sim.waitForOutput("request set-output output=3 level=1"));
        QVERIFY(!first.sim.output().contains("request set-output"));
        QVERIFY(!second.sim.output().contains("request jog"));

        QCOMPARE(TQD2810_Close_Device(1), int(TQD_OK));
        QCOMPARE(TQD2810_Get_Machine_Status(2, &other), 1);
    }

    // Calls from several threads on one id: the controller below answers
    // nothing until all three requests are in, then answers as the row
    // says. A link that waited for each reply before sending the next
    // request would never have them out together.
    void requestsGoOutTogether_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("expected"); // every call's result, TQD_OK: each read its own record
        QTest::newRow("answered in reverse order") << "reverse" << int(TQD_OK);
        QTest::newRow("connection closed") << "hang up" << int(TQD_ERR_LINK_LOST);
        QTest::newRow("a reply for another operation") << "wrong op" << int(TQD_ERR_PROTOCOL);
    }
    void requestsGoOutTogether()
    {
        QFETCH(QString, answer);
        QFETCH(int, expected);
        using tqd::wire::Op;
        std::vector<tqd::wire::Header> waiting; // touched by the fake's thread only
        FakeController fake;
        QVERIFY(fake.start([&waiting, answer](FakeController &f, const tqd::wire::Header &h,
                                              const std::vector<uint8_t> &) {
            if (h.op == uint16_t(Op::Hello)) {
                f.reply(h, 0, helloReply());
                return;
            }
            waiting.push_back(h);
            if (waiting.size() < 3)
                return;
            if (answer == QLatin1String("hang up")) {
                f.hangUp();
                return;
            }
            if (answer == QLatin1String("wrong op")) {
                tqd::wire::Header other = waiting.front();
                other.op = uint16_t(other.op == uint16_t(Op::GetStatus) ? Op::GetVersion : Op::GetStatus);
                f.reply(other, 0, {});
                return;
            }
            for (auto request = waiting.rbegin(); request != waiting.rend(); ++request) {
                std::vector<uint8_t> bytes;
                if (request->op == uint16_t(Op::GetVersion)) {
                    version_info v{};
                    v.firmware_version = 111;
                    bytes.assign(reinterpret_cast<uint8_t *>(&v), reinterpret_cast<uint8_t *>(&v) + sizeof v);
                } else if (request->op == uint16_t(Op::GetPara)) {
                    device_para p{};
                    p.port = 4321;
                    bytes.assign(reinterpret_cast<uint8_t *>(&p), reinterpret_cast<uint8_t *>(&p) + sizeof p);
                } else {
                    machine_status m{};
                    m.limit_p_status = 5;
                    bytes.assign(reinterpret_cast<uint8_t *>(&m), reinterpret_cast<uint8_t *>(&m) + sizeof m);
                }
                f.reply(*request, 0, bytes);
            }
        }));
        QCOMPARE(TQD2810_Open_Device(2, "127.0.0.1", fake.port()), int(TQD_OK));

        std::atomic<int> ready{0};
        const auto together = [&ready] {
            ++ready;
            while (ready.load() < 3)
                std::this_thread::yield();
        };
        version_info info{};
        device_para para{};
        machine_status status{};
        int versionRc = 1, paraRc = 1, statusRc = 0;
        std::thread a([&] { together(); versionRc = TQD2810_Get_Version_Info(2, &info); });
        std::thread b([&] { together(); paraRc = TQD2810_Get_Device_Para(2, &para); });
        std::thread c([&] { together(); statusRc = TQD2810_Get_Machine_Status(2, &status); });
        a.join();
        b.join();
        c.join();
        QCOMPARE(versionRc, expected);
        QCOMPARE(paraRc, expected);
        QCOMPARE(statusRc, expected == TQD_OK ? 1 : expected);
        if (expected == TQD_OK) {
            QCOMPARE(info.firmware_version, 111u);
            QCOMPARE(para.port, 4321);
            QCOMPARE(int(status.limit_p_status), 5);
        } else {
            // The link went down with all three: a later call fails at once.
            QCOMPARE(TQD2810_Get_Version_Info(2, &info), int(TQD_ERR_LINK_LOST));
        }
        QCOMPARE(TQD2810_Close_Device(2), int(TQD_OK));
    }

    void aCallThatGivesUpBehindALongerOneLeavesTheLinkUp()
    {
        // A download answered after 250 ms (within its own bound), the
        // status at once, but only after the download: the status call,
        // bounded at 100 ms, gives up; the download's older request still
        // has time, so the controller has not stopped answering.
        std::atomic<bool> downloading{false};
        FakeController fake;
        QVERIFY(fake.start([&downloading](FakeController &f, const tqd::wire::Header &h,
                                          const std::vector<uint8_t> &) {
            using tqd::wire::Op;
            if (h.op == uint16_t(Op::Download)) {
                downloading = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                f.reply(h, 0, {});
            } else if (h.op == uint16_t(Op::GetStatus)) {
                machine_status m{};
                f.reply(h, 0, std::vector<uint8_t>(reinterpret_cast<uint8_t *>(&m),
                                                   reinterpret_cast<uint8_t *>(&m) + sizeof m));
            } else {
                f.reply(h, 0, helloReply());
            }
        }));
        QCOMPARE(TQD2810_Open_Device(2, "127.0.0.1", fake.port()), int(TQD_OK));
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("Prog1")));
        QFile file(QFile::decodeName(path));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(64, 'x')) == 64);
        file.close();

        int downloadRc = 1;
        std::thread download([&] { downloadRc = TQD2810_Download_File(2, path.constData(), TQD_FILE_PROGRAM); });
        QVERIFY(QTest::qWaitFor([&] { return downloading.load(); }, 2000));
        QCOMPARE(timedStatus(2).result, int(TQD_ERR_TIMEOUT));
        download.join();
        QCOMPARE(downloadRc, int(TQD_OK));
        // The status reply that came late answers nothing; the next call
        // gets its own at once.
        QCOMPARE(timedStatus(2).result, 1);
        QCOMPARE(TQD2810_Close_Device(2), int(TQD_OK));
    }

    void callsFromSeveralThreadsOnOneId()
    {
        OpenedController controller(1);
        QVERIFY(controller.start());
        std::atomic<int> failures{0};
        const auto poller = [&failures] {
            for (int i = 0; i < 200; ++i) {
                machine_status s;
                if (TQD2810_Get_Machine_Status(1, &s) != 1)
                    ++failures;
            }
        };
        const auto switcher = [&failures] {
            for (int i = 0; i < 200; ++i)
                if (TQD2810_Set_Output(1, i % 4, i % 2) != TQD_OK)
                    ++failures;
        };
        std::thread a(poller), b(poller), c(switcher);
        a.join();
        b.join();
        c.join();
        QCOMPARE(failures.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLibraryLink)
#include "tst_link.moc"
