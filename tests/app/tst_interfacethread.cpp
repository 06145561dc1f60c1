// The real main window against simulators that answer late or not at all:
// the views show what the polling pass delivers, a controller that falls
// silent holds up no other, Stop All reaches every answering controller
// while one is silent, and the window closes cleanly while a download waits
// on a controller.
#include "closecontrollers.h"
#include "connectdevice.h"
#include "mainwindow.h"
#include "largestfirmware.h"
#include "simulatorprocess.h"
#include "tqd2810.h"
#include "tqd2810view.h"

#include <QDockWidget>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

namespace {

constexpr int Slow = 10000;

class Workbench {
public:
    Workbench() { window->show(); }
    ~Workbench()
    {
        delete window;
        closeOpenControllers();
    }

    // Connects the window to `sim`, once for each of `times`; true when
    // every connect made its tree item.
    bool connectTo(const SimulatorProcess &sim, int times = 1)
    {
        auto *top = tree()->topLevelItem(0);
        const int listed = top->childCount();
        for (int i = 0; i < times; ++i) {
            CONNECT_DEVICE request;
            request.deviceType = DEVICE_TYPE_TQD2810;
            setIpText(request.ip, sim.host());
            request.port = sim.port();
            window->slotOfCreateNewDeviceConnect(request);
        }
        return QTest::qWaitFor([&] { return top->childCount() == listed + times; }, Slow);
    }
    QTreeWidget *tree() const { return window->findChild<QTreeWidget *>(QStringLiteral("Controller")); }
    // Opens the tab of controller `id` (the id-th connected) as a double
    // click would; the first tab opened stays in front.
    TQD2810View *openTab(int id)
    {
        emit tree()->itemDoubleClicked(tree()->topLevelItem(0)->child(id), 0);
        return window->findChild<TQD2810View *>(QStringLiteral("TQD2810-%1").arg(id));
    }
    QStringList log() const
    {
        auto *text = window->findChild<QDockWidget *>(QStringLiteral("debugMessageDock"))->findChild<QTextEdit *>();
        QStringList lines;
        for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next())
            if (!block.text().isEmpty())
                lines << block.text().mid(QStringLiteral("[hh:mm:ss]: ").size());
        return lines;
    }

    QPointer<MainWindow> window = new MainWindow;
};

// X of the record a view was given last (a view out of sight keeps it until
// it is shown).
float shownPosition(const TQD2810View *view)
{
    const auto record = view->recentStatus(Slow);
    return record ? record->real_pos[0] : -1;
}

// Requests of one kind the simulator has answered so far ("get-status").
int requestCount(SimulatorProcess &sim, const QString &operation)
{
    const int from = sim.output().size();
    sim.sendLine("counters");
    const QRegularExpression line(QStringLiteral("requests [^\n]*\n"));
    QRegularExpressionMatch match;
    if (!QTest::qWaitFor([&] { return (match = line.match(QString::fromLatin1(sim.output().mid(from)))).hasMatch(); },
                         Slow))
        return -1;
    const QRegularExpression count(QRegularExpression::escape(operation) + QStringLiteral("=(\\d+)"));
    const QRegularExpressionMatch found = count.match(match.captured(0));
    return found.hasMatch() ? found.captured(1).toInt() : 0;
}

// Stops the simulator process for the scope: it neither reads nor answers,
// as a frozen controller would; the kernel still takes what is sent.
class Frozen {
public:
    explicit Frozen(const SimulatorProcess &sim) : pid(pid_t(sim.pid())) { ::kill(pid, SIGSTOP); }
    ~Frozen() { ::kill(pid, SIGCONT); }

private:
    pid_t pid;
};

} // namespace

class TestInterfaceThread : public QObject {
    Q_OBJECT
private slots:
    void init() { TQD2810View::firmwareFileDialog = nativeDialog; }
    void initTestCase()
    {
        nativeDialog = TQD2810View::firmwareFileDialog;
        // The operator agrees to every update these tests start.
        TQD2810View::askFirmwareUpdate = [](QWidget *, const QString &, const QString &) { return true; };
        QVERIFY(files.isValid());
    }

    void viewsShowWhatThePassPolled();
    void silentControllerLeavesOthersLive();
    void downloadToAFrozenControllerHoldsOnlyItsLink();
    void stopAllReachesTheAnsweringWhileOneIsSilent();
    void windowClosesWhileADownloadWaits();

private:
    // Starts a firmware download of the largest image from `view` right
    // after a record of its controller came, so that the download (not a
    // poll) is the call that finds the controller frozen.
    bool startDownloadAfterARecord(TQD2810View *view, const std::function<void()> &freeze)
    {
        const QString image = largestFirmwareImage(files.path());
        if (image.isEmpty())
            return false;
        TQD2810View::firmwareFileDialog = [image](QWidget *, const QString &, const QString &) { return image; };
        QSignalSpy records(view, &TQD2810View::status);
        if (!records.wait(Slow))
            return false;
        freeze();
        view->findChild<QPushButton *>(QStringLiteral("pbUpdate"))->click();
        return true;
    }

    decltype(TQD2810View::firmwareFileDialog) nativeDialog;
    QTemporaryDir files;
};

void TestInterfaceThread::viewsShowWhatThePassPolled()
{
    SimulatorProcess sim;
    QVERIFY(sim.start());
    Workbench bench;
    QVERIFY(bench.connectTo(sim));
    TQD2810View *view = bench.openTab(0);
    QVERIFY(view);
    QSignalSpy shown(view, &TQD2810View::status);
    QVERIFY(shown.wait(Slow));

    const int before = requestCount(sim, "get-status");
    shown.clear();
    QElapsedTimer window;
    window.start();
    QTest::qWait(2000);
    const int polled = requestCount(sim, "get-status") - before;
    const int periods = int(window.elapsed() / TQD2810::PollPeriodMs);
    // One status request per period for the controller and its open view,
    // not one for each; and every record the view showed is one of them.
    QVERIFY2(polled <= periods + 2 && polled >= periods / 2,
             qPrintable(QString("%1 requests in %2 periods").arg(polled).arg(periods)));
    QVERIFY2(shown.count() <= polled + 1 && shown.count() >= polled - 2,
             qPrintable(QString("%1 shown, %2 polled").arg(shown.count()).arg(polled)));
    for (const QList<QVariant> &summary : qAsConst(shown))
        QCOMPARE(summary.at(1).toInt(), 1);
}

void TestInterfaceThread::silentControllerLeavesOthersLive()
{
    SimulatorProcess silent, live;
    QVERIFY(silent.start());
    QVERIFY(live.start());
    Workbench bench;
    QVERIFY(bench.connectTo(silent));
    QVERIFY(bench.connectTo(live));
    TQD2810View *silentView = bench.openTab(0);
    TQD2810View *liveView = bench.openTab(1);
    QVERIFY(silentView && liveView);
    QCOMPARE(TQD2810_Jog_Single_Axis(1, 0, 99999.0f, 20.0f, 200.0f, 200.0f, 1), 0);

    silent.sendLine("stall on");
    QTRY_VERIFY_WITH_TIMEOUT(silentView->isLinkLost(), Slow);
    QVERIFY(!liveView->isLinkLost());
    // The other controller's records keep coming, moving, its link never
    // counted lost.
    QSignalSpy records(liveView, &TQD2810View::status);
    QSet<float> positions;
    connect(liveView, &TQD2810View::status, liveView, [&] { positions << shownPosition(liveView); });
    QTRY_VERIFY_WITH_TIMEOUT(records.count() >= 5, Slow);
    QVERIFY(!liveView->isLinkLost());
    QVERIFY2(positions.size() >= 3, qPrintable(QString::number(positions.size())));
    for (const QList<QVariant> &summary : qAsConst(records))
        QCOMPARE(summary.at(1).toInt(), 1);

    silent.sendLine("stall off");
    QTRY_VERIFY_WITH_TIMEOUT(!silentView->isLinkLost(), Slow);
    QCOMPARE(TQD2810_Stop_Single_Axis(1, 0, 1), 0);
}

void TestInterfaceThread::downloadToAFrozenControllerHoldsOnlyItsLink()
{
    SimulatorProcess frozenSim, live;
    QVERIFY(frozenSim.start());
    QVERIFY(live.start());
    Workbench bench;
    QVERIFY(bench.connectTo(frozenSim));
    QVERIFY(bench.connectTo(live));
    TQD2810View *downloading = bench.openTab(0);
    TQD2810View *liveView = bench.openTab(1);
    QVERIFY(downloading && liveView);
    QCOMPARE(TQD2810_Jog_Single_Axis(1, 0, 99999.0f, 20.0f, 200.0f, 200.0f, 1), 0);

    // What the other view shows until the download's result comes.
    QSet<float> positions;
    bool answered = false;
    bool liveLost = false;
    connect(liveView, &TQD2810View::status, liveView, [&] {
        if (!answered)
            positions << shownPosition(liveView);
        liveLost = liveLost || liveView->isLinkLost();
    });
    QStringList messages;
    connect(downloading, &TQD2810View::debugMessage, [&](const QString &text) {
        if (text.startsWith("Controller TQD2810-0: link ")) // the frozen link's own lines
            return;
        messages << text;
        answered = messages.size() > 1;
    });
    bool loopTurned = false;

    std::unique_ptr<Frozen> frozen;
    QVERIFY2(startDownloadAfterARecord(downloading, [&] { frozen = std::make_unique<Frozen>(frozenSim); }),
             "no firmware image, or no record");
    QTimer::singleShot(0, [&] { loopTurned = !answered; });
    QCOMPARE(messages, QStringList{"Controller: 0 Start Download File"});
    // The view says what it sends while it waits.
    auto *busyRow = downloading->findChild<QWidget *>(QStringLiteral("busyRow"));
    QVERIFY(busyRow->isVisibleTo(downloading));
    const QString busy = downloading->findChild<QLabel *>(QStringLiteral("lbBusy"))->text();
    QVERIFY2(busy.startsWith(QString("Downloading largest.bin (%1), ")
                                 .arg(QLocale().formattedDataSize(TQD_MAX_FIRMWARE_BYTES))),
             qPrintable(busy));

    // The library gives up on the frozen controller after its bound.
    QTRY_VERIFY_WITH_TIMEOUT(answered, Slow);
    QCOMPARE(messages.last(), QString::fromUtf8("Controller: 0 Update Fail, Err Code\xef\xbc\x9a%1").arg(TQD_ERR_TIMEOUT));
    QVERIFY(!busyRow->isVisibleTo(downloading));
    QVERIFY(loopTurned);
    // Meanwhile the other controller's fields went on changing.
    QVERIFY2(positions.size() >= 3, qPrintable(QString::number(positions.size())));
    QVERIFY(!liveLost);

    frozen.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!downloading->isLinkLost(), Slow);
    QCOMPARE(TQD2810_Stop_Single_Axis(1, 0, 1), 0);
}

void TestInterfaceThread::stopAllReachesTheAnsweringWhileOneIsSilent()
{
    SimulatorProcess silent, answering;
    QVERIFY(silent.start());
    QVERIFY(answering.start({"--log-requests"}));
    Workbench bench;
    QVERIFY(bench.connectTo(silent)); // id 0, first in Stop All's order
    QVERIFY(bench.connectTo(answering, 7));
    TQD2810View *silentView = bench.openTab(0);
    QVERIFY(silentView);
    for (int id = 1; id < 8; ++id)
        QCOMPARE(TQD2810_Jog_Single_Axis(id, id % 3, 99999.0f, 20.0f, 200.0f, 200.0f, 1), 0);
    const int requestsBefore = answering.requestLines().size();
    const int logBefore = bench.log().size();

    // Right after a record, so that a stop (not a poll) meets the silence.
    QSignalSpy records(silentView, &TQD2810View::status);
    QVERIFY(records.wait(Slow));
    const int outputBefore = silent.output().size();
    silent.sendLine("stall on");
    QVERIFY(silent.waitForOutput("stall on: ", Slow, outputBefore));
    bench.window->stopAllControllers();

    // Stop All's own lines (the silent tab adds its owed stops and its link).
    const auto stopAllLines = [&] { return bench.log().mid(logBefore).filter(QRegularExpression("^Stop All: ")); };
    QTRY_COMPARE_WITH_TIMEOUT(stopAllLines().size(), 8, Slow);
    QStringList lines = stopAllLines();
    // The silent controller is first in Stop All's order and fails only
    // once its call's bound has passed; an answering controller's line
    // comes first (stopping one controller after the other, the silent
    // one's would). How many come before it depends on the machine's
    // speed (an instrumented build is slow), not on the design.
    QVERIFY2(!lines.first().startsWith(QLatin1String("Stop All: TQD2810-0:")), qPrintable(lines.first()));
    // Its four stops went out together: the program's met the silence as
    // the first one sent (timed out) or behind another one (link stalled).
    const QStringList silentLines{
        QString("Stop All: TQD2810-0: stop failed, Stop_Auto_Run returned %1").arg(int(TQD_ERR_TIMEOUT)),
        QString("Stop All: TQD2810-0: stop failed, Stop_Auto_Run returned %1").arg(int(TQD_ERR_STALLED))};
    const QStringList silentLine = lines.filter(QRegularExpression("^Stop All: TQD2810-0:"));
    QCOMPARE(silentLine.size(), 1);
    QVERIFY2(silentLines.contains(silentLine.first()), qPrintable(silentLine.first()));
    lines.removeAll(silentLine.first());
    for (const QString &line : lines)
        QVERIFY2(line.endsWith(": axes, interpolated move and program stopped"), qPrintable(line));
    // Each answering controller got its program stop, and each axis stop
    // twice: once with it, once after it was confirmed.
    // (The simulator's log lines may still be on their way.)
    const auto sent = [&](const QByteArray &request) {
        return answering.requestLines().mid(requestsBefore).count(request);
    };
    QTRY_COMPARE(sent("stop-auto"), 7);
    for (int axis = 0; axis < 3; ++axis)
        QTRY_COMPARE(sent("stop axis=" + QByteArray::number(axis) + " mode=1"), 2 * 7);
}

void TestInterfaceThread::windowClosesWhileADownloadWaits()
{
    SimulatorProcess sim;
    QVERIFY(sim.start());
    auto bench = std::make_unique<Workbench>();
    QVERIFY(bench->connectTo(sim));
    TQD2810View *view = bench->openTab(0);
    QVERIFY(view);
    std::unique_ptr<Frozen> frozen;
    QVERIFY(startDownloadAfterARecord(view, [&] { frozen = std::make_unique<Frozen>(sim); }));
    QVERIFY(view->findChild<QWidget *>(QStringLiteral("busyRow"))->isVisible());

    // The window goes while its pass runs and the download waits on the
    // frozen controller: the download ends within the library's bound, its
    // result goes with the window, nothing is left running.
    QPointer<TQD2810View> gone = view;
    QElapsedTimer closing;
    closing.start();
    bench.reset();
    // Not a speed goal: a window that waited on anything but the bounded
    // call under way would not be gone within many times that bound.
    QVERIFY2(closing.elapsed() < Slow, qPrintable(QString::number(closing.elapsed())));
    QVERIFY(gone.isNull());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(TQD2810::deviceIdList().isEmpty());
    frozen.reset();
}

QTEST_MAIN(TestInterfaceThread)
#include "tst_interfacethread.moc"
