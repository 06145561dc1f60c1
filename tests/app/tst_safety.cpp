// Operating safely with the real main window against simulators: Stop All,
// the question before closing a controller at work, the connect dialog that
// must not outlive the window, and the window's size on a small screen.
#include "closecontrollers.h"
#include "closequestion.h"
#include "connectdevice.h"
#include "mainwindow.h"
#include "simulatorprocess.h"
#include "tqd2810.h"
#include "tqd2810view.h"

#include "../simulator/programwriter.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// The upper limit of a wait in milliseconds. Waits end as soon as their condition holds, so a
// large value costs time only when a test fails.
constexpr int Slow = 10000;

// One print dock line: its text without the time stamp, and its colour.
struct LogLine {
    QString text;
    QColor color;
};

// One real window with the simulators it talks to, built afresh by each test. The index from
// addController also serves as the library's device id, which holds only if no controller is left
// open from an earlier test; the destructor sees to that.
class Workbench {
public:
    Workbench()
    {
        window->show();
        // Keyboard focus and shortcuts work only in the active window, and the Escape tests depend
        // on both.
        QApplication::setActiveWindow(window);
    }
    ~Workbench()
    {
        // The hook is global and may hold references to locals of the test, which are gone by the
        // time this destructor runs. It is cleared before anything here could call it.
        closequestion::answerHook = nullptr;
        delete window;
        // The simulators are members, so they are destroyed only after this body. The links are
        // thus closed while the other end still runs.
        closeOpenControllers();
    }

    // Starts a simulator and connects the window to it; returns its index.
    int addController(const QStringList &extraArgs = {})
    {
        // The entry is added before the start, so a failed start still leaves one behind; callers
        // compare the result with the index they expect and stop on -1.
        sims.push_back(std::make_unique<SimulatorProcess>());
        if (!sims.back()->start(QStringList{"--log-requests"} + extraArgs))
            return -1;
        // Triggering returns with the dialog open instead of blocking in it, so the lines below
        // can fill it in and click.
        window->findChild<QAction *>(QStringLiteral("actionOpenDevice"))->trigger();
        ConnectDevice *dialog = connectDialog();
        dialog->findChild<QLineEdit *>(QStringLiteral("leAddr"))->setText(QStringLiteral("127.0.0.1"));
        dialog->findChild<QLineEdit *>(QStringLiteral("lePort"))->setText(QString::number(sims.back()->port()));
        // Counted before the click, so that one more item means this connection even when others
        // are already listed.
        const int listed = tree()->topLevelItem(0)->childCount();
        dialog->findChild<QPushButton *>(QStringLiteral("pbConfirm"))->click();
        // The open runs off the user-interface thread; the tree item marks its end.
        if (!QTest::qWaitFor([&] { return tree()->topLevelItem(0)->childCount() > listed; }, 5000))
            return -1;
        return int(sims.size()) - 1;
    }
    static ConnectDevice *connectDialog()
    {
        // The dialog is looked for among the application's top-level windows, not below the main
        // window. The result is null if none exists.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<ConnectDevice *>(widget))
                return dialog;
        return nullptr;
    }
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }
    QTreeWidget *tree() const { return window->findChild<QTreeWidget *>(QStringLiteral("Controller")); }
    QTabWidget *tabs() const { return window->centralWidget()->findChild<QTabWidget *>(); }
    // Opens the tab of controller `index` as a double click would.
    TQD2810View *openTab(int index)
    {
        // This takes the item by its place in the tree but the view by its id. The two agree as
        // long as no earlier controller has been closed.
        QTreeWidgetItem *item = tree()->topLevelItem(0)->child(index);
        emit tree()->itemDoubleClicked(item, 0);
        return window->findChild<TQD2810View *>(QStringLiteral("TQD2810-%1").arg(index));
    }

    QList<LogLine> log() const
    {
        auto *text = window->findChild<QDockWidget *>(QStringLiteral("debugMessageDock"))->findChild<QTextEdit *>();
        QList<LogLine> lines;
        // Each message is one text block. Empty blocks are skipped because they hold no fragment
        // to take a colour from, and they would upset the line counts.
        for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
            if (block.text().isEmpty())
                continue;
            // The colour comes from the first fragment alone and stands for the whole line.
            const QColor color = block.begin().fragment().charFormat().foreground().color();
            // The stamp is cut by length, 12 characters, and not by its content. A different stamp
            // format in the window must be followed here.
            lines.append({block.text().mid(QStringLiteral("[hh:mm:ss]: ").size()), color});
        }
        return lines;
    }
    QStringList logTexts() const
    {
        QStringList texts;
        for (const LogLine &line : log())
            texts << line.text;
        return texts;
    }

    // The status of simulator `index`, read straight through the library.
    machine_status status(int index) const
    {
        // Asking the library directly keeps these checks independent of how far the window's own
        // polling has got.
        machine_status s{};
        TQD2810_Get_Machine_Status(index, &s);
        return s;
    }
    bool waitFor(int index, const std::function<bool(const machine_status &)> &condition) const
    {
        // qWaitFor processes events between tries, so the window keeps polling and logging while a
        // test waits.
        return QTest::qWaitFor([&] { return condition(status(index)); }, Slow);
    }
    // Waits until the window's polling pass has seen controller `index` at
    // work: what the close question goes by.
    static bool waitForReportedMotion(int index)
    {
        // This can come later than waitFor seeing motion, since the window learns of it only at
        // its next poll. Without this wait a close could go through with no question asked.
        return QTest::qWaitFor([index] { return closequestion::reportsMotion(index); }, Slow);
    }
    // Waits until the print dock holds `count` lines after the first `from`.
    QList<LogLine> waitForLines(int from, int count) const
    {
        // `from` and `count` refer to non-empty lines as log() returns them. Running out of time
        // only warns; the caller gets what there is and checks the size itself.
        if (!QTest::qWaitFor([&] { return log().size() >= from + count; }, Slow))
            qWarning("the print dock did not get %d lines", count);
        return log().mid(from);
    }

    // A plain pointer, because the window has to be deleted in the middle of the destructor,
    // before the controllers are closed.
    MainWindow *window = new MainWindow;
    std::vector<std::unique_ptr<SimulatorProcess>> sims;
};

// `bits` may combine several flags; one of them on one axis is enough.
bool anyAxis(const machine_status &s, int bits)
{
    for (int32_t word : s.axis_status)
        if (word & bits)
            return true;
    return false;
}

bool atRest(const machine_status &s)
{
    // A paused axis is not at rest, since it still has a move to finish.
    return !(s.machine_run_status & TQD_RUN_AUTO) && !anyAxis(s, TQD_AXIS_RUNNING | TQD_AXIS_PAUSED);
}

bool writeProgram(const QString &path)
{
    // Y by 1000 at speed 10, wait for Y, exit: runs far longer than a test.
    test::ProgramWriter program;
    program.row(test::StartSingleRel, {1, 1000, 10, 100}).row(test::WaitAxisDone, {0, 1, 0}).row(test::Exit);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto &bytes = program.bytes();
    // A short write counts as failure too. The file is closed on return, so its content is on disk
    // before the caller downloads it.
    return file.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

enum Work { Jog, Line, Program };

// Sets controller `id` to work: a jog of X, a two-axis line of X and Y, or
// a program moving Y.
bool startWork(int id, Work work, const QString &programDir)
{
    // The return value says only that the command was accepted. The axis may not be moving yet, so
    // tests wait for motion before they stop it.
    switch (work) {
    case Jog:
        return TQD2810_Jog_Single_Axis(id, 0, 99999.0f, 20.0f, 200.0f, 200.0f, 1) == TQD_OK;
    case Line:
        return TQD2810_Line_2Axis(id, 3, 5000.0f, 3000.0f, 10.0f, 100.0f, 100.0f) == TQD_OK;
    case Program: {
        const QString path = programDir + QStringLiteral("/long.elo");
        // The steps depend on each other and && ends at the first failure. The download takes the
        // full path, while the start takes the bare name. Only this kind of work uses
        // `programDir`, so the others may pass an empty one.
        return writeProgram(path)
               && TQD2810_Download_File(id, QFile::encodeName(path).constData(), TQD_FILE_PROGRAM) == TQD_OK
               && TQD2810_Start_Auto_Run(id, "long.elo") == TQD_OK;
    }
    }
    return false;
}

bool hasStops(const QList<QByteArray> &requests)
{
    // The order does not matter, only that the program stop and all three axis stops were sent.
    // Callers pass just the requests made since their action, so earlier ones cannot satisfy this.
    return requests.contains("stop-auto") && requests.contains("stop axis=0 mode=1")
           && requests.contains("stop axis=1 mode=1") && requests.contains("stop axis=2 mode=1");
}

// Answers the next modal question by clicking the button with `text`.
void answerWith(const QString &text, QString *question = nullptr)
{
    // The modal question blocks its caller, so the answer is queued first and runs inside the
    // question's own event loop. Nothing between this call and the action may process events, or
    // the timer fires before the question is there.
    QTimer::singleShot(0, [text, question] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // With no message box up nothing is clicked and `question` stays empty, which the caller's
        // comparison then shows.
        if (!box)
            return;
        if (question)
            *question = box->text();
        for (QAbstractButton *button : box->buttons())
            if (button->text() == text)
                button->click();
    });
}

} // namespace

// Needed for the Work column of the Stop All test; it stands outside the unnamed namespace because
// it specialises a Qt template.
Q_DECLARE_METATYPE(Work)

class TestSafety : public QObject {
    Q_OBJECT
private slots:
    void stopAllStopsEveryController_data();
    void stopAllStopsEveryController();
    void stopAllReportsAFailedStop();
    void stopAllActionAndEscape();
    void escapeStaysWithCellEditorAndDialog();

    void closeWindowAsksWhileAControllerWorks_data();
    void closeWindowAsksWhileAControllerWorks();
    void closeWindowStaysWhenAStopFails();
    void idleControllersCloseWithoutQuestion();
    void closeTabAsks();
    void closeConnectAsks();
    void closeConnectStopsBeforeClosing();

    void closingWindowClosesConnectDialog();
    void windowFitsSmallScreen();
};

void TestSafety::stopAllStopsEveryController_data()
{
    QTest::addColumn<Work>("work");
    // The same four stop requests are expected for each kind of work, so Stop All need not know
    // what a controller is doing.
    QTest::newRow("jog") << Jog;
    QTest::newRow("line") << Line;
    QTest::newRow("program") << Program;
}

void TestSafety::stopAllStopsEveryController()
{
    QFETCH(Work, work);
    // Declared before the bench, so the directory outlives the window and the simulators.
    QTemporaryDir programs;
    Workbench bench;
    QCOMPARE(bench.addController(), 0);
    QCOMPARE(bench.addController(), 1);
    for (int id = 0; id < 2; ++id) {
        QVERIFY(startWork(id, work, programs.path()));
        // Without seeing motion first, the later wait for rest could succeed before the work had
        // even begun.
        QVERIFY(bench.waitFor(id, [](const machine_status &s) { return anyAxis(s, TQD_AXIS_RUNNING); }));
    }
    // These counts mark where the requests and log lines of Stop All begin.
    const int before0 = bench.sims[0]->requestLines().size();
    const int before1 = bench.sims[1]->requestLines().size();
    const int logBefore = bench.log().size();

    bench.action("actionStopAll")->trigger();

    for (int id = 0; id < 2; ++id)
        QVERIFY2(bench.waitFor(id, atRest), qPrintable(QString("controller %1 still at work").arg(id)));
    QVERIFY(hasStops(bench.sims[0]->requestLines().mid(before0)));
    QVERIFY(hasStops(bench.sims[1]->requestLines().mid(before1)));
    // One line per controller, in the order their stops answer.
    QList<LogLine> lines = bench.waitForLines(logBefore, 2);
    QCOMPARE(lines.size(), 2);
    // The two controllers answer independently, so the lines are sorted by text, which puts
    // TQD2810-0 before TQD2810-1.
    std::sort(lines.begin(), lines.end(), [](const LogLine &a, const LogLine &b) { return a.text < b.text; });
    QCOMPARE(lines.at(0).text, QString("Stop All: TQD2810-0: axes, interpolated move and program stopped"));
    QCOMPARE(lines.at(1).text, QString("Stop All: TQD2810-1: axes, interpolated move and program stopped"));
    QCOMPARE(lines.at(0).color, QColor(Qt::black));
    QCOMPARE(lines.at(1).color, QColor(Qt::black));
}

void TestSafety::stopAllReportsAFailedStop()
{
    Workbench bench;
    QCOMPARE(bench.addController(), 0);
    // This simulator answers the program stop with -9 and treats the axis stops as usual, so one
    // failure can be told from the rest.
    QCOMPARE(bench.addController({"--refuse", "stop-auto=-9"}), 1);
    QVERIFY(startWork(1, Jog, QString()));
    const int logBefore = bench.log().size();
    bench.action("actionStopAll")->trigger();
    QList<LogLine> lines = bench.waitForLines(logBefore, 2);
    QCOMPARE(lines.size(), 2);
    std::sort(lines.begin(), lines.end(), [](const LogLine &a, const LogLine &b) { return a.text < b.text; });
    QCOMPARE(lines.at(0).text, QString("Stop All: TQD2810-0: axes, interpolated move and program stopped"));
    QCOMPARE(lines.at(0).color, QColor(Qt::black));
    // The failed call and its return value are named, and controller 0 keeps its own success line:
    // one failure does not colour the other's report.
    QCOMPARE(lines.at(1).text, QString("Stop All: TQD2810-1: stop failed, Stop_Auto_Run returned -9"));
    QCOMPARE(lines.at(1).color, QColor(Qt::red));
    // The axes are stopped all the same.
    QVERIFY(bench.waitFor(1, atRest));

    // With nothing open, one line says so.
    TQD2810 controller;
    // Closed by id through an object of the test's own, not through the window, so Stop All has to
    // find out by itself that nothing is open.
    QCOMPARE(controller.close(0), 0);
    QCOMPARE(controller.close(1), 0);
    bench.action("actionStopAll")->trigger();
    // Read straight after the trigger without a wait: with no stops to answer, the line has to be
    // there at once.
    QCOMPARE(bench.logTexts().last(), QString("Stop All: no controller is open"));
}

void TestSafety::stopAllActionAndEscape()
{
    Workbench bench;
    QAction *stopAll = bench.action("actionStopAll");
    QVERIFY(stopAll);
    QCOMPARE(stopAll->text(), QString("Stop All"));
    QCOMPARE(stopAll->shortcut(), QKeySequence(Qt::Key_Escape));
    auto *menu = bench.window->findChild<QMenu *>(QStringLiteral("menuDevice"));
    QVERIFY(menu->actions().contains(stopAll));
    auto *toolBar = bench.window->findChild<QToolBar *>(QStringLiteral("mainToolBar"));
    QVERIFY(toolBar->actions().contains(stopAll));
    QWidget *button = toolBar->widgetForAction(stopAll);
    // A tool bar may have no widget for an action, or may hide it when space is short; the stop
    // button has to be in plain view.
    QVERIFY(button && button->isVisible());
    QVERIFY(button->styleSheet().contains("rgb(200, 0, 0)"));

    QCOMPARE(bench.addController(), 0);
    TQD2810View *view = bench.openTab(0);
    QVERIFY(view);
    QApplication::setActiveWindow(bench.window);
    // The shortcut is delivered only to an active window, so the key must not be sent before this
    // holds.
    QVERIFY(QTest::qWaitForWindowActive(bench.window));
    // Escape in one of the view's fields stops everything.
    QLineEdit *field = view->findChild<QLineEdit *>(QStringLiteral("leXTargetSpeed"));
    field->setFocus();
    QVERIFY(startWork(0, Jog, QString()));
    QVERIFY(bench.waitFor(0, [](const machine_status &s) { return anyAxis(s, TQD_AXIS_RUNNING); }));
    // Created just before the key press, so the count covers nothing but that press.
    QSignalSpy triggered(stopAll, &QAction::triggered);
    QTest::keyClick(field, Qt::Key_Escape);
    // Exactly one: the field must neither swallow the key nor let it trigger the action twice.
    QCOMPARE(triggered.count(), 1);
    QVERIFY(bench.waitFor(0, atRest));
}

void TestSafety::escapeStaysWithCellEditorAndDialog()
{
    Workbench bench;
    // This spy runs through the whole test, so its count adds up: 0 after the cell editor, 1 after
    // the bare table, and still 1 after the menu and the dialog.
    QSignalSpy triggered(bench.action("actionStopAll"), &QAction::triggered);
    QVERIFY(QTest::qWaitForWindowActive(bench.window));

    // A table in the window with a cell being edited: Escape cancels the edit.
    auto *table = new QTableWidget(2, 2, bench.window->centralWidget());
    table->setItem(0, 0, new QTableWidgetItem("5"));
    table->show();
    table->setCurrentCell(0, 0);
    table->editItem(table->item(0, 0));
    // The table gives focus to the editor it opens, which is how the test finds it. The QPointer
    // turns null when the table deletes the editor.
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->setText("7");
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(triggered.count(), 0);
    // Had the edit been committed instead of cancelled, the cell would now read 7.
    QCOMPARE(table->item(0, 0)->text(), QString("5"));
    QTRY_VERIFY(editor.isNull()); // the edit was cancelled and its editor closed
    // The same key in the table itself, no editor open, is Stop All's.
    QTest::keyClick(table, Qt::Key_Escape);
    QCOMPARE(triggered.count(), 1);

    // A popup menu keeps Escape: it closes the menu.
    QMenu menu;
    menu.addAction("Copy");
    menu.popup(bench.window->mapToGlobal(QPoint(60, 60)));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QTest::keyClick(&menu, Qt::Key_Escape);
    QCOMPARE(triggered.count(), 1);
    QTRY_VERIFY(!menu.isVisible());

    // A dialog over the window keeps Escape for itself.
    bench.action("actionOpenDevice")->trigger();
    ConnectDevice *dialog = Workbench::connectDialog();
    QVERIFY(dialog->isVisible());
    // The dialog is made active so that the key goes through its window, where the main window's
    // shortcut must not reach.
    QApplication::setActiveWindow(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCOMPARE(triggered.count(), 1);
    QVERIFY(!dialog->isVisible());
}

void TestSafety::closeWindowAsksWhileAControllerWorks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closed");
    // `closed` is whether the window is gone in the end, and `stopped` whether stop requests went
    // out; leaving the work running closes without stopping.
    QTest::addColumn<bool>("stopped");
    QTest::newRow("cancel") << "Cancel" << false << false;
    QTest::newRow("stop and close") << "Stop and close" << true << true;
    QTest::newRow("leave running") << "Close and leave running" << true << false;
}

void TestSafety::closeWindowAsksWhileAControllerWorks()
{
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    QFETCH(bool, stopped);
    QTemporaryDir programs;
    Workbench bench;
    QCOMPARE(bench.addController(), 0);
    QCOMPARE(bench.addController(), 1);
    // Controller 0 stays idle on purpose: the question must not name it and no stop may be sent to
    // it.
    QVERIFY(startWork(1, Program, programs.path()));
    QVERIFY(bench.waitFor(1, [](const machine_status &s) { return anyAxis(s, TQD_AXIS_RUNNING); }));
    // The question goes by the window's own records, so motion seen through the library is not
    // enough here.
    QVERIFY(Workbench::waitForReportedMotion(1));
    const int before = bench.sims[1]->requestLines().size();
    const int logBefore = bench.log().size();

    QString question;
    // Queued before close(), which blocks in the question. close() returns true only for leaving
    // the work running; after "Stop and close" it first returns false, and the window goes by
    // itself later.
    answerWith(answer, &question);
    // "Stop and close" closes once the stops have answered.
    QCOMPARE(bench.window->close(), closed && !stopped);
    // Only the controller at work is named.
    QCOMPARE(question, QString("TQD2810-1 reports a moving axis or a running program."));
    // On cancel this holds at once. After "Stop and close" it waits until the stops have answered
    // and the window has closed.
    QTRY_COMPARE_WITH_TIMEOUT(bench.window->isVisible(), !closed, Slow);
    QCOMPARE(hasStops(bench.sims[1]->requestLines().mid(before)), stopped);
    if (stopped) {
        QVERIFY(bench.waitFor(1, atRest));
        // The same report as from Stop All, but without that prefix, and no line for the idle
        // controller.
        QCOMPARE(bench.logTexts().mid(logBefore),
                 QStringList{"TQD2810-1: axes, interpolated move and program stopped"});
    } else {
        // Covers both cancel and leaving it running. In the second case the window has already
        // closed, so this relies on the library's link staying open beyond it.
        QVERIFY(bench.status(1).machine_run_status & TQD_RUN_AUTO);
    }
    // Looks at the whole request list and not only at what followed the close: this controller
    // never had anything to stop.
    QVERIFY(!bench.sims[0]->requestLines().contains("stop-auto"));
}

void TestSafety::closeWindowStaysWhenAStopFails()
{
    Workbench bench;
    QCOMPARE(bench.addController({"--refuse", "stop-auto=-9"}), 0);
    QVERIFY(startWork(0, Jog, QString()));
    QVERIFY(Workbench::waitForReportedMotion(0));
    const int logBefore = bench.log().size();
    // The hook gives the answer in place of the dialog; it receives the names of the devices at
    // work.
    closequestion::answerHook = [](const QStringList &) { return closequestion::StopAndClose; };
    QVERIFY(!bench.window->close());
    // The stop that failed stays in sight, and so does the window.
    const QList<LogLine> lines = bench.waitForLines(logBefore, 1);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().text, QString("TQD2810-0: stop failed, Stop_Auto_Run returned -9"));
    QCOMPARE(lines.first().color, QColor(Qt::red));
    QVERIFY(bench.window->isVisible());
    // The axis stops all the same; asked again, the window closes.
    QVERIFY(bench.waitFor(0, atRest));
    // The axis may be at rest before the window's records say so. Closing too early would bring
    // the question back, and the hook would again choose the stop that fails.
    QTRY_VERIFY_WITH_TIMEOUT(!closequestion::reportsMotion(0), Slow);
    QVERIFY(bench.window->close());
}

void TestSafety::idleControllersCloseWithoutQuestion()
{
    Workbench bench;
    QCOMPARE(bench.addController(), 0);
    QVERIFY(bench.openTab(0));
    int asked = 0;
    // Cancel makes an unwanted question show twice: in the count, and as a tab or window that
    // stays open.
    closequestion::answerHook = [&asked](const QStringList &) {
        ++asked;
        return closequestion::Cancel;
    };
    // Emitting the signal does what a click on the tab's close button would do.
    bench.tabs()->tabCloseRequested(0);
    QCOMPARE(bench.tabs()->count(), 0);
    QVERIFY(bench.window->close());
    QCOMPARE(asked, 0);
}

void TestSafety::closeTabAsks()
{
    Workbench bench;
    QCOMPARE(bench.addController(), 0);
    TQD2810View *view = bench.openTab(0);
    QVERIFY(view);
    QVERIFY(startWork(0, Line, QString()));
    // The view's own status counts.
    QTRY_VERIFY_WITH_TIMEOUT(view->recentStatus(500) && anyAxis(*view->recentStatus(500), TQD_AXIS_RUNNING), Slow);
    // Filled by the hook through a reference, so it has to live until the hook is replaced below.
    QStringList named;
    closequestion::answerHook = [&named](const QStringList &devices) {
        named = devices;
        return closequestion::Cancel;
    };
    bench.tabs()->tabCloseRequested(0);
    QCOMPARE(named, QStringList{"TQD2810-0"});
    QCOMPARE(bench.tabs()->count(), 1);

    // Taken after the cancelled attempt, so only the second close is measured.
    const int before = bench.sims[0]->requestLines().size();
    const int logBefore = bench.log().size();
    closequestion::answerHook = [](const QStringList &) { return closequestion::StopAndClose; };
    bench.tabs()->tabCloseRequested(0);
    // Unlike the window, the tab goes at once and does not wait for the stops to answer.
    QCOMPARE(bench.tabs()->count(), 0);
    // The stops answer after their view has gone; their line comes all the same.
    QCOMPARE(bench.waitForLines(logBefore, 1).first().text,
             QString("TQD2810-0: axes, interpolated move and program stopped"));
    QVERIFY(hasStops(bench.sims[0]->requestLines().mid(before)));
    QVERIFY(bench.waitFor(0, atRest));
}

void TestSafety::closeConnectAsks()
{
    Workbench bench;
    QCOMPARE(bench.addController(), 0);
    QVERIFY(startWork(0, Jog, QString()));
    QVERIFY(bench.waitFor(0, [](const machine_status &s) { return anyAxis(s, TQD_AXIS_RUNNING); }));
    QTreeWidgetItem *item = bench.tree()->topLevelItem(0)->child(0);
    // The close action works on the current tree item, so one has to be selected first.
    bench.tree()->setCurrentItem(item);

    // No tab is open: the polling pass's records tell.
    QVERIFY(Workbench::waitForReportedMotion(0));
    answerWith("Cancel");
    bench.action("actionCloseDevice")->trigger();
    // Cancel must leave both the library's link and the tree item in place.
    QCOMPARE(TQD2810::deviceIdList(), QList<int>{0});
    QCOMPARE(bench.tree()->topLevelItem(0)->childCount(), 1);

    answerWith("Close and leave running");
    // Reading the log processes no events, so the answer queued above still waits for its
    // question.
    const int logBefore = bench.log().size();
    bench.action("actionCloseDevice")->trigger();
    // The item is gone as soon as the action returns, while the report of the closed link may come
    // later and is waited for.
    QCOMPARE(bench.tree()->topLevelItem(0)->childCount(), 0);
    QCOMPARE(bench.waitForLines(logBefore, 1).first().text, QString("Close Success"));
    QVERIFY(TQD2810::deviceIdList().isEmpty());
    // No axis stop may appear in the whole list: leaving the work running means sending nothing
    // that halts it.
    QVERIFY(!bench.sims[0]->requestLines().contains("stop axis=0 mode=1"));
}

void TestSafety::closeConnectStopsBeforeClosing()
{
    Workbench bench;
    QCOMPARE(bench.addController(), 0);
    QVERIFY(startWork(0, Line, QString()));
    QVERIFY(Workbench::waitForReportedMotion(0));
    bench.tree()->setCurrentItem(bench.tree()->topLevelItem(0)->child(0));
    const int before = bench.sims[0]->requestLines().size();
    const int logBefore = bench.log().size();
    closequestion::answerHook = [](const QStringList &) { return closequestion::StopAndClose; };
    bench.action("actionCloseDevice")->trigger();
    // The stops go out on the controller's link before the close ends it.
    const QList<LogLine> lines = bench.waitForLines(logBefore, 2);
    QCOMPARE(lines.size(), 2);
    // Not sorted, since the order is the point: had the link closed first, the stops could no
    // longer have been sent.
    QCOMPARE(lines.at(0).text, QString("TQD2810-0: axes, interpolated move and program stopped"));
    QCOMPARE(lines.at(1).text, QString("Close Success"));
    QVERIFY(hasStops(bench.sims[0]->requestLines().mid(before)));
    QVERIFY(TQD2810::deviceIdList().isEmpty());
}

void TestSafety::closingWindowClosesConnectDialog()
{
    Workbench bench;
    bench.action("actionOpenDevice")->trigger();
    ConnectDevice *dialog = Workbench::connectDialog();
    QVERIFY(dialog->isVisible());
    // The window closes inside a running event loop, as in the program:
    // the loop must end by itself, with no window left to keep it going.
    bool timedOut = false;
    // Queued so that it runs once exec() below has started; closing earlier would leave the loop
    // no last window to react to.
    QTimer::singleShot(0, bench.window, [&bench] { bench.window->close(); });
    QTimer guard;
    guard.setSingleShot(true);
    // Keeps a failing test from hanging: if the dialog holds the loop open for 5 seconds, exit(1)
    // ends it and both checks below fail.
    connect(&guard, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QApplication::exit(1);
    });
    guard.start(5000);
    // Qt ends the loop with 0 when the last visible window closes, so a dialog still showing would
    // prevent that.
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!timedOut);
    QVERIFY(!dialog->isVisible());
}

void TestSafety::windowFitsSmallScreen()
{
    Workbench bench;
    QCOMPARE(bench.addController(), 0);
    TQD2810View *view = bench.openTab(0);
    QVERIFY(view);
    QCOMPARE(bench.tabs()->widget(0), view);
    // Both docks must be showing, since hidden ones would take no space and make the minimum size
    // look smaller than in use.
    QVERIFY(bench.window->findChild<QDockWidget *>(QStringLiteral("debugMessageDock"))->isVisible());
    QVERIFY(bench.window->findChild<QDockWidget *>(QStringLiteral("statusViewDock"))->isVisible());
    // 1366 x 768 less a title bar and a task bar.
    const QSize minimum = bench.window->minimumSizeHint().expandedTo(bench.window->minimumSize());
    // The larger of the layout's and the set minimum counts in each direction. The height allowed
    // is 768 less 68 for the two bars.
    QVERIFY2(minimum.width() <= 1366 && minimum.height() <= 700,
             qPrintable(QString("%1 x %2").arg(minimum.width()).arg(minimum.height())));
    bench.window->resize(1366, 700);
    // The window system may apply a resize later, so the size is waited for. A minimum above 1366
    // x 700 would keep the window from getting there.
    QTRY_COMPARE(bench.window->size(), QSize(1366, 700));
    // Every widget of the view can be reached by scrolling.
    QVERIFY(view->findChild<QWidget *>(QStringLiteral("tw"))->isVisible());
}

// Supplies main() with the application object that the windows need; the moc include after it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestSafety)
#include "tst_safety.moc"
