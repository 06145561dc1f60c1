// The controller object against the simulator: the process-wide id list,
// its trace lines, forwarding, and the polling pass.
#include "simulatorprocess.h"
#include "tqd2810.h"
#include "tracecapture.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QThread>
#include <QtTest>

#include <map>
#include <memory>
#include <vector>

namespace {
const QString source = QStringLiteral("tqd2810.cpp");

} // namespace

class TestControllerObject : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void statusRecordTypeIsRegistered();
    void openAndCloseFollowTheList();
    void refusedOpenChangesNothing();
    void refusedCloseKeepsTheId();
    void constructionKeepsTheList();
    void destructionReportsOpenControllersAndClosesNone();
    void forwardingReachesTheController();
    void pollingPassPublishesEveryOpenController();
    void resultsReachOnlyTheReceiversOfTheirId();

private:
    SimulatorProcess simulator;
    QByteArray port() const { return QByteArray::number(simulator.port()); }
    // Size of the simulator's output once the ends of earlier connections
    // have been reported.
    int settledOutputSize()
    {
        simulator.waitForOutput("\x01", 300);
        return simulator.output().size();
    }
    int open(TQD2810 &controller, int id) { return controller.open(id, "127.0.0.1", simulator.port()); }
};

void TestControllerObject::initTestCase()
{
    QVERIFY2(simulator.start({QStringLiteral("--log-requests")}), simulator.output().constData());
}

void TestControllerObject::cleanup()
{
    // The id list outlives every controller object: each test leaves it
    // empty, reopening what the library forgot behind the object's back.
    TQD2810 controller;
    for (int id : TQD2810::deviceIdList()) {
        if (controller.close(id) != 0 && TQD2810_Open_Device(id, "127.0.0.1", simulator.port()) == 0)
            controller.close(id);
    }
    for (int id = 0; id < 8; ++id)
        TQD2810_Close_Device(id);
}

void TestControllerObject::statusRecordTypeIsRegistered()
{
    TQD2810 controller;
    const int type = QMetaType::type("struct machine_status");
    QVERIFY(type != QMetaType::UnknownType);
    QCOMPARE(QMetaType::type("machine_status"), type);
    QCOMPARE(QMetaType::sizeOf(type), 660);
    QCOMPARE(QMetaObject::normalizedType("struct machine_status"), QByteArray("machine_status"));

    // The polling pass's signal carries the record by its registered name.
    const QMetaObject *meta = controller.metaObject();
    QVERIFY(meta->indexOfSignal("machinePara(int,machine_status)") >= 0);
    QVERIFY(meta->indexOfSlot("run()") >= 0);
}

void TestControllerObject::openAndCloseFollowTheList()
{
    TQD2810 controller;
    TraceCapture trace;
    QCOMPARE(open(controller, 0), 0);
    QCOMPARE(open(controller, 1), 0);
    QCOMPARE(TQD2810::deviceIdList(), (QList<int>{0, 1}));
    QCOMPARE(trace.texts(source, QStringLiteral("open")), (QStringList{"1", "2"}));

    QCOMPARE(controller.close(0), 0);
    QCOMPARE(TQD2810::deviceIdList(), QList<int>{1});
    QCOMPARE(open(controller, 0), 0);
    QCOMPARE(TQD2810::deviceIdList(), (QList<int>{1, 0}));
    QCOMPARE(trace.texts(source, QStringLiteral("open")), (QStringList{"1", "2", "2"}));
    QCOMPARE(trace.texts(source, QStringLiteral("close")), QStringList());
}

void TestControllerObject::refusedOpenChangesNothing()
{
    TQD2810 controller;
    QCOMPARE(open(controller, 0), 0);
    TraceCapture trace;
    QVERIFY(controller.open(1, "127.0.0.1", closedLoopbackPort()) != 0);
    QVERIFY(open(controller, 0) != 0);  // id 0 is open already
    QVERIFY(controller.open(2, "not an address", simulator.port()) != 0);
    QCOMPARE(TQD2810::deviceIdList(), QList<int>{0});
    QVERIFY(trace.texts(source, QStringLiteral("open")).isEmpty());
}

void TestControllerObject::refusedCloseKeepsTheId()
{
    TQD2810 controller;
    QCOMPARE(open(controller, 1), 0);
    QCOMPARE(controller.close(1), 0);
    QCOMPARE(open(controller, 1), 0);
    QVERIFY(controller.close(5) != 0);  // never opened
    QCOMPARE(TQD2810::deviceIdList(), QList<int>{1});
    // The library forgot the id behind the object's back: the close is
    // refused and the id stays listed.
    QCOMPARE(TQD2810_Close_Device(1), 0);
    QVERIFY(controller.close(1) != 0);
    QCOMPARE(TQD2810::deviceIdList(), QList<int>{1});
}

void TestControllerObject::constructionKeepsTheList()
{
    TQD2810 first;
    QCOMPARE(open(first, 0), 0);
    // A second instance must not forget the controllers open already.
    TQD2810 second;
    QCOMPARE(TQD2810::deviceIdList(), QList<int>{0});
    // Every instance works on the same list.
    QCOMPARE(open(second, 1), 0);
    QCOMPARE(first.close(1), 0);
    QCOMPARE(second.close(0), 0);
    QVERIFY(TQD2810::deviceIdList().isEmpty());
}

void TestControllerObject::destructionReportsOpenControllersAndClosesNone()
{
    const int outputBefore = settledOutputSize();
    auto *controller = new TQD2810;
    QCOMPARE(open(*controller, 0), 0);
    QCOMPARE(open(*controller, 1), 0);
    TraceCapture trace;
    delete controller;
    QCOMPARE(trace.texts(source, QStringLiteral("~TQD2810")), QStringList{"2"});

    // Both controllers are still open in the library, and the simulator saw
    // no connection end.
    machine_status record{};
    QVERIFY(TQD2810_Get_Machine_Status(0, &record) > 0);
    QVERIFY(TQD2810_Get_Machine_Status(1, &record) > 0);
    QCOMPARE(TQD2810_Open_Device(1, "127.0.0.1", simulator.port()), int(TQD_ERR_ALREADY_OPEN));
    simulator.waitForOutput("\x01", 300);
    const QString output = QString::fromLatin1(simulator.output().mid(outputBefore));
    auto connections = QRegularExpression(QStringLiteral("connection (\\d+) from")).globalMatch(output);
    int opened = 0;
    while (connections.hasNext()) {
        const QString number = connections.next().captured(1);
        QVERIFY2(!output.contains(QStringLiteral("connection %1 ended").arg(number)), qPrintable(output));
        ++opened;
    }
    QCOMPARE(opened, 2);
}

void TestControllerObject::forwardingReachesTheController()
{
    TQD2810 controller;
    QCOMPARE(open(controller, 0), 0);
    const int before = simulator.requestLines().size();
    controller.Set_Output(0, 2, 1);
    controller.Jog_Single_Axis(0, 1, 12.5f, 20, 200, 200, 1);
    device_para para{};
    QCOMPARE(controller.Get_Device_Para(0, &para), 0);
    QVERIFY(simulator.waitForOutput("request get-para"));
    QCOMPARE(simulator.requestLines().mid(before),
             (QList<QByteArray>{"set-output output=2 level=1",
                                "jog axis=1 position=12.5 speed=20 acc=200 dec=200 mode=1", "get-para"}));
}

void TestControllerObject::pollingPassPublishesEveryOpenController()
{
    auto *controller = new TQD2810;
    QCOMPARE(open(*controller, 0), 0);
    QCOMPARE(open(*controller, 1), 0);
    QThread thread;
    controller->moveToThread(&thread);
    connect(&thread, &QThread::started, controller, &TQD2810::run);

    // Records cross into this thread queued, as they would to the tab host.
    QList<int> ids;
    QList<float> positions;
    connect(controller, &TQD2810::machinePara, this, [&](int id, machine_status record) {
        ids << id;
        positions << record.real_pos[0];
    });

    TQD2810::runFlag.storeRelease(1);
    thread.start();
    QTRY_VERIFY(ids.size() >= 6);
    QCOMPARE(QSet<int>(ids.begin(), ids.end()), (QSet<int>{0, 1}));

    TQD2810::runFlag.storeRelease(0);
    thread.quit();
    QVERIFY(thread.wait(5000));
    delete controller;
}

void TestControllerObject::resultsReachOnlyTheReceiversOfTheirId()
{
    TQD2810 controller;
    QCOMPARE(open(controller, 1), 0);
    QCOMPARE(open(controller, 2), 0);
    // Taken on this thread, as the main window takes them.
    QObject stopListener;
    QList<std::pair<int, quint64>> stops;
    connect(&controller, &TQD2810::stopDone, &stopListener,
            [&stops](int id, LinkCommand command, int) { stops.append({id, command.ticket}); });

    // Tickets each receiver got; `gone` withdraws before anything is sent,
    // `late` withdraws and goes while its result waits in the queue.
    QObject one, two, gone;
    auto late = std::make_unique<QObject>();
    const QObject *const lateKey = late.get();
    std::map<const QObject *, QList<quint64>> got;
    // Withdrawn however the test ends: a receiver left registered would
    // outlive its object.
    struct Registrations {
        std::vector<std::pair<int, QObject *>> list;
        ~Registrations()
        {
            for (const auto &[id, receiver] : list)
                TQD2810::removeResultReceiver(id, receiver);
        }
    } registrations;
    for (auto [id, receiver] : {std::pair<int, QObject *>{1, &one}, {2, &two}, {1, &gone}, {2, late.get()}}) {
        TQD2810::addResultReceiver(id, receiver, [&got, receiver, id = id](int resultId, const LinkCommand &command, int) {
            QCOMPARE(resultId, id);
            got[receiver] << command.ticket;
        });
        registrations.list.emplace_back(id, receiver);
    }
    TQD2810::removeResultReceiver(1, &gone);

    const quint64 stop = controller.send(1, LinkCommand::stop(0, 0));
    const quint64 output = controller.send(2, LinkCommand::setOutput(1, 1));
    QTRY_COMPARE(got[&one], QList<quint64>{stop});
    QTRY_COMPARE(got[&two], QList<quint64>{output});
    QTRY_COMPARE(got[lateKey], QList<quint64>{output});
    QVERIFY(got[&gone].isEmpty());

    // A result queued to a receiver that goes before it runs is dropped.
    const quint64 second = controller.send(2, LinkCommand::setOutput(1, 0));
    while (TQD2810::commandsPending(2) > 0)
        QThread::msleep(5);
    QThread::msleep(50);
    TQD2810::removeResultReceiver(2, late.get());
    late.reset();
    QTRY_COMPARE(got[&two], (QList<quint64>{output, second}));
    QCOMPARE(got[lateKey], QList<quint64>{output});
    QCOMPARE(got[&one], QList<quint64>{stop});

    // Only the stop goes out to every listener as well.
    QCOMPARE(stops, (QList<std::pair<int, quint64>>{{1, stop}}));
}

QTEST_MAIN(TestControllerObject)
#include "tst_controllerobject.moc"
