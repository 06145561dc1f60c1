// The tab host: opening, focusing and closing device tabs, the relays, and
// the routing of status records by controller id.
#include "centerwidget.h"
#include "devicetreeitem.h"
#include "tqd2810view.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {
// Drives one CenterWidget per test without a main window: tabs are opened through openDeviceView
// or a tree item and then read back through the QTabWidget that getTabWidget hands out. The
// helpers build a device record, list the tab titles and flatten spied messages, so that a test
// compares whole lists, order included. No controller is opened or connected; the TQD2810 objects
// are there to be bound to views. Spies have to be created before the step they watch, since a
// QSignalSpy records nothing that was emitted earlier.
DEVICE_INFO device(int id, int deviceType = DEVICE_TYPE_TQD2810)
{
    DEVICE_INFO info;
    info.name = QStringLiteral("TQD2810");
    info.id = id;
    info.deviceType = deviceType;
    setIpText(info.ip, QStringLiteral("127.0.0.1"));
    info.port = 8088;
    return info;
}

QStringList tabTitles(QTabWidget *tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

// Flattens the recorded (text, colour) pairs to their texts. A message in a colour other than
// opaque black puts an extra "(not black)" in front of its text, so comparing with a list of plain
// texts fails on a wrong colour too.
QStringList messageTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy) {
        if (arguments.at(1).value<QColor>() != QColor(0, 0, 0, 255))
            texts << QStringLiteral("(not black)");
        texts << arguments.at(0).toString();
    }
    return texts;
}
} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data fills
// the table of its namesake, which then runs once per row.
class TestCenterWidget : public QObject {
    Q_OBJECT
private slots:
    void signalsAndSlotsArePresent();
    void tabWidgetIsCreatedOnce();
    void openingTwiceFocusesTheTab();
    void newTabIsLastAndComesToTheFront();
    void viewIsBoundToController();
    void closingMiddleTabDestroysItsView();
    void closeRequestWithoutTabDoesNothing();
    void onlyControllerItemsOpenTabs_data();
    void onlyControllerItemsOpenTabs();
    void viewSignalsAreRelayed();
    void statusRecordsReachViewsOfTheirId();
    void destructionDestroysViewsAndTabWidget();
};

void TestCenterWidget::signalsAndSlotsArePresent()
{
    // The signatures are looked up as strings, so they must be in Qt's normalized form, without
    // spaces. An unknown signature gives index -1, and QVERIFY2 then prints the one that is
    // missing.
    const QMetaObject &meta = CenterWidget::staticMetaObject;
    for (const char *signal : {"debugMessage(QString,QColor)", "status(QString,int,int,int,int,int)",
                               "deviceShown(int)"})
        QVERIFY2(meta.indexOfSignal(signal) >= 0, signal);
    for (const char *slot : {"addDevice(QTreeWidgetItem*,int)", "removeTabFromTabWidget(int)",
                             "refreshTabMachinePara(int,machine_status)"})
        QVERIFY2(meta.indexOfSlot(slot) >= 0, slot);
}

void TestCenterWidget::tabWidgetIsCreatedOnce()
{
    CenterWidget host;
    QTabWidget *tabs = host.getTabWidget();
    QVERIFY(tabs);
    QCOMPARE(host.getTabWidget(), tabs);
    QVERIFY(tabs->tabsClosable());
    // Without a parent, Qt's object tree does not delete the tab widget;
    // destructionDestroysViewsAndTabWidget checks that it goes with its host.
    QVERIFY(!tabs->parent());
    QCOMPARE(tabs->count(), 0);
}

void TestCenterWidget::openingTwiceFocusesTheTab()
{
    CenterWidget host;
    QTabWidget *tabs = host.getTabWidget();
    QSignalSpy messages(&host, &CenterWidget::debugMessage);
    QVERIFY(messages.isValid());

    QSignalSpy shown(&host, &CenterWidget::deviceShown);
    host.openDeviceView(device(0));
    host.openDeviceView(device(1));
    QCOMPARE(tabs->currentIndex(), 1);
    // Id 0 has a tab already: the count stays at two, the current index goes from 1 back to 0, and
    // the message is a different one.
    host.openDeviceView(device(0));

    QCOMPARE(tabTitles(tabs), (QStringList{"TQD2810-0", "TQD2810-1"}));
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(messageTexts(messages), (QStringList{"Open TQD2810-0Device Operater", "Open TQD2810-1Device Operater",
                                                  "Device Operater Opened"}));
    // Each tab that came to the front named its controller.
    QCOMPARE(shown.count(), 3);
    QCOMPARE(shown.at(0).at(0).toInt(), 0);
    QCOMPARE(shown.at(1).at(0).toInt(), 1);
    QCOMPARE(shown.at(2).at(0).toInt(), 0);
}

void TestCenterWidget::newTabIsLastAndComesToTheFront()
{
    CenterWidget host;
    QTabWidget *tabs = host.getTabWidget();
    host.openDeviceView(device(4));
    host.openDeviceView(device(2));
    // Takes the focus off the last tab, so that appending differs from inserting beside the
    // current tab: id 3 has to land at index 2, not at index 1.
    tabs->setCurrentIndex(0);
    host.openDeviceView(device(3));
    QCOMPARE(tabTitles(tabs), (QStringList{"TQD2810-4", "TQD2810-2", "TQD2810-3"}));
    QCOMPARE(tabs->currentIndex(), 2);
    // The view's object name equals its tab title; connectAndOpenTab finds the view by this name.
    QCOMPARE(tabs->widget(2)->objectName(), QStringLiteral("TQD2810-3"));
    QVERIFY(qobject_cast<TQD2810View *>(tabs->widget(2)));
}

void TestCenterWidget::viewIsBoundToController()
{
    CenterWidget host;
    QTabWidget *tabs = host.getTabWidget();
    // Opened while the host has no controller yet, so the view must come up with none attached.
    host.openDeviceView(device(5));
    auto *unbound = qobject_cast<TQD2810View *>(tabs->widget(0));
    QVERIFY(!unbound->attachedController());

    TQD2810 first, second;
    host.setController(&first);
    host.setController(&second);  // the first one sticks
    host.openDeviceView(device(6));
    auto *bound = qobject_cast<TQD2810View *>(tabs->widget(1));
    QCOMPARE(bound->attachedController(), &first);
    QCOMPARE(bound->deviceId, 6);
}

void TestCenterWidget::closingMiddleTabDestroysItsView()
{
    CenterWidget host;
    QTabWidget *tabs = host.getTabWidget();
    for (int id : {0, 1, 2})
        host.openDeviceView(device(id));
    // A QPointer turns null once its widget is deleted. It is read straight after the signal, so a
    // view merely taken out of the tabs, or left to deleteLater, would still show.
    QPointer<QWidget> middle = tabs->widget(1);

    // The tab's close button.
    emit tabs->tabBar()->tabCloseRequested(1);
    QCOMPARE(tabTitles(tabs), (QStringList{"TQD2810-0", "TQD2810-2"}));
    QVERIFY(middle.isNull());

    // The same controller opens a fresh tab afterwards.
    host.openDeviceView(device(1));
    QCOMPARE(tabTitles(tabs), (QStringList{"TQD2810-0", "TQD2810-2", "TQD2810-1"}));
}

void TestCenterWidget::closeRequestWithoutTabDoesNothing()
{
    CenterWidget host;
    QTabWidget *tabs = host.getTabWidget();
    // Index 0 is out of range while there are no tabs, 1 is one past the only tab, and -1 is Qt's
    // index for no tab. None of them may touch the open tab.
    host.removeTabFromTabWidget(0);
    host.openDeviceView(device(0));
    host.removeTabFromTabWidget(1);
    host.removeTabFromTabWidget(-1);
    QCOMPARE(tabTitles(tabs), QStringList{"TQD2810-0"});
}

void TestCenterWidget::onlyControllerItemsOpenTabs_data()
{
    QTest::addColumn<int>("kind");  // 0 plain item, 1 controller item, 2 controller item of another type
    QTest::addColumn<int>("tabs");
    QTest::newRow("top-level item") << 0 << 0;
    QTest::newRow("controller item") << 1 << 1;
    QTest::newRow("item of another device type") << 2 << 0;
}

void TestCenterWidget::onlyControllerItemsOpenTabs()
{
    QFETCH(int, kind);
    QFETCH(int, tabs);
    CenterWidget host;
    // A plain QTreeWidgetItem carries no device record, so the host has to tell the item kinds
    // apart before it reads one.
    QTreeWidgetItem top(QStringList{QStringLiteral("3Axis-Controller")});
    DeviceTreeItem controllerItem;
    // Kind 2 differs from kind 1 in the device type alone, so the missing tab can be put down to
    // that type.
    controllerItem.setDeviceInfo(device(0, kind == 2 ? 4100 : DEVICE_TYPE_TQD2810));
    host.addDevice(kind == 0 ? &top : &controllerItem, 0);
    QCOMPARE(host.getTabWidget()->count(), tabs);
}

void TestCenterWidget::viewSignalsAreRelayed()
{
    CenterWidget host;
    host.openDeviceView(device(0));
    auto *view = qobject_cast<TQD2810View *>(host.getTabWidget()->widget(0));
    // The spies start after the tab is open, which keeps the message about opening out of the
    // counts.
    QSignalSpy messages(&host, &CenterWidget::debugMessage);
    QSignalSpy summaries(&host, &CenterWidget::status);
    QVERIFY(messages.isValid() && summaries.isValid());

    emit view->debugMessage(QStringLiteral("Compile Success"), QColor(0, 128, 0));
    emit view->status(QStringLiteral("TQD2810-0"), 1, 2, 3, 4, 5);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("Compile Success"));
    QCOMPARE(messages.at(0).at(1).value<QColor>(), QColor(0, 128, 0));
    QCOMPARE(summaries.count(), 1);
    QCOMPARE(summaries.at(0), (QList<QVariant>{QStringLiteral("TQD2810-0"), 1, 2, 3, 4, 5}));
}

void TestCenterWidget::statusRecordsReachViewsOfTheirId()
{
    CenterWidget host;
    TQD2810 controller;
    host.setController(&controller);
    for (int id : {0, 1, 2})
        host.openDeviceView(device(id));
    QSignalSpy summaries(&host, &CenterWidget::status);
    QVERIFY(summaries.isValid());

    machine_status record{};
    record.machine_run_status = 1;
    // Axis 0 gets 0x8 while the other two stay 0 from the value initialisation, so the last three
    // arguments of the summary (8, 0, 0) also show the axis order.
    record.axis_status[0] = 0x8;
    host.refreshTabMachinePara(1, record);
    host.refreshTabMachinePara(7, record);  // no tab: dropped

    // Three tabs are open, yet one summary comes out: the record for id 1 must not reach the views
    // of 0 and 2.
    QCOMPARE(summaries.count(), 1);
    QCOMPARE(summaries.at(0), (QList<QVariant>{QStringLiteral("TQD2810-1"), 1, 1, 0x8, 0, 0}));
}

void TestCenterWidget::destructionDestroysViewsAndTabWidget()
{
    auto *host = new CenterWidget;
    QPointer<QTabWidget> tabs = host->getTabWidget();
    host->openDeviceView(device(0));
    host->openDeviceView(device(1));
    QPointer<QWidget> first = tabs->widget(0);
    QPointer<QWidget> second = tabs->widget(1);
    // No event loop runs between this delete and the checks, so the tab widget and both views have
    // to be gone when the destructor returns.
    delete host;
    QVERIFY(tabs.isNull());
    QVERIFY(first.isNull());
    QVERIFY(second.isNull());
}

// QTEST_MAIN creates the QApplication that widgets need. The .moc include below belongs to it,
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(TestCenterWidget)
#include "tst_centerwidget.moc"
