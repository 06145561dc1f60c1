// What one run of the workbench leaves for the next: controllers offered by
// the connect dialog and connected at start, the window and its docks, the
// language and the recent programs of the File menu. Each test starts from
// an empty settings folder of its own; "a restart" is a second main window.
#include "connectdevice.h"
#include "mainwindow.h"
#include "openedtab.h"
#include "programfile.h"
#include "scopedhook.h"
#include "simulatorprocess.h"
#include "tqd2810library.h"
#include "tqd2810view.h"
#include "workbenchsettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {
// Drives real main windows through their named actions, menus and docks, destroys them and builds
// new ones to see what comes back from the settings file. State passes between two windows of a
// test through the settings folder, which init replaces before each test, while controllers and
// the view's start folder live in the process and outlast a window. Tests therefore close the
// controllers between two windows that connect, and cleanup does so again at the end. Simulator
// processes on local ports stand in for the hardware, so results that depend on them are awaited
// with a timeout.
QAction *action(MainWindow &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

QMenu *recentMenu(MainWindow &window)
{
    return window.findChild<QMenu *>(QStringLiteral("menuRecent"));
}

// The dock is looked up first, so that a text edit elsewhere in the window is not taken for the
// print view.
QTextEdit *printView(MainWindow &window)
{
    return window.findChild<QDockWidget *>(QStringLiteral("debugMessageDock"))->findChild<QTextEdit *>();
}

// The print dock's lines without their time stamps.
QStringList log(MainWindow &window)
{
    QStringList lines;
    // The stamp is cut by length, not parsed: its pattern has 12 characters, so "[10:20:30]: Open
    // File Success" becomes "Open File Success". Tests can then compare whole lines whatever the
    // time.
    for (QTextBlock block = printView(window)->document()->begin(); block.isValid(); block = block.next())
        if (!block.text().isEmpty())
            lines << block.text().mid(QStringLiteral("[hh:mm:ss]: ").size());
    return lines;
}

// The colour of the first print dock line that holds `needle`.
QColor colourOf(MainWindow &window, const QString &needle)
{
    // Reads the first fragment of the line, so the colour is that of the text the line begins
    // with.
    for (QTextBlock block = printView(window)->document()->begin(); block.isValid(); block = block.next())
        if (block.text().contains(needle))
            return block.begin().fragment().charFormat().foreground().color();
    // An invalid colour equals no real one, so a comparison with red also fails when the line is
    // missing.
    return QColor();
}

// The connect dialog of the one main window (a top-level window of its own).
ConnectDevice *connectDialog()
{
    // The first match is returned, so an earlier main window must be gone before this is called;
    // the tests end its scope for that.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<ConnectDevice *>(widget))
            return dialog;
    return nullptr;
}

QStringList listTexts(QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// Controllers are the children of the tree's first top-level item, so that item has to exist even
// with none connected.
int controllerCount(MainWindow &window)
{
    return window.findChild<QTreeWidget *>(QStringLiteral("Controller"))->topLevelItem(0)->childCount();
}

// A restart is a new process, in which no controller is open yet; the
// window leaves its controllers open when it goes.
void closeControllers()
{
    for (int id : TQD2810::deviceIdList())
        TQD2810_Close_Device(id);
}

int programCount(TQD2810View *view)
{
    return view->findChild<QTabWidget *>(QStringLiteral("programTab"))->count();
}
} // namespace

// QtTest calls init and cleanup around each test slot, so the tests do not depend on their order.
// Within a test, the braces around a window matter: its destructor has to run before the next
// window is built.
class TestWorkbenchMemory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void controllersRememberedAndConnectedAtStart();
    void damagedSettingsStartWithDefaults();
    void windowSurvivesRestart();
    void languageSurvivesRestart();
    void recentProgramOpensAfterRestart();
    void missingRecentProgramIsDropped();
    void fileMenuFollowsTheViewInFront();

private:
    // Connects through the dialog as the operator does.
    void connectThroughDialog(MainWindow &window, quint16 port, bool atStart);
    // Held for the whole test, since QTemporaryDir deletes its folder when destroyed; the next
    // init replaces it.
    std::unique_ptr<QTemporaryDir> settingsFolder;
};

// Runs once, before the first init: QSettings derives its file location from these two names when
// it is given none.
void TestWorkbenchMemory::initTestCase()
{
    // As the program's start names them.
    QCoreApplication::setOrganizationName(QStringLiteral("TQD2810"));
    QCoreApplication::setApplicationName(QStringLiteral("Workbench"));
}

void TestWorkbenchMemory::init()
{
    settingsFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(settingsFolder->isValid());
    // setPath affects just the QSettings objects created afterwards, so it has to come before a
    // test builds a window or a WorkbenchSettings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder->path());
}

// QtTest runs this after a failed test too, so controllers left open by a test that stopped
// halfway do not reach the next one.
void TestWorkbenchMemory::cleanup()
{
    closeControllers();
    // A static member, which would otherwise carry the folder of one test's program into the next
    // test.
    TQD2810View::startFolder.clear();
}

// A failed check in here returns from this helper alone and the calling test goes on; the caller's
// own controller count then shows the failure.
void TestWorkbenchMemory::connectThroughDialog(MainWindow &window, quint16 port, bool atStart)
{
    action(window, "actionOpenDevice")->trigger();
    ConnectDevice *dialog = connectDialog();
    QVERIFY(dialog && dialog->isVisible());
    dialog->findChild<QLineEdit *>(QStringLiteral("leAddr"))->setText(QStringLiteral("127.0.0.1"));
    dialog->findChild<QLineEdit *>(QStringLiteral("lePort"))->setText(QString::number(port));
    dialog->findChild<QCheckBox *>(QStringLiteral("cbConnectAtStart"))->setChecked(atStart);
    // Taken before the click, because the connection completes later: for the second controller
    // the count is 1 here and the wait is for 2.
    const int before = controllerCount(window);
    dialog->findChild<QPushButton *>(QStringLiteral("pbConfirm"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(controllerCount(window), before + 1, 10000);
}

void TestWorkbenchMemory::controllersRememberedAndConnectedAtStart()
{
    // Both simulators share one address, so the port alone tells their entries and log lines
    // apart.
    SimulatorProcess atStart, byHand;
    QVERIFY(atStart.start());
    QVERIFY(byHand.start());
    const QString atStartText = QStringLiteral("127.0.0.1 : %1 (at start)").arg(atStart.port());
    const QString byHandText = QStringLiteral("127.0.0.1 : %1").arg(byHand.port());
    {
        MainWindow window;
        QVERIFY(connectDialog()->findChild<QListWidget *>(QStringLiteral("lwRemembered"))->count() == 0);
        connectThroughDialog(window, atStart.port(), true);
        connectThroughDialog(window, byHand.port(), false);
        QCOMPARE(controllerCount(window), 2);
    }
    // Done after the first window is gone and before the second exists, so a controller in the
    // second tree comes from its own connection at start.
    closeControllers();
    {
        MainWindow window;
        // Only the controller marked for the start is connected, by itself.
        QTRY_COMPARE_WITH_TIMEOUT(controllerCount(window), 1, 10000);
        const QString success = QStringLiteral("Connect Success, Code：0 Controller-IP：127.0.0.1  Port：%1");
        // Compares a whole line of the log, so the text has to match to the character, full-width
        // colons and double space included.
        QVERIFY(log(window).contains(success.arg(atStart.port())));
        QVERIFY(!log(window).join('\n').contains(QString::number(byHand.port())));

        ConnectDevice *dialog = connectDialog();
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lwRemembered"));
        // The entries keep the order in which they were connected; the row numbers below rely on
        // it.
        QCOMPARE(listTexts(list), (QStringList{atStartText, byHandText}));
        // Picking a row fills the address fields and the check box. Row 1 goes first, so that
        // picking row 0 afterwards has to change both port and mark.
        list->setCurrentRow(1);
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("lePort"))->text(), QString::number(byHand.port()));
        QVERIFY(!dialog->findChild<QCheckBox *>(QStringLiteral("cbConnectAtStart"))->isChecked());
        list->setCurrentRow(0);
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("lePort"))->text(), QString::number(atStart.port()));
        QVERIFY(dialog->findChild<QCheckBox *>(QStringLiteral("cbConnectAtStart"))->isChecked());

        // Forgetting takes the picked one off, for good.
        list->setCurrentRow(1);
        dialog->findChild<QPushButton *>(QStringLiteral("pbForget"))->click();
        QCOMPARE(listTexts(list), QStringList{atStartText});
    }
    closeControllers();
    // The port stays in the settings with nothing listening on it, so the connection at the next
    // start fails.
    atStart.kill();
    {
        MainWindow window;
        const QString fail = QStringLiteral("Connect Fail, Controller-IP：127.0.0.1  Port：%1").arg(atStart.port());
        QTRY_VERIFY_WITH_TIMEOUT(log(window).join('\n').contains(fail), 10000);
        QCOMPARE(colourOf(window, fail), QColor(255, 0, 0));
        QCOMPARE(controllerCount(window), 0);
        // A failed connection does not remove the remembered entry, and the one forgotten in the
        // previous window has not come back.
        QCOMPARE(listTexts(connectDialog()->findChild<QListWidget *>(QStringLiteral("lwRemembered"))),
                 QStringList{atStartText});
    }
}

void TestWorkbenchMemory::damagedSettingsStartWithDefaults()
{
    // The path is asked of the settings class itself, so the damage lands in the file that the
    // window will read.
    const QString file = WorkbenchSettings().fileName();
    // QFile creates a file but not its folders, and the settings folder is still empty.
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The language entry is well formed and the lines after it are not: one readable entry
        // must not be taken over from a damaged file.
        out.write("[General]\nlanguage=Chinese\n\x7f\x01 not a setting\n[window\n");
    }
    MainWindow window;
    QTRY_COMPARE(log(window).size(), 1);
    QVERIFY2(log(window).first().contains(QStringLiteral("could not be read")), qPrintable(log(window).first()));
    QCOMPARE(colourOf(window, QStringLiteral("could not be read")), QColor(255, 0, 0));
    // Defaults: English (the language entry names Chinese), nothing remembered.
    QCOMPARE(action(window, "actionChangeLanguage")->text(), QStringLiteral("中文"));
    QVERIFY(recentMenu(window)->actions().isEmpty());
    // The damaged content is kept beside the settings under a longer name, not thrown away.
    QVERIFY(QFile::exists(file + QStringLiteral(".damaged")));
}

void TestWorkbenchMemory::windowSurvivesRestart()
{
    const QRect normal(30, 40, 700, 500);
    {
        MainWindow window;
        // Set before maximizing, because this is the geometry the window has to return to when it
        // is restored.
        window.setGeometry(normal);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *deviceDock = window.findChild<QDockWidget *>(QStringLiteral("deviceDock"));
        window.addDockWidget(Qt::RightDockWidgetArea, deviceDock);
        // The status view starts out shown, so one trigger hides it.
        action(window, "actionStatusView")->trigger();
        window.showMaximized();
        QVERIFY(window.close());
    }
    // Never shown, so the state checked below is what the constructor restored.
    MainWindow window;
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    QCOMPARE(window.normalGeometry(), normal);
    QCOMPARE(window.dockWidgetArea(window.findChild<QDockWidget *>(QStringLiteral("deviceDock"))),
             Qt::RightDockWidgetArea);
    // isHidden, not !isVisible: children of an unshown window are invisible anyway, while isHidden
    // tells that this dock itself was hidden.
    QVERIFY(window.findChild<QDockWidget *>(QStringLiteral("statusViewDock"))->isHidden());
    QVERIFY(!action(window, "actionStatusView")->isChecked());
    QVERIFY(action(window, "actionDebugPrint")->isChecked());
}

void TestWorkbenchMemory::languageSurvivesRestart()
{
    {
        MainWindow window;
        // The same call with the same argument is made again in the second window and leads back
        // to English, so it switches between the two languages.
        window.changeLanguage(false);
        QTRY_COMPARE(action(window, "actionChangeLanguage")->text(), QStringLiteral("English"));
    }
    {
        MainWindow window;
        // Compared without waiting: the stored language has to be in place once the constructor
        // returns.
        QCOMPARE(action(window, "actionChangeLanguage")->text(), QStringLiteral("English"));
        QCOMPARE(window.findChild<QMenu *>(QStringLiteral("menuFile"))->title(), QStringLiteral("文件"));
        window.changeLanguage(false);
    }
    MainWindow window;
    QCOMPARE(action(window, "actionChangeLanguage")->text(), QStringLiteral("中文"));
}

void TestWorkbenchMemory::recentProgramOpensAfterRestart()
{
    SimulatorProcess simulator;
    QVERIFY(simulator.start());
    QTemporaryDir files;
    // The ampersand in the name is deliberate, as menus read a single one as the mark of a
    // shortcut key.
    const QString path = files.filePath(QStringLiteral("cut & trim.tqd"));
    // A program without rows is enough, but the file must exist for the opening to succeed.
    QVERIFY(ProgramFile::save(path, ProgramRows()));
    {
        MainWindow window;
        TQD2810View *view = connectAndOpenTab(window, simulator.port());
        QVERIFY(view);
        // Replaces the file dialog by a function that returns the path at once; a real dialog
        // would wait for a user.
        ScopedHook<decltype(TQD2810View::chooseOpenFile)> choose(
            TQD2810View::chooseOpenFile, [&path](QWidget *, const QString &, const QString &) { return path; });
        action(window, "actionOpenProgram")->trigger();
        QCOMPARE(programCount(view), 1);
        QCOMPARE(recentMenu(window)->actions().size(), 1);
        // The leading &1 makes the digit the entry's key, and the ampersand of the file name is
        // doubled so that the menu shows one.
        QCOMPARE(recentMenu(window)->actions().first()->text(), QStringLiteral("&1 ") + files.path()
                     + QStringLiteral("/cut && trim.tqd"));
    }
    closeControllers();
    MainWindow window;
    TQD2810View *view = connectAndOpenTab(window, simulator.port());
    QVERIFY(view);
    // The dialogs start where the last program came from.
    QCOMPARE(TQD2810View::startFolder, files.path());
    QVERIFY(recentMenu(window)->menuAction()->isEnabled());
    // Opens the file straight from the menu entry, with no file dialog replaced in this scope.
    recentMenu(window)->actions().first()->trigger();
    QCOMPARE(programCount(view), 1);
    QTRY_VERIFY(log(window).contains(QStringLiteral("Open File Success")));
}

void TestWorkbenchMemory::missingRecentProgramIsDropped()
{
    SimulatorProcess simulator;
    QVERIFY(simulator.start());
    QTemporaryDir files;
    const QString kept = files.filePath(QStringLiteral("kept.tqd"));
    const QString gone = files.filePath(QStringLiteral("gone.tqd"));
    {
        // Written and closed before the window is built, which then finds both entries in its
        // settings.
        WorkbenchSettings settings;
        settings.addRecentProgram(kept);
        settings.addRecentProgram(gone);
    }
    // Just this one is put on disk; the other path stays without a file.
    QVERIFY(ProgramFile::save(kept, ProgramRows()));
    MainWindow window;
    TQD2810View *view = connectAndOpenTab(window, simulator.port());
    QVERIFY(view);
    QCOMPARE(recentMenu(window)->actions().size(), 2);
    // The newest entry comes first, so this is the missing file, added last. It is still listed
    // until someone picks it.
    recentMenu(window)->actions().first()->trigger();

    QCOMPARE(programCount(view), 0);
    QTRY_VERIFY(log(window).join('\n').contains(QStringLiteral("Recent program %1 no longer exists").arg(gone)));
    QCOMPARE(recentMenu(window)->actions().size(), 1);
    QVERIFY(recentMenu(window)->actions().first()->text().endsWith(kept));
    // A new settings object shows that the entry left the stored list as well as the menu.
    QCOMPARE(WorkbenchSettings().recentPrograms(), QStringList{kept});
}

void TestWorkbenchMemory::fileMenuFollowsTheViewInFront()
{
    SimulatorProcess simulator;
    QVERIFY(simulator.start());
    {
        WorkbenchSettings settings;
        // With an entry in the list, a disabled menu can be put down to the missing view and not
        // to an empty list. The file is not opened, so it need not exist.
        settings.addRecentProgram(QDir::temp().filePath(QStringLiteral("any.tqd")));
    }
    MainWindow window;
    const char *needView[] = {"actionNewProgram", "actionOpenProgram", "actionSaveProgram", "actionSaveProgramAs"};
    for (const char *name : needView)
        QVERIFY2(!action(window, name)->isEnabled(), name);
    QVERIFY(!recentMenu(window)->menuAction()->isEnabled());
    QVERIFY(action(window, "actionQuit")->isEnabled());
    QCOMPARE(action(window, "actionSaveProgram")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));

    TQD2810View *view = connectAndOpenTab(window, simulator.port());
    QVERIFY(view);
    for (const char *name : needView)
        QVERIFY2(action(window, name)->isEnabled(), name);
    QVERIFY(recentMenu(window)->menuAction()->isEnabled());

    // Emits the tab bar's signal directly, as a click on the close button of the first tab would.
    window.centralWidget()->findChild<QTabWidget *>()->tabCloseRequested(0);
    QCOMPARE(window.centralWidget()->findChild<QTabWidget *>()->count(), 0);
    for (const char *name : needView)
        QVERIFY2(!action(window, name)->isEnabled(), name);

    // Shown just for the last step: in a window that was never shown, the check after quitting
    // would pass without the action doing anything.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    action(window, "actionQuit")->trigger();
    QVERIFY(!window.isVisible());
}

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestWorkbenchMemory)
#include "tst_workbenchmemory.moc"
