// The main window's frame: form, menus, docks and their check marks, the
// central tab area, the device tree, showing the connect dialog, and the
// question about changed programs when it closes.
#include "closequestion.h"
#include "connectdevice.h"
#include "mainwindow.h"
#include "mytablewidget.h"
#include "openedtab.h"
#include "programfile.h"
#include "scopedhook.h"
#include "simulatorprocess.h"
#include "tqd2810library.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

namespace {
// Searches the window's whole object tree by object name. A missing name ends the whole test
// program through qFatal instead of failing one test, so callers use the result without a null
// check.
QAction *action(QMainWindow &window, const char *name)
{
    auto *found = window.findChild<QAction *>(QLatin1String(name));
    if (!found)
        qFatal("no action %s", name);
    return found;
}

// Works like action(): a dock that cannot be found stops the program, so the pointer returned is
// not null.
QDockWidget *dock(QMainWindow &window, const char *name)
{
    auto *found = window.findChild<QDockWidget *>(QLatin1String(name));
    if (!found)
        qFatal("no dock %s", name);
    return found;
}

// Goes through the application's top-level widgets because a dialog is a window of its own. That
// list also holds hidden windows, so the dialog is found before it was ever shown. The result is
// nullptr when there is none, and the order of the list is not defined, so this relies on a single
// dialog being alive.
ConnectDevice *connectDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<ConnectDevice *>(widget))
            return dialog;
    return nullptr;
}

// Counts the show events a widget receives.
class ShowCounter : public QObject {
public:
    int shows = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        // Returning false passes the event on to the watched widget; true would swallow it and the
        // counter would change what it measures.
        return false;
    }
};
} // namespace

// Tests that look at a window build their own on the stack. It is destroyed when the test returns,
// which includes the early return of a failed QVERIFY or QCOMPARE.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // The window leaves its controller open at exit; the next test opens id 0 again.
    void cleanup() { TQD2810_Close_Device(0); }
    void windowFrame();
    void slotsArePresent();
    void menusInOrder();
    // Qt Test pairs a test with its rows by name: the function ending in _data fills the table,
    // then the test runs once per row. Renaming one of the pair means renaming both.
    void menuActions_data();
    void menuActions();
    void docks_data();
    void docks();
    void statusDockRightOfPrintDock();
    void centralAreaHoldsTabWidget();
    void deviceTreeAfterStartUp();
    void dockActionsFollowDocks();
    void tabbedDocksKeepTheirMarks();
    void connectShowsDialogOnlyWhenHidden();
    void shiftCShowsDialog();
    void languageEntrySwitchesLanguage();
    void closingAsksAboutChangedPrograms_data();
    void closingAsksAboutChangedPrograms();

private:
    // Shared by the rows of the closing test: the first row starts it and later rows find it
    // running. It lives as long as the test object.
    SimulatorProcess simulator;
};

void TestMainWindow::windowFrame()
{
    MainWindow window;
    QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Harwick VelMor-Controller"));
    // The icon's image itself, not only an icon made from its name.
    QVERIFY(!window.windowIcon().pixmap(32, 32).isNull());
    // A resource missing from the build gives a null pixmap and no error, so it has to be checked
    // for explicitly.
    QVERIFY(!QPixmap(QStringLiteral(":/icon/velmor_icon.png")).isNull());
    // A widget without an icon of its own returns the application's icon. Different cache keys
    // show that the window set its own.
    QVERIFY(QApplication::windowIcon().cacheKey() != window.windowIcon().cacheKey());
    // The window has not been shown yet, so this is the size it was built with, before a window
    // manager could change it.
    QCOMPARE(window.size(), QSize(963, 630));
    QVERIFY(window.isDockNestingEnabled());
    QCOMPARE(QTextCodec::codecForLocale()->name(), QByteArray("UTF-8"));

    auto *toolBar = window.findChild<QToolBar *>(QStringLiteral("mainToolBar"));
    QVERIFY(toolBar);
    QCOMPARE(window.toolBarArea(toolBar), Qt::TopToolBarArea);
    // Stop All is the tool bar's only action.
    QCOMPARE(toolBar->actions().size(), 1);
    QCOMPARE(toolBar->actions().first()->objectName(), QStringLiteral("actionStopAll"));
    // statusBar() and menuBar() create an unnamed bar when the window has none. Comparing the
    // object names therefore proves that the bars were set up with the window and not made by this
    // call.
    QCOMPARE(window.statusBar()->objectName(), QStringLiteral("statusBar"));
    QVERIFY(window.statusBar()->currentMessage().isEmpty());
    QCOMPARE(window.menuBar()->objectName(), QStringLiteral("menuBar"));
    QCOMPARE(window.centralWidget()->objectName(), QStringLiteral("centralWidget"));
}

// A string-based connection to a slot that was renamed still compiles and fails only at run time,
// with a warning. This test turns that into a failure; it reads the static meta object, so no
// window is needed.
void TestMainWindow::slotsArePresent()
{
    // Slots that connections and tests reach by name.
    const QMetaObject &meta = MainWindow::staticMetaObject;
    // indexOfSlot() compares normalized signatures: parameter types only, without a space after
    // the comma, as in "(int,int)". It returns -1 for an unknown one.
    for (const char *slot : {"slotOfRefreshDockQaction(bool)", "slotOfShowOrHideDeviceDock(bool)",
                             "slotOfShowOrHideDebugDock(bool)", "slotOfShowOrHideStatusDock(bool)",
                             "slotOfCreateNewDeviceConnect(CONNECT_DEVICE)", "slotOfCloseDevice(int,int)",
                             "slofOfCloseConnectDevice(bool)", "slotOfShowConnectDeviceDialog(bool)",
                             "changeLanguage(bool)"})
        QVERIFY2(meta.indexOfSlot(slot) >= 0, slot);
}

void TestMainWindow::menusInOrder()
{
    MainWindow window;
    QStringList titles, names;
    for (QAction *entry : window.menuBar()->actions()) {
        // Checked before the menu's name is read below, since an entry without a menu would return
        // a null pointer there.
        QVERIFY(entry->menu());
        titles << entry->text();
        names << entry->menu()->objectName();
    }
    // Comparing whole lists catches an extra, a missing or a swapped menu alike.
    QCOMPARE(titles, (QStringList{"File", "Controller", "Windows", "Setting"}));
    QCOMPARE(names, (QStringList{"menuFile", "menuDevice", "actionWindows", "menu"}));
}

void TestMainWindow::menuActions_data()
{
    // This column holds the menu's object name, not its title. The Windows menu is called
    // "actionWindows" although it is a QMenu.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("checkable");
    QTest::newRow("Connect") << "menuDevice" << "actionOpenDevice" << "Connect" << "Shift+C" << false;
    QTest::newRow("CloseConnect") << "menuDevice" << "actionCloseDevice" << "CloseConnect" << "Shift+X" << false;
    QTest::newRow("Stop All") << "menuDevice" << "actionStopAll" << "Stop All" << "Esc" << false;
    QTest::newRow("DeviceList") << "actionWindows" << "actionDeviceList" << "DeviceList" << "" << true;
    QTest::newRow("Print") << "actionWindows" << "actionDebugPrint" << "Print" << "" << true;
    QTest::newRow("Status") << "actionWindows" << "actionStatusView" << "Status" << "" << true;
    // English is active from the start: the language entry names Chinese.
    QTest::newRow("language") << "menu" << "actionChangeLanguage" << "中文" << "" << false;
}

void TestMainWindow::menuActions()
{
    QFETCH(QString, menu);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(bool, checkable);
    MainWindow window;
    QAction *entry = action(window, qPrintable(name));
    QCOMPARE(entry->text(), text);
    // The row's text is parsed into a key sequence first, so keys are compared and not spelling.
    QCOMPARE(entry->shortcut(), QKeySequence(shortcut));
    QCOMPARE(entry->isCheckable(), checkable);
    // The lookup by name would find the action anywhere in the window; this ties it to the menu it
    // belongs in.
    QVERIFY(window.findChild<QMenu *>(menu)->actions().contains(entry));
}

void TestMainWindow::docks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    // The area is kept as int, and the test casts the window's answer to int too, so the enum
    // needs no registration as a meta type.
    QTest::addColumn<int>("area");
    QTest::newRow("device") << "deviceDock" << "Device" << int(Qt::LeftDockWidgetArea);
    QTest::newRow("print") << "debugMessageDock" << "Print" << int(Qt::BottomDockWidgetArea);
    QTest::newRow("status") << "statusViewDock" << "Status" << int(Qt::BottomDockWidgetArea);
}

void TestMainWindow::docks()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(int, area);
    MainWindow window;
    QCOMPARE(window.findChildren<QDockWidget *>().size(), 3);
    QDockWidget *found = dock(window, qPrintable(name));
    QCOMPARE(found->windowTitle(), title);
    QCOMPARE(int(window.dockWidgetArea(found)), area);
    // The flags must match exactly, so a feature added to a dock fails here just as a removed one
    // does.
    QCOMPARE(found->features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                                    | QDockWidget::DockWidgetFloatable);
    QVERIFY(found->widget());
}

void TestMainWindow::statusDockRightOfPrintDock()
{
    MainWindow window;
    window.show();
    // Dock positions are reliable only once the window is shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QDockWidget *print = dock(window, "debugMessageDock");
    QDockWidget *status = dock(window, "statusViewDock");
    QVERIFY(print->isVisible() && status->isVisible());
    // QRect::right() is left + width - 1: a print dock at 0 with width 400 ends at 399, so a
    // status dock starting at 399 or more passes.
    QVERIFY(status->geometry().left() >= print->geometry().right());
    // The rectangle is a band across the window at the print dock's height. Meeting it shows that
    // the status dock shares that row and is not merely further right somewhere above or below.
    QVERIFY(status->geometry().intersects(QRect(0, print->geometry().top(), window.width(), print->height())));
    QVERIFY(dock(window, "deviceDock")->geometry().right() < window.centralWidget()->geometry().left());
}

void TestMainWindow::centralAreaHoldsTabWidget()
{
    MainWindow window;
    auto *grid = qobject_cast<QGridLayout *>(window.centralWidget()->layout());
    QVERIFY(grid);
    // The tab widget is the grid's single item, so nothing else competes for the central area.
    QCOMPARE(grid->count(), 1);
    auto *tabs = qobject_cast<QTabWidget *>(grid->itemAt(0)->widget());
    QVERIFY(tabs);
    QVERIFY(tabs->tabsClosable());
    QCOMPARE(tabs->count(), 0);
}

void TestMainWindow::deviceTreeAfterStartUp()
{
    MainWindow window;
    auto *tree = dock(window, "deviceDock")->findChild<QTreeWidget *>(QStringLiteral("Controller"));
    QVERIFY(tree);
    QCOMPARE(tree->columnCount(), 1);
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("Controller"));
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("3Axis-Controller"));
    // Nothing has been connected in this test, so the root item has no children yet.
    QCOMPARE(tree->topLevelItem(0)->childCount(), 0);
    QVERIFY(!tree->topLevelItem(0)->isExpanded());
}

void TestMainWindow::dockActionsFollowDocks()
{
    MainWindow window;
    QAction *deviceMark = action(window, "actionDeviceList");
    QAction *printMark = action(window, "actionDebugPrint");
    QAction *statusMark = action(window, "actionStatusView");
    QDockWidget *deviceDock = dock(window, "deviceDock");
    QDockWidget *printDock = dock(window, "debugMessageDock");
    QDockWidget *statusDock = dock(window, "statusViewDock");

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Retried while events are processed, because the marks may settle only after the window is
    // exposed.
    QTRY_VERIFY(deviceMark->isChecked() && printMark->isChecked() && statusMark->isChecked());

    // Unchecking "DeviceList" hides the device dock.
    deviceMark->trigger();
    QVERIFY(deviceDock->isHidden());
    QVERIFY(!deviceMark->isChecked());

    // The print dock's own close button removes the mark of "Print".
    auto *closeButton = printDock->findChild<QAbstractButton *>(QStringLiteral("qt_dockwidget_closebutton"));
    QVERIFY(closeButton);
    QTest::mouseClick(closeButton, Qt::LeftButton);
    QVERIFY(printDock->isHidden());
    QVERIFY(!printMark->isChecked());
    QVERIFY(statusMark->isChecked());

    // Hiding and checking "Status" again brings the dock and its mark back.
    statusMark->trigger();
    QVERIFY(statusDock->isHidden());
    QVERIFY(!statusMark->isChecked());
    statusMark->trigger();
    QVERIFY(statusDock->isVisible());
    QVERIFY(statusMark->isChecked());

    // So does "Print" for the dock closed with its button.
    printMark->trigger();
    QVERIFY(printDock->isVisible());
    QVERIFY(printMark->isChecked());
    // Bringing back the other docks must leave the device dock's mark as it was.
    QVERIFY(!deviceMark->isChecked());
}

// QDockWidget emits visibilityChanged(false) also when another tab covers it, not only when it is
// closed. A mark that simply copied that signal would vanish for a dock that is still open, and
// this test guards against that.
void TestMainWindow::tabbedDocksKeepTheirMarks()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QDockWidget *printDock = dock(window, "debugMessageDock");
    QDockWidget *statusDock = dock(window, "statusViewDock");

    // Set up before the docks are tabbed, so that no report of lost visibility is missed.
    QSignalSpy statusVisibility(statusDock, &QDockWidget::visibilityChanged);
    QVERIFY(statusVisibility.isValid());

    // The second dock is placed on top of the first, so the print dock has to be raised to put the
    // status dock behind it.
    window.tabifyDockWidget(printDock, statusDock);
    printDock->raise();
    QTRY_VERIFY(statusDock->visibleRegion().isEmpty());  // behind the print dock
    // The dock did report losing visibility; its mark stays all the same.
    QTRY_VERIFY(!statusVisibility.isEmpty() && !statusVisibility.last().at(0).toBool());
    // Checked only after the false report has been seen; earlier, the marks could be right merely
    // because the signal had not come yet.
    QVERIFY(action(window, "actionDebugPrint")->isChecked());
    QVERIFY(action(window, "actionStatusView")->isChecked());
    statusDock->raise();
    QTRY_VERIFY(printDock->visibleRegion().isEmpty());
    QVERIFY(action(window, "actionDebugPrint")->isChecked());
    QVERIFY(action(window, "actionStatusView")->isChecked());
}

void TestMainWindow::connectShowsDialogOnlyWhenHidden()
{
    MainWindow window;
    window.show();
    // The dialog already exists, hidden, once the window is built. The same pointer is used
    // through the whole test, so closing the dialog must not delete it.
    ConnectDevice *dialog = connectDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isHidden());
    ShowCounter counter;
    dialog->installEventFilter(&counter);

    action(window, "actionOpenDevice")->trigger();
    QVERIFY(dialog->isVisible());
    // A modal dialog would block the main window, and the second use of the action below stands
    // for a user who can still reach it.
    QVERIFY(!dialog->isModal());
    QCOMPARE(counter.shows, 1);

    auto *address = dialog->findChild<QLineEdit *>(QStringLiteral("leAddr"));
    address->setText(QStringLiteral("127.0.0.5"));
    action(window, "actionOpenDevice")->trigger();
    // With the dialog already open, the action must not show it afresh: the count stays at 1 and
    // the typed text is kept.
    QCOMPARE(counter.shows, 1);
    QCOMPARE(address->text(), QStringLiteral("127.0.0.5"));

    dialog->close();
    QVERIFY(dialog->isHidden());
    action(window, "actionOpenDevice")->trigger();
    QVERIFY(dialog->isVisible());
    QCOMPARE(counter.shows, 2);
    // The text survives closing because the same dialog is shown again, not a new one.
    QCOMPARE(address->text(), QStringLiteral("127.0.0.5"));
}

void TestMainWindow::shiftCShowsDialog()
{
    MainWindow window;
    window.show();
    // Qt matches shortcuts against the active window, so the key press would have no effect if the
    // window were not active.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_C, Qt::ShiftModifier);
    QVERIFY(connectDialog()->isVisible());
}

void TestMainWindow::languageEntrySwitchesLanguage()
{
    MainWindow window;
    QAction *entry = action(window, "actionChangeLanguage");
    // Each use switches the language; the first one to Chinese.
    const QStringList entryTexts{"English", "中文", "English"};
    const QStringList connectTexts{"连接控制器", "Connect", "连接控制器"};
    for (int use = 0; use < entryTexts.size(); ++use) {
        entry->trigger();
        // Qt passes a language change on to the windows as posted events. They are delivered here,
        // since no event loop runs between the trigger and the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(entry->text(), entryTexts.at(use));
        QCOMPARE(action(window, "actionOpenDevice")->text(), connectTexts.at(use));
    }
    QVERIFY(connectDialog()->isHidden());
}

void TestMainWindow::closingAsksAboutChangedPrograms_data()
{
    using A = closequestion::ProgramsAnswer;
    QTest::addColumn<bool>("change");  // the two programs changed
    QTest::addColumn<int>("answer");   // closequestion::ProgramsAnswer
    // The test creates the folder "new" but not "missing", so a save into the latter fails.
    QTest::addColumn<QString>("folder"); // the folder chosen for the new program
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QStringList>("written"); // files holding the changed rows
    QTest::newRow("Save All") << true << int(A::SaveAll) << "new" << true << QStringList{"fresh", "opened"};
    // Every program is tried; the window stays while one is not saved.
    QTest::newRow("Save All, folder not chosen") << true << int(A::SaveAll) << "" << false << QStringList{"opened"};
    QTest::newRow("Save All, save fails") << true << int(A::SaveAll) << "missing" << false << QStringList{"opened"};
    QTest::newRow("Discard") << true << int(A::Discard) << "new" << true << QStringList{};
    QTest::newRow("Cancel") << true << int(A::Cancel) << "new" << false << QStringList{};
    // Cancel would keep the window open if the question came up, so a closed window shows that it
    // was not asked.
    QTest::newRow("nothing changed: no question") << false << int(A::Cancel) << "new" << true << QStringList{};
}

// Closing the window with changed programs asks once, listing them all;
// Save All saves each to its own file (a folder asked for only for the
// program never saved) and closes only when every save succeeded.
void TestMainWindow::closingAsksAboutChangedPrograms()
{
    QFETCH(bool, change);
    QFETCH(int, answer);
    QFETCH(QString, folder);
    QFETCH(bool, closed);
    QFETCH(QStringList, written);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("new"));
    const QString openedFile = dir.filePath("opened.tqd");
    // The file starts with one row; the row inserted later makes it two once saved, which is how
    // the last check tells a saved file from an untouched one.
    QVERIFY(ProgramFile::save(openedFile, ProgramRows(1)));
    if (!simulator.isRunning())
        QVERIFY(simulator.start());

    QStringList asked, folders;
    // Both hooks answer at once in place of a dialog that would wait for a user. They are declared
    // outside the window's block, so they outlive the window that uses them.
    const ScopedHook<decltype(closequestion::programsAnswerHook)> question(
        closequestion::programsAnswerHook, [&](const QStringList &programs) {
            asked = programs;
            return closequestion::ProgramsAnswer(answer);
        });
    const ScopedHook<decltype(TQD2810View::chooseSaveDirectory)> chooser(
        TQD2810View::chooseSaveDirectory, [&](QWidget *, const QString &, const QString &) {
            folders << "asked";
            return folder.isEmpty() ? QString() : dir.filePath(folder);
        });
    {
        MainWindow window;
        window.show();
        TQD2810View *view = connectAndOpenTab(window, simulator.port());
        QVERIFY(view);
        view->createNewFile("fresh");
        // Taken before the next program is opened, because currentProgram() then returns that one.
        MyTableWidget *fresh = view->currentProgram();
        QVERIFY(view->openProgram(openedFile));
        MyTableWidget *opened = view->currentProgram();
        if (change) {
            fresh->insertEmptyRow(0);
            opened->insertEmptyRow(0);
        }

        // close() returns false when the window refuses to close, which is how a cancelled
        // question or a failed save shows up here.
        QCOMPARE(window.close(), closed);
        // The programs must be listed in tab order, and the list stays empty when the question is
        // not asked.
        QCOMPARE(asked, change ? (QStringList{"Program fresh (Tab 1 Of TQD2810-0)", "Program opened (Tab 2 Of TQD2810-0)"})
                               : QStringList{});
        // A folder is asked for the program never saved, and only for it.
        QCOMPARE(folders.size(), answer == int(closequestion::ProgramsAnswer::SaveAll) && change ? 1 : 0);
        // The window is on the stack and still exists after closing, so its visibility can be
        // read.
        QCOMPARE(window.isVisible(), !closed);
    }
    // The files are read after the window's block has ended, so they show what was left on disk.
    // For the row with the folder "missing", no file may appear in "new" either.
    QCOMPARE(QFile::exists(dir.filePath("new/fresh.tqd")), written.contains("fresh"));
    ProgramFile::ReadResult file;
    QVERIFY(ProgramFile::load(openedFile, &file));
    QCOMPARE(file.rows.size(), written.contains("opened") ? 2 : 1);
}

// Creates the QApplication that widgets need, then runs the test slots in the order they are
// declared. The .moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
