// The operation view end to end against the simulator, which moves its
// axes in real time: the live fields follow the motion the buttons start.
#include "viewfixture.h"

#include "statusview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

constexpr int Slow = 10000; // ms: generous bound for motions of about a second

// The comparison is absolute and strict: with 25 expected, 25.0005 passes and 25.002 does not.
// Checks on field text are tighter, because there the displayed digits must match exactly.
bool near(double actual, double expected)
{
    return qAbs(actual - expected) < 1e-3;
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, so every test works on its
// own fixture. The tests rely on this: they expect axes they have not moved to read 0, and the
// first relative move to start from 0.
class TestViewMotion : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void jogHeldMovesAndReleaseStops();
    void absReachesTargetAndRelAddsUp();
    void homingEndsAtZeroWithHomeDone();
    void pauseCaptionFollowsController();
    void lineAndArcEndAtTheirEndPoints();
    void outputReachesSimulator();
    void liveFieldsShowInputsAndStoredPrograms();
    void lostLinkShowsAndRecovers();

private:
    // Each entry has the form "field=value", where the field is the name of a line edit in the
    // view.
    void setFields(const QStringList &edits);
    int lastStatus(int argument) const;

    // The spy listens to the view held by the fixture, so it is declared after it and is destroyed
    // first.
    std::unique_ptr<ViewFixture> f;
    std::unique_ptr<QSignalSpy> statusSpy;
};

void TestViewMotion::init()
{
    f = std::make_unique<ViewFixture>();
    QVERIFY(f->open());
    // The spy records only what is emitted after this point; summaries sent during open() are not
    // in it.
    statusSpy = std::make_unique<QSignalSpy>(f->view.get(), &TQD2810View::status);
    QVERIFY(statusSpy->isValid());
}

// Resets in reverse order of creation, so that the spy is gone before the view it is attached to.
void TestViewMotion::cleanup()
{
    statusSpy.reset();
    f.reset();
}

void TestViewMotion::setFields(const QStringList &edits)
{
    // The text is split at the first '=' only: "leZTargetPos=-7.5" gives the name leZTargetPos and
    // the text -7.5. An entry without '=' would clear the field.
    for (const QString &edit : edits)
        f->edit(edit.section('=', 0, 0))->setText(edit.section('=', 1));
}

// Argument of the latest status summary: 1 link, 2 mode, 3 to 5 X, Y, Z words.
int TestViewMotion::lastStatus(int argument) const
{
    // -1 means that no summary has arrived yet, which keeps this case apart from the link values 0
    // and 1.
    return statusSpy->isEmpty() ? -1 : statusSpy->last().at(argument).toInt();
}

void TestViewMotion::jogHeldMovesAndReleaseStops()
{
    // With a linear ramp, reaching speed 50 at 500 takes 50*50/(2*500) = 2.5 units, and so does
    // braking. The axis is therefore at full speed when it passes -5 below.
    setFields({"leYTargetSpeed=50", "leYTargetAcc=500", "leYTargetDec=500"});
    QPushButton *jog = f->button("pbYR");
    // Only the press is sent here. The button stays held until release(), and the axis has to keep
    // moving for that whole time.
    press(jog);
    QTRY_VERIFY_WITH_TIMEOUT(f->number("leYRealPos") < -5, Slow);
    QVERIFY(f->number("leYRealSpeed") != 0);
    QVERIFY(lastStatus(4) & TQD_AXIS_RUNNING);
    release(jog);
    // The stopped bit comes from the status summary and the speed from a live field, so each is
    // awaited by itself before the position is recorded.
    QTRY_VERIFY_WITH_TIMEOUT(lastStatus(4) & TQD_AXIS_STOPPED, Slow);
    QTRY_COMPARE_WITH_TIMEOUT(f->text("leYRealSpeed"), QString("0"), Slow);
    const QString stoppedAt = f->text("leYRealPos");
    // Three further polls with unchanged text show that the axis rests and that the field was not
    // just waiting for its next update.
    QVERIFY(f->waitForPolls(3));
    QCOMPARE(f->text("leYRealPos"), stoppedAt);
    QVERIFY(f->number("leYRealPos") > -100); // far from the end of the jog
    QCOMPARE(f->text("leXRealPos"), QString("0"));
}

void TestViewMotion::absReachesTargetAndRelAddsUp()
{
    setFields({"leXTargetPos=25", "leXTargetSpeed=100", "leXTargetAcc=1000", "leXTargetDec=1000"});
    f->button("pbXAbsRun")->click();
    // & binds tighter than &&, so this reads as near(...) && (word & TQD_AXIS_STOPPED). The
    // position alone is not enough: it can come within the tolerance while the axis is still
    // braking, and the next command should find it at rest.
    QTRY_VERIFY_WITH_TIMEOUT(near(f->number("leXRealPos"), 25) && lastStatus(3) & TQD_AXIS_STOPPED, Slow);
    // The text must be exactly "25"; a value such as 25.0005 would satisfy near() but fail here.
    QCOMPARE(f->text("leXRealPos"), QString("25"));
    // Abs to the same target again stays; Rel moves by the field's value.
    f->button("pbXAbsRun")->click();
    // From 25 the expected end is 25 + 25 = 50. If the second Abs had moved by the field's value
    // too, the axis would end at 75 and this wait would time out.
    f->button("pbXRelRun")->click();
    QTRY_VERIFY_WITH_TIMEOUT(near(f->number("leXRealPos"), 50) && lastStatus(3) & TQD_AXIS_STOPPED, Slow);
    setFields({"leZTargetPos=-7.5", "leZTargetSpeed=100", "leZTargetAcc=1000", "leZTargetDec=1000"});
    f->button("pbZRelRun")->click();
    QTRY_VERIFY_WITH_TIMEOUT(near(f->number("leZRealPos"), -7.5) && lastStatus(5) & TQD_AXIS_STOPPED, Slow);
    // The field still holds -7.5, so a second click has to add the same step again: -7.5 - 7.5 =
    // -15.
    f->button("pbZRelRun")->click();
    QTRY_VERIFY_WITH_TIMEOUT(near(f->number("leZRealPos"), -15) && lastStatus(5) & TQD_AXIS_STOPPED, Slow);
    QCOMPARE(f->text("leZRealPos"), QString("-15"));
}

void TestViewMotion::homingEndsAtZeroWithHomeDone()
{
    // Moving away from 0 first makes the later check for position 0 meaningful, and shows that an
    // ordinary move does not count as homing.
    setFields({"leXTargetPos=40", "leXTargetSpeed=200", "leXTargetAcc=2000", "leXTargetDec=2000"});
    f->button("pbXAbsRun")->click();
    QTRY_VERIFY_WITH_TIMEOUT(near(f->number("leXRealPos"), 40) && lastStatus(3) & TQD_AXIS_STOPPED, Slow);
    QVERIFY(lastStatus(3) & TQD_AXIS_NOT_HOMED);
    QVERIFY(!(lastStatus(3) & TQD_AXIS_HOME_DONE));

    // The status dock turns the view's summaries into words.
    StatusView statusDock;
    statusDock.getDockWidget();
    statusDock.initDockWidget();
    // Connected before homing starts, so that the dock receives the summary that reports its end.
    connect(f->view.get(), &TQD2810View::status, &statusDock, &StatusView::addInfo);
    auto *table = statusDock.getDockWidget()->findChild<QTableView *>();
    QVERIFY(table);
    // Reads the cell anew on each call, so the retrying comparison below sees updates of the
    // model. Row 0, column 6 holds the home word of X.
    const auto xHomeWord = [table] { return table->model()->index(0, 6).data().toString(); };

    setFields({"leXHomeSpeed=2000", "leXHomeAccDec=20000", "leXHomeFall=5", "leXHomeDir=1"});
    f->button("pbXHomeStart")->click();
    QTRY_VERIFY_WITH_TIMEOUT(lastStatus(3) & TQD_AXIS_HOME_DONE, Slow);
    // Compared without a retry: the position field must already show 0 when the summary with the
    // home-done bit has arrived.
    QCOMPARE(f->text("leXRealPos"), QString("0"));
    QTRY_COMPARE_WITH_TIMEOUT(xHomeWord(), QString("Home Done"), Slow);
    // Neither of the two bits may remain set. The Y word checked next shows that homing X does not
    // mark another axis as homed.
    QVERIFY(!(lastStatus(3) & (TQD_AXIS_HOMING | TQD_AXIS_NOT_HOMED)));
    QVERIFY(!(lastStatus(4) & TQD_AXIS_HOME_DONE));
}

void TestViewMotion::pauseCaptionFollowsController()
{
    // 500 units at speed 20 take about 25 seconds, so the move is still far from its end at each
    // of the following steps.
    setFields({"leXTargetPos=500", "leXTargetSpeed=20"});
    QPushButton *pause = f->button("pbXPause");
    f->button("pbXRelRun")->click();
    QTRY_VERIFY_WITH_TIMEOUT(f->number("leXRealPos") > 1, Slow);
    QCOMPARE(pause->text(), QString("Pause"));

    pause->click();
    // The caption is awaited, not expected right after the click. Once it reads Resume, the
    // summary must already carry the paused bit, which is why the next check does not retry.
    QTRY_COMPARE_WITH_TIMEOUT(pause->text(), QString("Resume"), Slow);
    QVERIFY(lastStatus(3) & TQD_AXIS_PAUSED);
    // The axis may still be braking when the pause is reported. Taking heldAt before the speed
    // reads 0 would record a position that still changes.
    QTRY_COMPARE_WITH_TIMEOUT(f->text("leXRealSpeed"), QString("0"), Slow);
    const double heldAt = f->number("leXRealPos");
    QVERIFY(f->waitForPolls(3));
    QCOMPARE(f->number("leXRealPos"), heldAt);
    QCOMPARE(f->button("pbYPause")->text(), QString("Pause"));

    pause->click();
    QTRY_COMPARE_WITH_TIMEOUT(pause->text(), QString("Pause"), Slow);
    // Moving more than one unit beyond heldAt proves that the same move goes on; no new run
    // command was given.
    QTRY_VERIFY_WITH_TIMEOUT(f->number("leXRealPos") > heldAt + 1, Slow);

    // The axis row's Stop ends the move short of its target.
    f->button("pbXStop")->click();
    QTRY_VERIFY_WITH_TIMEOUT(lastStatus(3) & TQD_AXIS_STOPPED, Slow);
    // The target was 500, so a position below 100 shows that Stop ended the move early. The
    // caption must then offer Pause, not Resume.
    QVERIFY(f->number("leXRealPos") < 100);
    QCOMPARE(pause->text(), QString("Pause"));
}

void TestViewMotion::lineAndArcEndAtTheirEndPoints()
{
    f->widget<QTabWidget>("tw")->setCurrentIndex(1);
    setFields({"leX2LineTargetPos_2=30", "leY2LineTargetPos_2=40", "le2LineTargetSpeed_2=100",
               "le2LineTargetAcc_2=1000", "le2LineTargetDec_2=1000"});
    f->widget<QCheckBox>("cbX2Line_2")->click();
    f->widget<QCheckBox>("cbY2Line_2")->click();
    f->button("pb2LineStart_2")->click();
    QTRY_VERIFY_WITH_TIMEOUT(near(f->number("leXRealPos"), 30) && near(f->number("leYRealPos"), 40), Slow);
    // Both words are combined with the bit, so the result is nonzero only if X and Y are stopped
    // in the same summary.
    QTRY_VERIFY_WITH_TIMEOUT(lastStatus(3) & lastStatus(4) & TQD_AXIS_STOPPED, Slow);

    // A clockwise half circle from (30, 40) around (40, 40) to (50, 40)
    // passes over the top, near (40, 50).
    setFields({"leX2ArcTargetPos_2=50", "leY2ArcTargetPos_2=40", "le2ArcTargetCenterX_2=40",
               "le2ArcTargetCenterY_2=40", "le2ArcTargetRadius_2=0", "le2ArcTargetSpeed_2=60",
               "le2ArcTargetAcc_2=600", "le2ArcTargetDec_2=600"});
    f->widget<QCheckBox>("cbX2Arc_2")->click();
    f->widget<QCheckBox>("cbY2Arc_2")->click();
    f->button("pb2ArcStart_2")->click();
    // Both ends of the arc lie at Y = 40, so only a path that really rises can increase this
    // value.
    double highestY = 40;
    // The lambda is evaluated repeatedly while events are processed, so it samples the Y field
    // along the way as well as testing for the end. At the start X is still 30, so the wait cannot
    // succeed at once.
    QVERIFY(QTest::qWaitFor(
        [&] {
            highestY = qMax(highestY, f->number("leYRealPos"));
            return near(f->number("leXRealPos"), 50) && near(f->number("leYRealPos"), 40);
        },
        Slow));
    // The circle has radius 10 and its top at 50. Sampling may miss the top, but Y is above 45 for
    // the middle two thirds of the arc. A straight line would leave 40 here, and so would a
    // counterclockwise arc, which dips to 30.
    QVERIFY2(highestY > 45, qPrintable(QString::number(highestY)));
    QTRY_VERIFY_WITH_TIMEOUT(lastStatus(3) & lastStatus(4) & TQD_AXIS_STOPPED, Slow);

    setFields({"leX3LineTargetPos_2=5", "leY3LineTargetPos_2=6", "leZ3LineTargetPos_2=7",
               "le3LineTargetSpeed_2=100", "le3LineTargetAcc_2=1000", "le3LineTargetDec_2=1000"});
    f->button("pb3LineStart_2")->click();
    QTRY_VERIFY_WITH_TIMEOUT(near(f->number("leXRealPos"), 5) && near(f->number("leYRealPos"), 6)
                                 && near(f->number("leZRealPos"), 7),
                             Slow);
}

void TestViewMotion::outputReachesSimulator()
{
    f->widget<QTabWidget>("tw")->setCurrentIndex(2);
    QCheckBox *out1 = f->widget<QCheckBox>("cbOut1");
    // Clicks near the left edge, on the box itself. A check box ignores clicks beyond its box and
    // label, where the centre of a wide widget may lie.
    QTest::mouseClick(out1, Qt::LeftButton, {}, QPoint(4, out1->height() / 2));
    QVERIFY(out1->isChecked());
    QVERIFY(f->waitForAnswers());
    // The search for the reply starts at the present end of the output, so an older status report
    // cannot satisfy the wait.
    int from = f->sim.output().size();
    f->sim.sendLine("status");
    QVERIFY(f->sim.waitForOutput("outputs 0=off 1=on 2=off 3=off", 5000, from));

    QTest::mouseClick(out1, Qt::LeftButton, {}, QPoint(4, out1->height() / 2));
    QVERIFY(!out1->isChecked());
    QVERIFY(f->waitForAnswers());
    from = f->sim.output().size();
    f->sim.sendLine("status");
    QVERIFY(f->sim.waitForOutput("outputs 0=off 1=off 2=off 3=off", 5000, from));
}

void TestViewMotion::liveFieldsShowInputsAndStoredPrograms()
{
    // last() needs at least one recorded summary, so the first one is awaited before anything is
    // read from it.
    QTRY_VERIFY_WITH_TIMEOUT(!statusSpy->isEmpty(), Slow);
    QCOMPARE(lastStatus(1), 1);
    QVERIFY(lastStatus(2) & TQD_RUN_MANUAL);
    QCOMPARE(statusSpy->last().at(0).toString(), QString("TQD2810-0"));
    for (const char *input : {"cbIn0", "cbIn1", "cbIn2", "cbIn3"})
        QVERIFY2(!f->widget<QCheckBox>(input)->isChecked(), input);

    f->sim.sendLine("input 2 on");
    QTRY_VERIFY_WITH_TIMEOUT(f->widget<QCheckBox>("cbIn2")->isChecked(), Slow);
    QVERIFY(!f->widget<QCheckBox>("cbIn1")->isChecked());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto *list = f->widget<QComboBox>("cbFileList");
    QCOMPARE(list->count(), 0);
    for (const char *name : {"cut.elo", "drill.elo"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(20, '\0'));
        file.close();
        // The encoded name is a temporary that lives until the end of this statement, so its
        // pointer is valid during the call.
        QCOMPARE(f->controller.Download_File(f->id, QFile::encodeName(file.fileName()).constData(), 2), 0);
    }
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 2, Slow);
    QCOMPARE(list->itemText(0), QString("cut.elo"));
    QCOMPARE(list->itemText(1), QString("drill.elo"));
    // The second entry is chosen because a list refilled by a poll without restoring the selection
    // would not stay on it.
    list->setCurrentIndex(1);
    QVERIFY(f->waitForPolls(3));
    QCOMPARE(list->currentText(), QString("drill.elo"));

    // Deleted through the controller, not through the view, so the list can only learn of it from
    // the controller's status.
    QCOMPARE(f->controller.Delete_Script_File(f->id, "cut.elo"), 0);
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, Slow);
    QCOMPARE(list->itemText(0), QString("drill.elo"));
}

void TestViewMotion::lostLinkShowsAndRecovers()
{
    // Gives Z a real position first, so the dash checked after the loss has replaced a number.
    setFields({"leZTargetPos=12", "leZTargetSpeed=200", "leZTargetAcc=2000", "leZTargetDec=2000"});
    f->button("pbZAbsRun")->click();
    QTRY_VERIFY_WITH_TIMEOUT(near(f->number("leZRealPos"), 12) && lastStatus(5) & TQD_AXIS_STOPPED, Slow);
    auto *mark = f->widget<QLabel>("lbLinkLost");
    QVERIFY(!mark->isVisible());
    // A sample from the different groups of controls; the same names are checked before the loss,
    // during it and after recovery.
    const QStringList commands{"pbXF", "pbZPause", "pbZAbsRun", "pbYHomeStart", "pb2LineStart_2", "pb3LinePause",
                               "cbOut0", "pbStartAutoRun", "pbUploadPara"};
    for (const QString &name : commands)
        QVERIFY2(f->widget(name)->isEnabled(), qPrintable(name));

    f->sim.kill();
    QTRY_COMPARE_WITH_TIMEOUT(lastStatus(1), 0, Slow);
    // The name remains, but link, mode and all axis words are 0, so no running or homed bit
    // outlives the link.
    QCOMPARE(statusSpy->last(), QList<QVariant>({QString("TQD2810-0"), 0, 0, 0, 0, 0}));
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->text(), QString("Link lost"));
    const QStringList liveFields{"leXRealPos", "leYRealPos", "leZRealPos", "leXRealSpeed", "leYRealSpeed",
                                 "leZRealSpeed"};
    // Live fields show an en dash in place of their last value, which could be mistaken for a
    // current one.
    for (const QString &live : liveFields)
        QCOMPARE(f->text(live), QString::fromUtf8("\u2013"));
    for (const QString &name : commands)
        QVERIFY2(!f->widget(name)->isEnabled(), qPrintable(name));
    // A stop is never held back.
    QVERIFY(f->widget("pb2ArcStop_2")->isEnabled());
    // Typed fields and page-local buttons stay usable.
    QVERIFY(f->edit("leZTargetPos")->isEnabled());
    QVERIFY(f->widget("pbNewFile")->isEnabled());

    QVERIFY(f->sim.restart({"--log-requests"}));
    // The test does not reopen anything after the restart: the view has to find the link again by
    // itself.
    QTRY_COMPARE_WITH_TIMEOUT(lastStatus(1), 1, Slow);
    QVERIFY(!mark->isVisible());
    for (const QString &live : liveFields) {
        bool number = false;
        f->text(live).toDouble(&number);
        QVERIFY2(number, qPrintable(live));
    }
    for (const QString &name : commands)
        QVERIFY2(f->widget(name)->isEnabled(), qPrintable(name));
}

// Creates the application object that widgets need. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestViewMotion)
#include "tst_viewmotion.moc"
