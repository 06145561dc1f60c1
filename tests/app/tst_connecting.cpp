// Connecting and disconnecting controllers end to end: the real main window,
// driven through its dialog, tree, menu and tabs, against the simulator.
#include "closecontrollers.h"
#include "connectdevice.h"
#include "mainwindow.h"
#include "mytablewidget.h"
#include "tqd2810view.h"
#include "simulatorprocess.h"
#include "tqd2810.h"
#include "tqd2810library.h"
#include "tracecapture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDockWidget>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {
const QString mainWindowSource = QStringLiteral("mainwindow.cpp");

// The main window as an operator sees it.
class Workbench {
public:
    Workbench()
    {
        window->show();
        QApplication::setActiveWindow(window);
    }
    ~Workbench() { delete window; }

    // Fills the connect dialog and confirms it, and waits until the
    // connect has finished: every connect, made or refused, prints one line.
    void connectTo(quint16 port, const QString &address = QStringLiteral("127.0.0.1"))
    {
        const int before = connectLines();
        confirmConnect(port, address);
        QTRY_COMPARE_WITH_TIMEOUT(connectLines(), before + 1, 5000);
    }
    // Fills the connect dialog and confirms it; the open goes on meanwhile.
    void confirmConnect(quint16 port, const QString &address = QStringLiteral("127.0.0.1"))
    {
        window->findChild<QAction *>(QStringLiteral("actionOpenDevice"))->trigger();
        ConnectDevice *dialog = connectDialog();
        QVERIFY(dialog && dialog->isVisible());
        dialog->findChild<QLineEdit *>(QStringLiteral("leAddr"))->setText(address);
        dialog->findChild<QLineEdit *>(QStringLiteral("lePort"))->setText(QString::number(port));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pbConfirm")), Qt::LeftButton);
    }
    int connectLines() const
    {
        return log().filter(QRegularExpression(QStringLiteral("^Connect (Success|Fail), "))).size();
    }
    static ConnectDevice *connectDialog()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<ConnectDevice *>(widget))
                return dialog;
        return nullptr;
    }

    QTreeWidget *tree() const { return window->findChild<QTreeWidget *>(QStringLiteral("Controller")); }
    QTreeWidgetItem *topItem() const { return tree()->topLevelItem(0); }
    QTreeWidgetItem *controllerItem(int index) const { return topItem()->child(index); }
    QStringList controllerItems() const
    {
        QStringList texts;
        for (int i = 0; i < topItem()->childCount(); ++i)
            texts << topItem()->child(i)->text(0);
        return texts;
    }
    void doubleClick(QTreeWidgetItem *item) const
    {
        tree()->scrollToItem(item);
        const QPoint centre = tree()->visualItemRect(item).center();
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    }
    // "CloseConnect" with `item` (or nothing) current.
    void closeConnect(QTreeWidgetItem *item) const
    {
        tree()->setCurrentItem(item);
        window->findChild<QAction *>(QStringLiteral("actionCloseDevice"))->trigger();
    }
    // "CloseConnect" on a controller's item, and the wait until the close,
    // which runs off the window's thread, has finished and said so.
    void closeConnectAndWait(QTreeWidgetItem *item) const
    {
        const int closes = log().count(QStringLiteral("Close Success"));
        closeConnect(item);
        QTRY_COMPARE_WITH_TIMEOUT(log().count(QStringLiteral("Close Success")), closes + 1, 5000);
    }

    QTextEdit *printView() const
    {
        return window->findChild<QDockWidget *>(QStringLiteral("debugMessageDock"))->findChild<QTextEdit *>();
    }
    // The colour of the print dock's last line.
    QColor lastLogColour() const
    {
        return printView()->document()->lastBlock().begin().fragment().charFormat().foreground().color();
    }
    // The print dock's lines without their time stamps.
    QStringList log() const
    {
        const QString text = printView()->toPlainText();
        QStringList lines;
        if (text.isEmpty())
            return lines;
        for (const QString &line : text.split(QLatin1Char('\n')))
            lines << line.mid(QStringLiteral("[hh:mm:ss]: ").size());
        return lines;
    }

    QTabWidget *tabs() const { return window->centralWidget()->findChild<QTabWidget *>(); }
    QStringList tabTitles() const
    {
        QStringList titles;
        for (int i = 0; i < tabs()->count(); ++i)
            titles << tabs()->tabText(i);
        return titles;
    }

    // The status dock's link word for a device, empty while it has no row.
    QString linkWord(const QString &device) const
    {
        auto *table = window->findChild<QDockWidget *>(QStringLiteral("statusViewDock"))->findChild<QTableView *>();
        QAbstractItemModel *model = table->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == device)
                return model->index(row, 1).data().toString();
        return QString();
    }

    QPointer<MainWindow> window = new MainWindow;
};

QString connectLine(int id, quint16 port)
{
    return QStringLiteral("Connect Success, Code：%1 Controller-IP：127.0.0.1  Port：%2").arg(id).arg(port);
}
} // namespace

class TestConnecting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void idsAreChosenAndGivenOutAgain();
    void refusedConnectSaysSoInRed();
    void silentControllerDoesNotHoldTheWindow();
    void secondConfirmWhileOpeningGetsAnotherId();
    void windowGoesWhileOpening();
    void fifteenCharacterAddressIsCarriedWhole();
    void doubleClickOpensOneTabAndFocusesIt();
    void treeFollowsTheTabInFront();
    void capitalsTypedIntoAProgramStayThere();
    void closingMiddleOfThreeTabs();
    void lostLinkShowsAndComesBack();
    void closeConnectWithoutControllerItemDoesNothing_data();
    void closeConnectWithoutControllerItemDoesNothing();
    void closingControllerKeepsItsTab();
    void closeConnectTakesTheIdFromTheItem();
    void shutdownClosesNoController();

private:
    // Numbers of the simulator's connections that started after `from`, and
    // whether any of them ended.
    QStringList connectionsFrom(int from, bool *anyEnded);
    int settledOutputSize()
    {
        simulator.waitForOutput("\x01", 300);
        return simulator.output().size();
    }
    SimulatorProcess simulator;
};

void TestConnecting::initTestCase()
{
    QVERIFY2(simulator.start({QStringLiteral("--log-requests")}), simulator.output().constData());
}

void TestConnecting::cleanup()
{
    // The workbench leaves controllers open at exit; the next test starts
    // from a library without open ids.
    closeOpenControllers();
    if (!simulator.isRunning())
        QVERIFY(simulator.restart({QStringLiteral("--log-requests")}));
}

QStringList TestConnecting::connectionsFrom(int from, bool *anyEnded)
{
    simulator.waitForOutput("\x01", 300);
    const QString output = QString::fromLatin1(simulator.output().mid(from));
    QStringList numbers;
    *anyEnded = false;
    auto matches = QRegularExpression(QStringLiteral("connection (\\d+) from")).globalMatch(output);
    while (matches.hasNext()) {
        numbers << matches.next().captured(1);
        *anyEnded |= output.contains(QStringLiteral("connection %1 ended").arg(numbers.last()));
    }
    return numbers;
}

void TestConnecting::idsAreChosenAndGivenOutAgain()
{
    Workbench bench;
    const quint16 port = simulator.port();
    const QString suffix = QStringLiteral("-127.0.0.1-%1").arg(port);
    auto items = [&](std::initializer_list<int> ids) {
        QStringList texts;
        for (int id : ids)
            texts << QStringLiteral("TQD2810-%1").arg(id) + suffix;
        return texts;
    };

    bench.connectTo(port);
    QVERIFY(!Workbench::connectDialog()->isVisible());
    bench.connectTo(port);
    QCOMPARE(bench.controllerItems(), items({0, 1}));
    QVERIFY(bench.topItem()->isExpanded());

    bench.closeConnectAndWait(bench.controllerItem(1));  // the largest id is given out again
    bench.connectTo(port);
    QCOMPARE(bench.controllerItems(), items({0, 1}));

    bench.closeConnectAndWait(bench.controllerItem(0));  // a smaller one is not
    bench.connectTo(port);
    QCOMPARE(bench.controllerItems(), items({1, 2}));

    bench.closeConnectAndWait(bench.controllerItem(0));
    bench.closeConnectAndWait(bench.controllerItem(0));
    bench.connectTo(port);
    QCOMPARE(bench.controllerItems(), items({0}));

    // One line per connect and per close, in order.
    const QString closed = QStringLiteral("Close Success");
    QCOMPARE(bench.log(), (QStringList{connectLine(0, port), connectLine(1, port), closed, connectLine(1, port), closed,
                                       connectLine(2, port), closed, closed, connectLine(0, port)}));
    QVERIFY(bench.tabTitles().isEmpty());
}

void TestConnecting::refusedConnectSaysSoInRed()
{
    Workbench bench;
    bench.connectTo(simulator.port());
    const QStringList itemsBefore = bench.controllerItems();
    const QStringList logBefore = bench.log();

    TraceCapture trace;
    const quint16 closedPort = closedLoopbackPort();
    bench.connectTo(closedPort);
    QCOMPARE(trace.texts(mainWindowSource, QStringLiteral("slotOfCreateNewDeviceConnect")),
             QStringList{"connect fail"});
    QCOMPARE(bench.controllerItems(), itemsBefore);
    QCOMPARE(bench.log(), logBefore + QStringList{QStringLiteral("Connect Fail, Controller-IP：127.0.0.1  Port：%1, "
                                                                 "Err Code：%2")
                                                      .arg(closedPort)
                                                      .arg(int(TQD_ERR_CONNECT))});
    QCOMPARE(bench.lastLogColour(), QColor(255, 0, 0));
    QCOMPARE(bench.tabs()->count(), 0);

    // The refused attempt used no id: the next controller gets 1.
    bench.connectTo(simulator.port());
    QCOMPARE(bench.controllerItems().last(), QStringLiteral("TQD2810-1-127.0.0.1-%1").arg(simulator.port()));
}

void TestConnecting::silentControllerDoesNotHoldTheWindow()
{
    // The kernel accepts the connection; nobody ever answers the greeting.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    Workbench bench;
    int ticks = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);

    TraceCapture trace;
    bench.confirmConnect(silent.serverPort());
    QCOMPARE(bench.connectLines(), 0); // still opening
    QTRY_COMPARE_WITH_TIMEOUT(bench.connectLines(), 1, 5000);
    // While the library waited for the greeting the event loop went on.
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    QCOMPARE(bench.log(), QStringList{QStringLiteral("Connect Fail, Controller-IP：127.0.0.1  Port：%1, Err Code：%2")
                                          .arg(silent.serverPort())
                                          .arg(int(TQD_ERR_TIMEOUT))});
    QCOMPARE(trace.texts(mainWindowSource, QStringLiteral("slotOfCreateNewDeviceConnect")),
             QStringList{"connect fail"});
    QVERIFY(bench.controllerItems().isEmpty());
}

void TestConnecting::secondConfirmWhileOpeningGetsAnotherId()
{
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    Workbench bench;
    bench.confirmConnect(silent.serverPort()); // id 0, pending until it fails
    bench.confirmConnect(simulator.port());    // id 1
    bench.confirmConnect(simulator.port());    // id 2
    QTRY_COMPARE_WITH_TIMEOUT(bench.connectLines(), 3, 5000);
    const QString suffix = QStringLiteral("-127.0.0.1-%1").arg(simulator.port());
    // The two opens run side by side: their items come in the order they finish.
    QStringList items = bench.controllerItems();
    items.sort();
    QCOMPARE(items, (QStringList{QStringLiteral("TQD2810-1") + suffix, QStringLiteral("TQD2810-2") + suffix}));
    QCOMPARE(bench.log().last(), QStringLiteral("Connect Fail, Controller-IP：127.0.0.1  Port：%1, Err Code：%2")
                                     .arg(silent.serverPort())
                                     .arg(int(TQD_ERR_TIMEOUT)));
    // The refused open holds no id any more: with 1 and 2 open the next is 3.
    bench.connectTo(simulator.port());
    QCOMPARE(bench.controllerItems().last(), QStringLiteral("TQD2810-3") + suffix);
}

void TestConnecting::windowGoesWhileOpening()
{
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    TraceCapture trace;
    {
        Workbench bench;
        bench.connectTo(simulator.port());
        bench.confirmConnect(silent.serverPort());
        QCoreApplication::processEvents();
        QCOMPARE(bench.connectLines(), 1); // the second open is still pending
    }
    // The pending open was waited for; its result went with the window.
    QCOMPARE(trace.texts(mainWindowSource, QStringLiteral("slotOfCreateNewDeviceConnect")),
             QStringList{"connect succuess"});
    QCOMPARE(trace.texts(mainWindowSource, QStringLiteral("~MainWindow")), QStringList{""});
    // Nothing of it arrives later: the thread is gone, whatever it posted
    // has been delivered now.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(trace.texts(mainWindowSource, QStringLiteral("slotOfCreateNewDeviceConnect")).size(), 1);
}

void TestConnecting::fifteenCharacterAddressIsCarriedWhole()
{
    // The whole loopback range answers locally; this address fills the
    // 15-byte field with no terminating zero.
    const QString address = QStringLiteral("127.100.200.250");
    SimulatorProcess wideSimulator;
    QVERIFY2(wideSimulator.start({QStringLiteral("--listen"), address + QStringLiteral(":0")}),
             wideSimulator.output().constData());

    Workbench bench;
    bench.connectTo(wideSimulator.port(), address);
    const QString port = QString::number(wideSimulator.port());
    QCOMPARE(bench.controllerItems(), QStringList{QStringLiteral("TQD2810-0-") + address + QLatin1Char('-') + port});
    QCOMPARE(bench.log(), QStringList{QStringLiteral("Connect Success, Code：0 Controller-IP：") + address
                                      + QStringLiteral("  Port：") + port});
    QVERIFY(wideSimulator.waitForOutput("connection 1 from"));
}

void TestConnecting::doubleClickOpensOneTabAndFocusesIt()
{
    Workbench bench;
    bench.connectTo(simulator.port());
    bench.connectTo(simulator.port());
    const int logBefore = bench.log().size();

    bench.doubleClick(bench.topItem());
    QCOMPARE(bench.tabs()->count(), 0);

    // Each double click brings its controller's tab to the front, a tab
    // just opened included.
    bench.doubleClick(bench.controllerItem(0));
    bench.doubleClick(bench.controllerItem(1));
    QCOMPARE(bench.tabTitles(), (QStringList{"TQD2810-0", "TQD2810-1"}));
    QCOMPARE(bench.tabs()->currentIndex(), 1);

    bench.tabs()->setCurrentIndex(1);
    bench.doubleClick(bench.controllerItem(0));
    QCOMPARE(bench.tabTitles(), (QStringList{"TQD2810-0", "TQD2810-1"}));
    QCOMPARE(bench.tabs()->currentIndex(), 0);
    QCOMPARE(bench.log().mid(logBefore),
             (QStringList{"Open TQD2810-0Device Operater", "Open TQD2810-1Device Operater", "Device Operater Opened"}));
}

// The tree shows chosen the controller whose tab is in front, so that
// CloseConnect (Shift+X) closes the controller the operator sees.
void TestConnecting::treeFollowsTheTabInFront()
{
    Workbench bench;
    bench.connectTo(simulator.port());
    bench.connectTo(simulator.port());
    bench.doubleClick(bench.controllerItem(0));
    bench.doubleClick(bench.controllerItem(1));
    QCOMPARE(bench.tree()->currentItem(), bench.controllerItem(1));

    bench.tabs()->setCurrentIndex(0);
    QCOMPARE(bench.tree()->currentItem(), bench.controllerItem(0));
    QApplication::setActiveWindow(bench.window);
    QVERIFY(QTest::qWaitForWindowActive(bench.window));
    QTest::keyClick(bench.window, Qt::Key_X, Qt::ShiftModifier);
    QTRY_COMPARE(TQD2810::deviceIdList(), QList<int>{1});
    QCOMPARE(bench.tabs()->currentIndex(), 0);

    // The tab in front has no controller now: no item stays chosen, and
    // Shift+X closes nothing.
    bench.tabs()->setCurrentIndex(1);
    QCOMPARE(bench.tree()->currentItem(), bench.controllerItem(0));
    bench.tabs()->setCurrentIndex(0);
    QCOMPARE(bench.tree()->currentItem(), nullptr);
    QTest::keyClick(bench.window, Qt::Key_X, Qt::ShiftModifier);
    QCOMPARE(TQD2810::deviceIdList(), QList<int>{1});
    // The item goes at once when a close starts; controller 1 keeps it.
    QCOMPARE(bench.controllerItems().size(), 1);
}

// Characters typed on a program cell go into the cell, capitals included:
// Shift+X and Shift+C reach CloseConnect and Connect only where no table or
// text field has the focus.
void TestConnecting::capitalsTypedIntoAProgramStayThere()
{
    Workbench bench;
    bench.connectTo(simulator.port());
    bench.doubleClick(bench.controllerItem(0));
    auto *view = bench.window->findChild<TQD2810View *>(QStringLiteral("TQD2810-0"));
    QVERIFY(view);
    view->findChild<QTabWidget *>(QStringLiteral("tw"))->setCurrentIndex(4);
    view->createNewFile(QStringLiteral("keys"));
    MyTableWidget *program = view->currentProgram();
    program->insertEmptyRow(0);
    program->insertEmptyRow(1);
    program->setCurrentCell(0, 1);
    QApplication::setActiveWindow(bench.window);
    QVERIFY(QTest::qWaitForWindowActive(bench.window));
    program->setFocus();
    QTRY_VERIFY(program->hasFocus());

    QTest::keyClick(program, 'X', Qt::ShiftModifier);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("Cy"));
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(program->item(0, 1)->text(), QStringLiteral("XCy"));
    // Tab went on to the next cell, in its editor.
    QCOMPARE(program->currentColumn(), 2);
    auto *nextEditor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(nextEditor && program->viewport()->isAncestorOf(nextEditor));
    QTest::keyClick(nextEditor, Qt::Key_Escape);

    // On a Func cell typed capitals stay with the table as well.
    program->setCurrentCell(1, 0);
    program->setFocus();
    QTest::keyClick(program, 'C', Qt::ShiftModifier);
    QTest::keyClick(program, 'X', Qt::ShiftModifier);
    QCOMPARE(TQD2810::deviceIdList(), QList<int>{0});
    QCOMPARE(bench.controllerItems().size(), 1);
    QVERIFY(!Workbench::connectDialog()->isVisible());

    // Outside the table Shift+X is CloseConnect again.
    bench.tree()->setFocus();
    QTest::keyClick(bench.window, Qt::Key_X, Qt::ShiftModifier);
    QTRY_COMPARE(TQD2810::deviceIdList(), QList<int>{});
}

void TestConnecting::closingMiddleOfThreeTabs()
{
    Workbench bench;
    for (int i = 0; i < 3; ++i) {
        bench.connectTo(simulator.port());
        bench.doubleClick(bench.controllerItem(i));
    }
    QPointer<QWidget> middle = bench.tabs()->widget(1);
    auto *closeButton = bench.tabs()->tabBar()->tabButton(1, QTabBar::RightSide);
    QVERIFY(closeButton);
    QTest::mouseClick(closeButton, Qt::LeftButton);
    QCOMPARE(bench.tabTitles(), (QStringList{"TQD2810-0", "TQD2810-2"}));
    QVERIFY(middle.isNull());
    // The controller stays connected; its item stays in the tree.
    QCOMPARE(bench.controllerItems().size(), 3);
}

void TestConnecting::lostLinkShowsAndComesBack()
{
    Workbench bench;
    bench.connectTo(simulator.port());
    bench.doubleClick(bench.controllerItem(0));
    const QString device = QStringLiteral("TQD2810-0");
    QTRY_COMPARE(bench.linkWord(device), QStringLiteral("Connect"));

    simulator.kill();
    QTRY_COMPARE_WITH_TIMEOUT(bench.linkWord(device), QStringLiteral("Disconnect"), 5000);
    QVERIFY(simulator.restart({QStringLiteral("--log-requests")}));
    QTRY_COMPARE_WITH_TIMEOUT(bench.linkWord(device), QStringLiteral("Connect"), 5000);
}

void TestConnecting::closeConnectWithoutControllerItemDoesNothing_data()
{
    QTest::addColumn<bool>("topItemCurrent");
    QTest::newRow("top-level item current") << true;
    QTest::newRow("nothing current") << false;
}

void TestConnecting::closeConnectWithoutControllerItemDoesNothing()
{
    QFETCH(bool, topItemCurrent);
    Workbench bench;
    const int outputBefore = settledOutputSize();
    bench.connectTo(simulator.port());
    const QStringList items = bench.controllerItems();
    const QStringList log = bench.log();

    TraceCapture trace;
    bench.tree()->setCurrentItem(topItemCurrent ? bench.topItem() : nullptr);
    // The closed connect dialog may still count as active here (the
    // offscreen platform has no window manager to move the focus on).
    QApplication::setActiveWindow(bench.window);
    QVERIFY(QTest::qWaitForWindowActive(bench.window));
    QTest::keyClick(bench.window, Qt::Key_X, Qt::ShiftModifier);  // "CloseConnect"
    QCOMPARE(trace.texts(mainWindowSource, QStringLiteral("slofOfCloseConnectDevice")),
             QStringList{topItemCurrent ? "\"3Axis-Controller\"" : "\"\""});

    QCOMPARE(bench.controllerItems(), items);
    QCOMPARE(bench.log(), log);
    machine_status record{};
    QVERIFY(TQD2810_Get_Machine_Status(0, &record) > 0);
    bool ended = true;
    QCOMPARE(connectionsFrom(outputBefore, &ended).size(), 1);
    QVERIFY(!ended);
}

void TestConnecting::closingControllerKeepsItsTab()
{
    Workbench bench;
    const int outputBefore = settledOutputSize();
    bench.connectTo(simulator.port());
    bench.doubleClick(bench.controllerItem(0));
    QTRY_COMPARE(bench.linkWord(QStringLiteral("TQD2810-0")), QStringLiteral("Connect"));
    const int logBefore = bench.log().size();

    TraceCapture trace;
    bench.closeConnectAndWait(bench.controllerItem(0));
    QCOMPARE(trace.texts(mainWindowSource, QStringLiteral("slofOfCloseConnectDevice")),
             (QStringList{QStringLiteral("\"TQD2810-0-127.0.0.1-%1\"").arg(simulator.port()), "close TQD2810 device"}));
    QCOMPARE(trace.texts(mainWindowSource, QStringLiteral("slotOfCloseDevice")), QStringList{"close device success"});
    // The tab that stays may say meanwhile that its link is lost.
    QStringList closeLines = bench.log().mid(logBefore);
    closeLines.removeAll(QStringLiteral("Controller TQD2810-0: link lost"));
    QCOMPARE(closeLines, QStringList{"Close Success"});
    QVERIFY(bench.controllerItems().isEmpty());

    QCOMPARE(bench.tabTitles(), QStringList{"TQD2810-0"});
    QTRY_COMPARE(bench.linkWord(QStringLiteral("TQD2810-0")), QStringLiteral("Disconnect"));
    bool ended = false;
    QCOMPARE(connectionsFrom(outputBefore, &ended).size(), 1);
    QVERIFY(ended);

    // The id is given out again and finds its old tab.
    bench.connectTo(simulator.port());
    bench.doubleClick(bench.controllerItem(0));
    QCOMPARE(bench.tabTitles(), QStringList{"TQD2810-0"});
    QCOMPARE(bench.log().last(), QStringLiteral("Device Operater Opened"));
    QTRY_COMPARE(bench.linkWord(QStringLiteral("TQD2810-0")), QStringLiteral("Connect"));
}

void TestConnecting::closeConnectTakesTheIdFromTheItem()
{
    // The item's text is for display: an item reading like controller 0's
    // still closes its own controller, 1.
    Workbench bench;
    bench.connectTo(simulator.port());
    bench.connectTo(simulator.port());
    bench.controllerItem(1)->setText(0, bench.controllerItem(0)->text(0));
    bench.closeConnectAndWait(bench.controllerItem(1));
    QCOMPARE(TQD2810::deviceIdList(), QList<int>{0});
    QCOMPARE(bench.controllerItems().size(), 1);
}

void TestConnecting::shutdownClosesNoController()
{
    const int outputBefore = settledOutputSize();
    TraceCapture trace;
    {
        Workbench bench;
        bench.connectTo(simulator.port());
        bench.connectTo(simulator.port());
        bench.doubleClick(bench.controllerItem(0));
        QTRY_COMPARE(bench.linkWord(QStringLiteral("TQD2810-0")), QStringLiteral("Connect"));
        trace.clear();
    }
    QCOMPARE(trace.texts(QStringLiteral("tqd2810.cpp"), QStringLiteral("~TQD2810")), QStringList{"2"});
    QCOMPARE(trace.texts(mainWindowSource, QStringLiteral("~MainWindow")), QStringList{""});

    machine_status record{};
    QVERIFY(TQD2810_Get_Machine_Status(0, &record) > 0);
    QVERIFY(TQD2810_Get_Machine_Status(1, &record) > 0);
    QCOMPARE(TQD2810_Open_Device(0, "127.0.0.1", simulator.port()), int(TQD_ERR_ALREADY_OPEN));
    QCOMPARE(TQD2810_Open_Device(1, "127.0.0.1", simulator.port()), int(TQD_ERR_ALREADY_OPEN));
    bool ended = true;
    QCOMPARE(connectionsFrom(outputBefore, &ended).size(), 2);
    QVERIFY(!ended);
}

QTEST_MAIN(TestConnecting)
#include "tst_connecting.moc"
