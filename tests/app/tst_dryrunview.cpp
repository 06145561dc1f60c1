// "Dry Run" on the automatic page: compile warnings in the print dock, a
// result window per program that starts from the controller's last
// reported state, nothing sent to the controller, the view's polls going on.
#include "programrowbuilder.h"
#include "dryrunwindow.h"
#include "mytablewidget.h"
#include "toolpathplot.h"
#include "viewfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <initializer_list>

namespace {


// Opens a tab called `name`, fills its table with `rows` and returns that table. The result is
// null when the view has no current program, so a caller that goes on to use the table checks it
// first.
MyTableWidget *programWith(TQD2810View &view, const QString &name, const ProgramRows &rows)
{
    // A new tab becomes current only when it is the only one: make it current.
    view.createNewFile(name);
    auto *tabs = view.findChild<QTabWidget *>("programTab");
    // Takes the last tab for the new one, which relies on the view adding tabs at the end.
    tabs->setCurrentIndex(tabs->count() - 1);
    MyTableWidget *table = view.currentProgram();
    if (table)
        table->setRows(rows);
    return table;
}

// Clicks "Dry Run" and returns the window it opened, once its run is over.
DryRunWindow *dryRun(TQD2810View &view)
{
    // Windows of earlier runs stay children of the view, so the new one can only be told apart by
    // comparing the children before and after the click.
    const QList<DryRunWindow *> before = view.findChildren<DryRunWindow *>();
    view.findChild<QPushButton *>("pbDryRun")->click();
    for (DryRunWindow *window : view.findChildren<DryRunWindow *>())
        if (!before.contains(window)) {
            // A short program may be over by now. Waiting for a signal that has already gone out
            // would use up the whole 20 seconds and then report a failure.
            if (window->isRunning()) {
                QSignalSpy finished(window, &DryRunWindow::finished);
                if (!finished.wait(20000))
                    return nullptr;
            }
            return window;
        }
    // Null means that the click opened no window; a run that outlasts the wait gives null as well.
    return nullptr;
}

} // namespace

// Each slot builds its own view, so none depends on another having run before it.
class TestDryRunView : public QObject {
    Q_OBJECT
private slots:
    void withoutControllerWarnsAndShowsTheError()
    {
        TQD2810View view;
        view.initView();
        view.show();
        MyTableWidget *table = programWith(view, "trial",
                                           {row(0x0201, {"0", "12.5", "", ""}), row(0x0302), row(0x0401, {"1", "1"}),
                                            row(0x0301, {"abc"}), row(0x0303, {"9"}), row(0x0307)});
        QVERIFY(table);
        // Placed after the table is filled and before the click, so that the count below covers
        // the dry run's messages alone.
        QSignalSpy messages(&view, &TQD2810View::debugMessage);
        DryRunWindow *window = dryRun(view);
        QVERIFY(window);
        QVERIFY(window->isWindow());
        QCOMPARE(window->windowTitle(), QStringLiteral("Dry Run: trial"));

        // The warnings, orange, in row order.
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0][0].toString(),
                 QStringLiteral("Row 3, Para1: \"abc\" is not a whole number in the controller's range; "
                                "the controller gets 0"));
        QCOMPARE(messages[1][0].toString(), QStringLiteral("Row 4, Para1: row 9 is outside the program (rows 0 to 5)"));
        for (const QList<QVariant> &message : messages)
            QCOMPARE(message[1].value<QColor>(), QColor(255, 140, 0));

        // Rows 0 to 3 run before the jump in row 4 ends the program: row 0 has brought axis 0 to
        // 12.5 and row 2 has made the one output entry. The bad number in row 3 only warns, while
        // the bad jump target both warns and ends the run.
        const DryRunResult &r = window->result();
        QCOMPARE(int(r.ending), int(DryRunResult::Ending::Error));
        QCOMPARE(r.row, 4);
        QCOMPARE(r.finalPositions[0], 12.5f);
        QCOMPARE(r.outputs.size(), 1);
        QVERIFY(window->findChild<QLabel *>("lbStart")->text().contains("no controller attached"));
        QVERIFY(window->findChild<QLabel *>("lbFinalPosition")->text().contains("X 12.500"));
        QVERIFY(window->findChild<QLabel *>("lbRunTime")->text().startsWith("Run time: "));
        QVERIFY(!window->findChild<QPushButton *>("pbCancel")->isEnabled());
        const QList<ToolPathPlot *> plots = window->findChildren<ToolPathPlot *>();
        QCOMPARE(plots.size(), 3);
        // One projected point for each point of the path: no plot may drop or merge any.
        for (ToolPathPlot *plot : plots)
            QCOMPARE(plot->projection().points().size(), r.path.size());

        // The error line names its row: a click selects it in the table.
        auto *ending = window->findChild<QLabel *>("lbEnding");
        QVERIFY(ending->text().contains("row 4 (Jump): row 9 is outside the program"));
        QVERIFY(ending->text().contains("href=\"row:4\""));
        // Starts from another row and another column, so that the checks below prove the link
        // moved both.
        table->setCurrentCell(0, 2);
        emit ending->linkActivated(QStringLiteral("row:4"));
        QCOMPARE(table->currentRow(), 4);
        QCOMPARE(table->currentColumn(), 0);

        // A second program gets a window of its own; a clean one warns of nothing.
        messages.clear();
        programWith(view, "clean", {row(0x0201, {"1", "-3", "", ""}), row(0x0302)});
        DryRunWindow *second = dryRun(view);
        QVERIFY(second && second != window);
        QCOMPARE(second->windowTitle(), QStringLiteral("Dry Run: clean"));
        QCOMPARE(messages.size(), 0);
        QCOMPARE(int(second->result().ending), int(DryRunResult::Ending::EndOfProgram));
        QCOMPARE(second->result().finalPositions[1], -3.f);

        // The first table is gone: its window's row link does nothing.
        view.removeFileTab(0);
        // Carries out pending deleteLater() calls now, as no event loop runs between removing the
        // tab and using the link.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Nothing is compared afterwards: the test passes if the link survives its table being
        // gone.
        emit ending->linkActivated(QStringLiteral("row:4"));
    }

    void compileWarnsAndStillSucceeds()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        TQD2810View view;
        view.initView();
        MyTableWidget *table = programWith(view, "warned", {row(0x0303, {"5"}), row(0x0103, {"0", "ten", "1", "1"})});
        // The program is saved before it is compiled, and warned.elo is then looked for in the
        // same directory.
        QVERIFY(view.saveProgram(table, dir.path()));
        QSignalSpy messages(&view, &TQD2810View::debugMessage);
        view.findChild<QPushButton *>("pbTranslateFile")->click();
        // Two warnings in row order, then the success line in black: a warning does not stop the
        // compile.
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[0][0].toString(), QStringLiteral("Row 0, Para1: row 5 is outside the program (rows 0 to 1)"));
        QCOMPARE(messages[0][1].value<QColor>(), QColor(255, 140, 0));
        QVERIFY(messages[1][0].toString().startsWith(QStringLiteral("Row 1, Para2: \"ten\" is not a number")));
        QCOMPARE(messages[1][1].value<QColor>(), QColor(255, 140, 0));
        QCOMPARE(messages[2][0].toString(), QStringLiteral("Compile Success, Please Download"));
        QCOMPARE(messages[2][1].value<QColor>(), QColor(0, 0, 0));
        QCOMPARE(QFileInfo(dir.filePath("warned.elo")).size(), qint64(40));
    }

    void startsFromTheControllerAndSendsItNothing()
    {
        ViewFixture f;
        QVERIFY(f.open());
        QCOMPARE(f.controller.Jog_Single_Axis(f.id, 0, 7.0f, 20.0f, 200.0f, 200.0f, 2), 0);
        f.sim.sendLine("input 2 on");
        // The dry run takes what the view was last told, so both the position and the input must
        // have reached the view before it starts.
        QTRY_COMPARE_WITH_TIMEOUT(f.text("leXRealPos"), QStringLiteral("7"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(f.widget<QCheckBox>("cbIn2")->isChecked(), 5000);
        // The parameter set as Upload read it: X may not go beyond 9.
        device_para para{};
        // Reads the whole set first, so that writing it back changes the X limit and nothing else.
        QCOMPARE(f.controller.Get_Device_Para(f.id, &para), 0);
        para.soft_limit_max[0] = 9;
        QCOMPARE(f.controller.Set_Device_Para(f.id, &para), 0);
        f.button("pbUploadPara")->click();
        QVERIFY(f.waitForAnswers());

        // Moves X by 3 only while IN2 is active.
        programWith(*f.view, "fromhere",
                    {row(0x0305, {"2", "1", "2"}), row(0x0307), row(0x0201, {"0", "3", "", ""}), row(0x0302)});
        DryRunWindow *window = nullptr;
        const QList<QByteArray> requests = f.requestsDuring([&] { window = dryRun(*f.view); });
        QVERIFY(window);
        QCOMPARE(requests, QList<QByteArray>{});
        QCOMPARE(int(window->result().ending), int(DryRunResult::Ending::EndOfProgram));
        QVERIFY(window->result().paraApplied);
        // The result proves all three sources at once. From 7, a move of 3 would reach 10, and the
        // limit holds it at 9. Without the input the move is skipped and X stays at 7; without the
        // reported position it ends at 3; without the parameter set it ends at 10.
        QCOMPARE(window->result().finalPositions[0], 9.f);
        const QString start = window->findChild<QLabel *>("lbStart")->text();
        QVERIFY2(start.contains("last reported positions and inputs, the controller's parameter set as last read"),
                 qPrintable(start));
        QCOMPARE(f.text("leXRealPos"), QStringLiteral("7"));
    }

    void pollsGoOnAndCancelStopsIt()
    {
        ViewFixture f;
        QVERIFY(f.open());
        // The two moves cancel out and the last row jumps back to row 0, so the program never ends
        // by itself and X never drifts away.
        programWith(*f.view, "endless",
                    {row(0x0201, {"0", "5", "", ""}), row(0x0302), row(0x0201, {"0", "-5", "", ""}), row(0x0302),
                     row(0x0303, {"0"})});
        f.view->dryRunTimeLimit = 1e9; // far more than this test waits
        QSignalSpy polls(f.view.get(), &TQD2810View::status);
        // Clicked directly, because dryRun() would wait for an end that does not come.
        f.view->findChild<QPushButton *>("pbDryRun")->click();
        auto *window = f.view->findChild<DryRunWindow *>();
        QVERIFY(window && window->isRunning());
        // The view's polls go on while the dry run works.
        QVERIFY(QTest::qWaitFor([&] { return polls.size() >= 3; }, 5000));
        // Still running after three polls, so those polls came during the run and not after it.
        QVERIFY(window->isRunning());
        QVERIFY(window->findChild<QLabel *>("lbProgress")->text().startsWith("Simulated "));

        QSignalSpy finished(window, &DryRunWindow::finished);
        window->findChild<QPushButton *>("pbCancel")->click();
        // Counts only a finish that arrives once the click has returned, through the event loop.
        QVERIFY(finished.wait(5000));
        QCOMPARE(int(window->result().ending), int(DryRunResult::Ending::Cancelled));
        QVERIFY(window->endingText().startsWith("Cancelled after "));
    }
};

// Widgets need a full QApplication, which the guiless variant of this macro does not create.
QTEST_MAIN(TestDryRunView)
#include "tst_dryrunview.moc"
