// What the operation view's buttons and boxes send to the controller,
// checked exactly in the simulator's request log.
#include "fieldmarker.h"
#include "viewfixture.h"
#include "viewvalues.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTabWidget>

using Lines = QList<QByteArray>;
// The data tables use this type as a column. The macro specialises a Qt template, so it has to
// stand at global scope and not in the namespace below.
Q_DECLARE_METATYPE(Lines)

namespace {

// A jog followed at once by its axis's stop. The button itself may add a
// second stop (Qt emits released() when a held button loses focus), which is
// harmless; anything else is not.
// On some platforms a push button takes no focus when clicked, so no focus
// change can end its press: the view itself must notice the lost release.
QPushButton *withoutFocus(QPushButton *button)
{
    // The policy stays on the button, and the return value lets the call wrap a lookup in one
    // line.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Accepts two or three lines: the exact jog first, then nothing but the stop of the same axis. For
// axis 0, jog, stop and jog, stop, stop pass; a jog alone, a third stop or a stop of axis 1 fails.
bool jogThenStop(const Lines &sent, const QByteArray &jog, int axis)
{
    const QByteArray stop = "stop axis=" + QByteArray::number(axis) + " mode=1";
    if (sent.size() < 2 || sent.size() > 3 || sent.first() != jog)
        return false;
    for (const QByteArray &line : sent.mid(1))
        if (line != stop)
            return false;
    return true;
}

// A macro, because QVERIFY2 returns from the function it stands in and must end the test itself.
// The first argument presses buttons and collects requests, so it is evaluated once, into lines_,
// and then used for both the check and the failure text.
#define VERIFY_JOG_THEN_STOP(sent, jog, axis) \
    do { \
        const Lines lines_ = (sent); \
        QVERIFY2(jogThenStop(lines_, jog, axis), lines_.join(" | ").constData()); \
    } while (false)

} // namespace

// Each test drives the widgets of a view inside requestsDuring() and compares the lines that
// reached the simulator in that time. QtTest calls init() before every data row, so f points to a
// ready view when a test starts; tests that move the view into another widget must take it out
// again before they end.
class TestViewCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase();

    void jogPressAndRelease_data();
    void jogPressAndRelease();
    void clicksSend_data();
    void clicksSend();
    void homingDirection_data();
    void homingDirection();
    void invalidFieldsSendNothing_data();
    void invalidFieldsSendNothing();
    void cNumbersInAnyLocale();
    void pauseClicks_data();
    void pauseClicks();
    void refusedPauseKeepsCaption();
    void commandsCarryTheViewsId();

    void jogStopsWhenViewHidden();
    void jogStopsWhenTabSwitched();
    void jogStopsWhenWindowDeactivated();
    void jogStopsWhenWindowOfTabDeactivated();
    void jogStopsWhenPopupTakesMouse();
    void jogStopsWhenMouseLeavesButton();
    void jogStopsWhenViewDestroyed();

private:
    // One simulator per test function; each row gets a fresh view on it.
    SharedViewFixture fixtures;
    // Set by init() before each row and not deleted by the tests.
    ViewFixture *f = nullptr;
};

void TestViewCommands::init()
{
    // The simulator refuses every pause for this one function.
    const bool refusing = QByteArray(QTest::currentTestFunction()) == "refusedPauseKeepsCaption";
    f = fixtures.get([refusing](ViewFixture &fx) {
        return fx.open(0, refusing ? QStringList{"--refuse", "pause=-9"} : QStringList());
    });
    // A failed check in init() keeps QtTest from running the row, so the tests use f without
    // testing it.
    QVERIFY(f);
}

void TestViewCommands::cleanupTestCase()
{
    fixtures.reset();
}

void TestViewCommands::jogPressAndRelease_data()
{
    // The expected list holds the line of the press first and that of the release second.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<Lines>("expected");
    QTest::newRow("X+ defaults") << "pbXF" << QStringList()
                                 << Lines{"jog axis=0 position=99999 speed=20 acc=200 dec=200 mode=1",
                                          "stop axis=0 mode=1"};
    QTest::newRow("X- defaults") << "pbXR" << QStringList()
                                 << Lines{"jog axis=0 position=-99999 speed=20 acc=200 dec=200 mode=1",
                                          "stop axis=0 mode=1"};
    // The typed target position 12 does not appear in the request: a jog takes speed, acceleration
    // and deceleration from the fields but goes to 99999, or -99999 for the minus buttons, and
    // lasts until the stop.
    QTest::newRow("Y+ typed") << "pbYF" << QStringList{"leYTargetSpeed=35.5", "leYTargetAcc=400", "leYTargetDec=300",
                                                       "leYTargetPos=12"}
                              << Lines{"jog axis=1 position=99999 speed=35.5 acc=400 dec=300 mode=1",
                                       "stop axis=1 mode=1"};
    QTest::newRow("Y- defaults") << "pbYR" << QStringList()
                                 << Lines{"jog axis=1 position=-99999 speed=20 acc=200 dec=200 mode=1",
                                          "stop axis=1 mode=1"};
    QTest::newRow("Z- defaults") << "pbZR" << QStringList()
                                 << Lines{"jog axis=2 position=-99999 speed=20 acc=200 dec=200 mode=1",
                                          "stop axis=2 mode=1"};
}

void TestViewCommands::jogPressAndRelease()
{
    QFETCH(QString, button);
    QFETCH(QStringList, edits);
    QFETCH(Lines, expected);
    // The name is what stands before the first "=", the text is all that follows:
    // "leYTargetSpeed=35.5" puts 35.5 into leYTargetSpeed.
    for (const QString &edit : edits)
        f->edit(edit.section('=', 0, 0))->setText(edit.section('=', 1));
    QPushButton *jog = f->button(button);
    // Press and release are recorded separately, so a stop sent together with the jog would fail,
    // and so would one that comes late without the release.
    QCOMPARE(f->requestsDuring([&] { press(jog); }), expected.mid(0, 1));
    QCOMPARE(f->requestsDuring([&] { release(jog); }), expected.mid(1));
}

void TestViewCommands::clicksSend_data()
{
    QTest::addColumn<QStringList>("edits");   // "field=text"
    QTest::addColumn<QStringList>("clicks");  // widgets clicked in turn
    QTest::addColumn<Lines>("expected");

    // Single-axis moves.
    QTest::newRow("X Abs defaults") << QStringList() << QStringList{"pbXAbsRun"}
                                    << Lines{"jog axis=0 position=0 speed=20 acc=200 dec=200 mode=2"};
    // The same fields as for the absolute move; only the mode differs, 1 for relative and 2 for
    // absolute.
    QTest::newRow("X Rel defaults") << QStringList() << QStringList{"pbXRelRun"}
                                    << Lines{"jog axis=0 position=0 speed=20 acc=200 dec=200 mode=1"};
    QTest::newRow("Y Abs defaults") << QStringList() << QStringList{"pbYAbsRun"}
                                    << Lines{"jog axis=1 position=0 speed=20 acc=200 dec=200 mode=2"};
    // The fields take exponents and surrounding blanks: "1e3" goes out as 1000 and " 40 " as 40.
    QTest::newRow("Z Rel typed")
        << QStringList{"leZTargetPos=-12.5", "leZTargetSpeed=7.25", "leZTargetAcc=1e3", "leZTargetDec= 40 "}
        << QStringList{"pbZRelRun"} << Lines{"jog axis=2 position=-12.5 speed=7.25 acc=1000 dec=40 mode=1"};
    // A field that holds no number stops its command; an emptied field
    // takes the form's default.
    QTest::newRow("speed letters") << QStringList{"leXTargetSpeed=abc"} << QStringList{"pbXAbsRun"} << Lines();
    // The missing speed is sent as 20, the value the form starts with, and the move goes ahead.
    QTest::newRow("speed empty") << QStringList{"leXTargetSpeed="} << QStringList{"pbXRelRun"}
                                 << Lines{"jog axis=0 position=0 speed=20 acc=200 dec=200 mode=1"};
    // The speed field holds a single blank here, which counts as empty as well.
    QTest::newRow("every field empty") << QStringList{"leYTargetPos=", "leYTargetSpeed= ", "leYTargetAcc=",
                                                      "leYTargetDec="}
                                       << QStringList{"pbYAbsRun"}
                                       << Lines{"jog axis=1 position=0 speed=20 acc=200 dec=200 mode=2"};
    // These texts can pass as numbers and still have to be refused: 1e39 fits a double but exceeds
    // the largest float, about 3.4e38, and nan and inf are no usable speed or acceleration.
    QTest::newRow("speed nan, position beyond float range")
        << QStringList{"leYTargetSpeed=nan", "leYTargetPos=1e39", "leYTargetAcc=inf"} << QStringList{"pbYAbsRun"}
        << Lines();
    QTest::newRow("X home defaults") << QStringList() << QStringList{"pbXHomeStart"}
                                     << Lines{"home axis=0 speed=50 acc=200 fall=5 direction=1"};
    // The AccDec field supplies acc, the Dir field direction. The fall distance stays a fraction.
    QTest::newRow("Z home typed")
        << QStringList{"leZHomeSpeed=80", "leZHomeAccDec=900", "leZHomeFall=2.5", "leZHomeDir=2"}
        << QStringList{"pbZHomeStart"} << Lines{"home axis=2 speed=80 acc=900 fall=2.5 direction=2"};
    QTest::newRow("Y home fall letters") << QStringList{"leYHomeFall=far"} << QStringList{"pbYHomeStart"}
                                         << Lines();
    // Emptied homing fields give the same request as the untouched form in the row "X home
    // defaults".
    QTest::newRow("X home fields empty") << QStringList{"leXHomeSpeed=", "leXHomeAccDec=", "leXHomeFall=",
                                                        "leXHomeDir="}
                                         << QStringList{"pbXHomeStart"}
                                         << Lines{"home axis=0 speed=50 acc=200 fall=5 direction=1"};

    // Every stop button of an axis sends that axis's stop.
    for (int axis = 0; axis < 3; ++axis) {
        // Builds the button names from the axis letter: axis 1 gives "Y" and the rows
        // pbYAbsRelStop, pbYHomeStop and pbYStop, nine rows in all for the three axes.
        const QString a = QString("XYZ").at(axis);
        const QByteArray stop = "stop axis=" + QByteArray::number(axis) + " mode=1";
        for (const QString &button : {"pb" + a + "AbsRelStop", "pb" + a + "HomeStop", "pb" + a + "Stop"})
            QTest::newRow(qPrintable(button)) << QStringList() << QStringList{button} << Lines{stop};
    }
    // Interpolated moves are stopped through axis 0.
    for (const QString button : {"pb2LineStop_2", "pb3LineStop_2", "pb2ArcStop_2"})
        QTest::newRow(qPrintable(button)) << QStringList() << QStringList{button} << Lines{"stop axis=0 mode=1"};

    // Two-axis line: the axis mask table.
    QTest::newRow("line X Y Z checked") << QStringList() << QStringList{"cbX2Line_2", "cbY2Line_2", "cbZ2Line_2",
                                                                        "pb2LineStart_2"}
                                        << Lines{"line2 mask=3 end1=0 end2=0 speed=10 acc=10 dec=10"};
    // The mask adds 1 for X, 2 for Y and 4 for Z, so X and Y give 3. With all three boxes checked,
    // in the row above, the mask is 3 as well and not 7: the first pair counts.
    QTest::newRow("line X Y") << QStringList() << QStringList{"cbX2Line_2", "cbY2Line_2", "pb2LineStart_2"}
                              << Lines{"line2 mask=3 end1=0 end2=0 speed=10 acc=10 dec=10"};
    // X and Z give 1 + 4 = 5, whatever the order of the clicks. The two position fields belong to
    // the first and second axis of the pair, so the text of leY2LineTargetPos_2, -6, becomes the
    // end of Z.
    QTest::newRow("line X Z typed")
        << QStringList{"leX2LineTargetPos_2=4", "leY2LineTargetPos_2=-6", "le2LineTargetSpeed_2=30",
                       "le2LineTargetAcc_2=300", "le2LineTargetDec_2=200"}
        << QStringList{"cbZ2Line_2", "cbX2Line_2", "pb2LineStart_2"}
        << Lines{"line2 mask=5 end1=4 end2=-6 speed=30 acc=300 dec=200"};
    QTest::newRow("line Y Z") << QStringList() << QStringList{"cbY2Line_2", "cbZ2Line_2", "pb2LineStart_2"}
                              << Lines{"line2 mask=6 end1=0 end2=0 speed=10 acc=10 dec=10"};
    // A line needs two axes. With one box checked, or none, the start button sends nothing.
    QTest::newRow("line X only") << QStringList() << QStringList{"cbX2Line_2", "pb2LineStart_2"} << Lines();
    QTest::newRow("line Z only") << QStringList() << QStringList{"cbZ2Line_2", "pb2LineStart_2"} << Lines();
    QTest::newRow("line none") << QStringList() << QStringList{"pb2LineStart_2"} << Lines();
    // The second click on the Y box unchecks it, which leaves X alone and so no request.
    QTest::newRow("line checked then unchecked")
        << QStringList() << QStringList{"cbX2Line_2", "cbY2Line_2", "cbY2Line_2", "pb2LineStart_2"} << Lines();

    // Three-axis line: no check box counts, the mask is always 0.
    QTest::newRow("3line defaults") << QStringList() << QStringList{"pb3LineStart_2"}
                                    << Lines{"line3 mask=0 x=0 y=0 z=0 speed=10 acc=10 dec=10"};
    // The letter in the deceleration field holds back the whole command, though the other five
    // fields are valid.
    QTest::newRow("3line typed, boxes of the others checked")
        << QStringList{"leX3LineTargetPos_2=1", "leY3LineTargetPos_2=2", "leZ3LineTargetPos_2=3",
                       "le3LineTargetSpeed_2=4", "le3LineTargetAcc_2=5", "le3LineTargetDec_2=x"}
        << QStringList{"cbX2Line_2", "cbY2Arc_2", "pb3LineStart_2"} << Lines();
    // The six fields go out in their order with mask 0, without a box being checked.
    QTest::newRow("3line typed")
        << QStringList{"leX3LineTargetPos_2=1", "leY3LineTargetPos_2=2", "leZ3LineTargetPos_2=3",
                       "le3LineTargetSpeed_2=4", "le3LineTargetAcc_2=5", "le3LineTargetDec_2=6"}
        << QStringList{"pb3LineStart_2"} << Lines{"line3 mask=0 x=1 y=2 z=3 speed=4 acc=5 dec=6"};

    // Arc: mask, the X and Y fields as first and second end, direction.
    QTest::newRow("arc X Y defaults") << QStringList() << QStringList{"cbX2Arc_2", "cbY2Arc_2", "pb2ArcStart_2"}
                                      << Lines{"arc2 mask=3 end1=0 end2=0 centre1=0 centre2=0 radius=0 speed=10 "
                                               "acc=10 dec=10 direction=1"};
    // Z and X give 4 + 1 = 5, and the ends come from the X and Y fields as with the line. A
    // checked direction box sends direction 2, an unchecked one 1.
    QTest::newRow("arc Z X typed, direction checked")
        << QStringList{"leX2ArcTargetPos_2=20", "leY2ArcTargetPos_2=-5", "le2ArcTargetCenterX_2=10",
                       "le2ArcTargetCenterY_2=-2.5", "le2ArcTargetRadius_2=11", "le2ArcTargetSpeed_2=15",
                       "le2ArcTargetAcc_2=150", "le2ArcTargetDec_2=160"}
        << QStringList{"cbZ2Arc_2", "cbX2Arc_2", "cb2ArcDir", "pb2ArcStart_2"}
        << Lines{"arc2 mask=5 end1=20 end2=-5 centre1=10 centre2=-2.5 radius=11 speed=15 acc=150 dec=160 "
                 "direction=2"};
    QTest::newRow("arc Y Z") << QStringList() << QStringList{"cbY2Arc_2", "cbZ2Arc_2", "pb2ArcStart_2"}
                             << Lines{"arc2 mask=6 end1=0 end2=0 centre1=0 centre2=0 radius=0 speed=10 acc=10 "
                                      "dec=10 direction=1"};
    // Two clicks leave the box unchecked, so the direction is 1 again.
    QTest::newRow("arc direction checked twice")
        << QStringList() << QStringList{"cbX2Arc_2", "cbY2Arc_2", "cb2ArcDir", "cb2ArcDir", "pb2ArcStart_2"}
        << Lines{"arc2 mask=3 end1=0 end2=0 centre1=0 centre2=0 radius=0 speed=10 acc=10 dec=10 direction=1"};
    QTest::newRow("arc Y only") << QStringList() << QStringList{"cbY2Arc_2", "cb2ArcDir", "pb2ArcStart_2"}
                                << Lines();

    // Outputs: the box's state after the click.
    QTest::newRow("OUT2 on") << QStringList() << QStringList{"cbOut2"} << Lines{"set-output output=2 level=1"};
    // Every click sends its own request at once, with the level the box has after it.
    QTest::newRow("OUT2 on and off") << QStringList() << QStringList{"cbOut2", "cbOut2"}
                                     << Lines{"set-output output=2 level=1", "set-output output=2 level=0"};
    // The last click is the second on OUT0, which switches it off while the others stay on.
    QTest::newRow("every output") << QStringList() << QStringList{"cbOut0", "cbOut1", "cbOut3", "cbOut0"}
                                  << Lines{"set-output output=0 level=1", "set-output output=1 level=1",
                                           "set-output output=3 level=1", "set-output output=0 level=0"};
}

void TestViewCommands::clicksSend()
{
    QFETCH(QStringList, edits);
    QFETCH(QStringList, clicks);
    QFETCH(Lines, expected);
    for (const QString &edit : edits)
        f->edit(edit.section('=', 0, 0))->setText(edit.section('=', 1));
    auto *tw = f->widget<QTabWidget>("tw");
    // All clicks fall into one recording, so the lines must match in number and order. Clicks on
    // the axis boxes must add no line of their own.
    const Lines sent = f->requestsDuring([&] {
        for (const QString &name : clicks) {
            auto *widget = f->widget<QAbstractButton>(name);
            // Click where the operator would: on the widget's page.
            for (int page = 0; page < tw->count(); ++page)
                if (tw->widget(page)->isAncestorOf(widget))
                    tw->setCurrentIndex(page);
            // A check box reacts only on its indicator and label, and its centre can lie in the
            // empty space to the right of them. Four pixels from the left edge, at half height,
            // the click hits the indicator.
            QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, widget->height() / 2));
        }
    });
    QCOMPARE(sent, expected);
}

void TestViewCommands::homingDirection_data()
{
    QTest::addColumn<QString>("field");
    // The value expected in the request; 0 is used here for "no request at all".
    QTest::addColumn<int>("direction");
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("2") << "2" << 2;
    // Whole numbers other than 1 and 2 do not stop the homing: 0, and likewise 3 and -1 below, are
    // sent as direction 1.
    QTest::newRow("0") << "0" << 1;
    QTest::newRow("3") << "3" << 1;
    QTest::newRow("-1") << "-1" << 1;
    QTest::newRow("empty takes the default") << "" << 1;
    QTest::newRow("letters: nothing sent") << "left" << 0;
    // The direction must be a whole number, so "2.0" is refused although its value would be 2.
    QTest::newRow("fraction: nothing sent") << "2.0" << 0;
}

void TestViewCommands::homingDirection()
{
    QFETCH(QString, field);
    QFETCH(int, direction);
    f->edit("leYHomeDir")->setText(field);
    const Lines expected =
        direction ? Lines{"home axis=1 speed=50 acc=200 fall=5 direction=" + QByteArray::number(direction)} : Lines();
    QCOMPARE(f->requestsDuring([&] { f->button("pbYHomeStart")->click(); }), expected);
}

void TestViewCommands::invalidFieldsSendNothing_data()
{
    // Each row has a wrong text for one field, the steps that give the command, the field's name
    // as the message words it, and a right text for the second try.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("steps"); // boxes to check, then the command ("press:" a jog)
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("number"); // a correct text, which then sends
    QTest::newRow("decimal comma in a target") << "leXTargetPos" << "1,5" << QStringList{"pbXAbsRun"}
                                               << "X Tar Pos" << "1.5";
    // A jog starts on the press, so this row has to press and later release the button instead of
    // clicking it.
    QTest::newRow("word as jog speed") << "leZTargetSpeed" << "fast" << QStringList{"press:pbZF"} << "Z Tar Speed"
                                       << "30";
    QTest::newRow("nan in a line") << "le2LineTargetSpeed_2" << "nan"
                                   << QStringList{"check:cbX2Line_2", "check:cbY2Line_2", "pb2LineStart_2"}
                                   << "2Line Inter Speed" << "5";
    // The radius shows the limit of the float range: 1e39 is refused, 1e3 is sent.
    QTest::newRow("beyond float range in an arc") << "le2ArcTargetRadius_2" << "1e39"
                                                  << QStringList{"check:cbX2Arc_2", "check:cbY2Arc_2", "pb2ArcStart_2"}
                                                  << "2Arc Inter Radius" << "1e3";
    QTest::newRow("inf in a 3-axis line") << "leZ3LineTargetPos_2" << "-inf" << QStringList{"pb3LineStart_2"}
                                          << "3Line Inter Z Tar Pos" << "-2";
    QTest::newRow("letters in homing fall") << "leYHomeFall" << "far" << QStringList{"pbYHomeStart"}
                                            << "Y Home Fall" << "2.5";
    QTest::newRow("letters in homing direction") << "leZHomeDir" << "up" << QStringList{"pbZHomeStart"}
                                                 << "Z Home Dir" << "2";
}

void TestViewCommands::invalidFieldsSendNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QStringList, steps);
    QFETCH(QString, label);
    QFETCH(QString, number);
    // From rest: a move of the row before would make the controller refuse
    // this one.
    QVERIFY(f->settle());
    // Created after settle(), so messages from bringing the controller to rest are not counted.
    QSignalSpy messages(f->view.get(), &TQD2810View::debugMessage);
    QLineEdit *edit = f->edit(field);
    // Runs twice, with the wrong and with the right text. Boxes are set with setChecked(true) and
    // not clicked, because a second click would uncheck them and the line or arc would lose its
    // axes.
    auto run = [&] {
        for (const QString &step : steps) {
            if (step.startsWith("press:"))
                press(f->button(step.mid(6)));
            else if (step.startsWith("check:"))
                f->widget<QAbstractButton>(step.mid(6))->setChecked(true);
            else
                f->widget<QAbstractButton>(step)->click();
        }
    };
    edit->setText(text);
    QCOMPARE(f->requestsDuring(run), Lines());
    // The refused text stays in the field, marked, for the operator to correct.
    QVERIFY(fieldmarker::isInvalid(edit));
    QCOMPARE(edit->text(), text);
    QCOMPARE(messages.count(), 1);
    // For the first row this reads: X Tar Pos holds "1,5", which is not a valid number: nothing
    // was sent.
    QCOMPARE(messages.first().at(0).toString(),
             QString("%1 holds \"%2\", which is not a valid number: nothing was sent").arg(label, text));
    QCOMPARE(messages.first().at(1).value<QColor>(), QColor(255, 0, 0));
    // The button is still down from the refused press and must come up before it can be pressed
    // again. Recording the release keeps a stop it sends out of the list compared below.
    if (steps.first().startsWith("press:")) // its stop goes out before the next step
        f->requestsDuring([&] { release(f->button(steps.first().mid(6))); });

    // Corrected, the same command goes out and the mark goes away.
    edit->setText(number);
    // Only the number of requests counts here; their exact contents are the matter of
    // clicksSend().
    const Lines sent = f->requestsDuring(run);
    QStringList said;
    for (const auto &message : messages)
        said << message.at(0).toString();
    QVERIFY2(sent.size() == 1, sent.join('\n').constData());
    QVERIFY(!fieldmarker::isInvalid(edit));
    // Still the one message from the refused try: the successful command adds none. The texts
    // gathered in said show what else was reported if this fails.
    QVERIFY2(messages.count() == 1, qPrintable(said.join('\n')));
    // Ends the jog that the corrected press started, so the axis does not keep moving into the
    // next row.
    if (steps.first().startsWith("press:"))
        release(f->button(steps.first().mid(6)));
}

void TestViewCommands::cNumbersInAnyLocale()
{
    const QLocale previous;
    // German writes the decimal sign as a comma, so code that followed the default locale would
    // misread "1.5" and accept "1,5".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A failing check returns from the function at once; the guard puts the old locale back then
    // too, so the tests that follow are not affected.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    f->edit("leXTargetPos")->setText("1.5");
    f->edit("leXTargetSpeed")->setText("1e3");
    // The minus sign passes: the view checks that the field holds a number, not that an
    // acceleration is positive.
    f->edit("leXTargetAcc")->setText("-2");
    QCOMPARE(f->requestsDuring([&] { f->button("pbXRelRun")->click(); }),
             Lines{"jog axis=0 position=1.5 speed=1000 acc=-2 dec=200 mode=1"});
    f->edit("leXTargetPos")->setText("1,5");
    QCOMPARE(f->requestsDuring([&] { f->button("pbXRelRun")->click(); }), Lines());
}

void TestViewCommands::pauseClicks_data()
{
    // The steps are a small script that pauseClicks() runs before the click under test:
    // "set:field=text", "click:button", "caption:button=text" to wait for a caption, "wait" for
    // two polls and "running" for reported motion.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("button");
    QTest::addColumn<Lines>("expected");
    QTest::addColumn<QString>("captionAfter");
    // The lists build on each other: xPaused is xMoving plus the pause click and the wait for its
    // caption. The target of 500 keeps the axis moving long enough to be paused.
    const QStringList xMoving{"set:leXTargetPos=500", "click:pbXRelRun", "running"};
    const QStringList xPaused = xMoving + QStringList{"click:pbXPause", "caption:pbXPause=Resume"};
    const QStringList lineMoving{"click:cbX2Line_2", "click:cbY2Line_2", "set:leX2LineTargetPos_2=500",
                                 "set:leY2LineTargetPos_2=300", "click:pb2LineStart_2", "running"};
    const QStringList linePaused = lineMoving + QStringList{"click:pb2LinePause", "caption:pb2LinePause=Resume"};

    // With nothing moving the pause is still sent, but there is nothing to resume, so the caption
    // stays "Pause".
    QTest::newRow("X idle") << QStringList() << "pbXPause" << Lines{"pause axis=0"} << "Pause";
    QTest::newRow("X moving") << xMoving << "pbXPause" << Lines{"pause axis=0"} << "Resume";
    // The earlier click, made at rest, must leave no trace: once the axis moves, the next click is
    // a pause again and not a resume.
    QTest::newRow("X moving after a click while idle")
        << QStringList{"click:pbXPause", "wait"} + xMoving << "pbXPause" << Lines{"pause axis=0"} << "Resume";
    QTest::newRow("X paused") << xPaused << "pbXPause" << Lines{"resume axis=0"} << "Pause";
    // A stop ends the paused move. The caption has to return to "Pause" by itself, and the next
    // click asks for a pause.
    QTest::newRow("X after pause and stop")
        << xPaused + QStringList{"click:pbXAbsRelStop", "caption:pbXPause=Pause"} << "pbXPause"
        << Lines{"pause axis=0"} << "Pause";

    // The pause buttons of interpolated moves send axis=7, whichever of them is clicked, while the
    // stop of such a move goes to axis 0.
    QTest::newRow("line idle") << QStringList() << "pb2LinePause" << Lines{"pause axis=7"} << "Pause";
    QTest::newRow("line moving") << lineMoving << "pb2LinePause" << Lines{"pause axis=7"} << "Resume";
    // The two-axis line is paused here with the button of the three-axis line; its caption must
    // follow the running move all the same.
    QTest::newRow("line moving after a click while idle")
        << QStringList{"click:pb3LinePause", "wait"} + lineMoving << "pb3LinePause" << Lines{"pause axis=7"}
        << "Resume";
    QTest::newRow("line paused") << linePaused << "pb2LinePause" << Lines{"resume axis=7"} << "Pause";
    QTest::newRow("line after pause and stop")
        << linePaused + QStringList{"click:pb2LineStop_2", "caption:pb2LinePause=Pause"} << "pb2LinePause"
        << Lines{"pause axis=7"} << "Pause";
}

void TestViewCommands::pauseClicks()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, button);
    QFETCH(Lines, expected);
    QFETCH(QString, captionAfter);
    QVERIFY(f->settle()); // the rows share one controller
    for (const QString &step : steps) {
        // Split at the first colon only, and the argument again at its first "=":
        // "caption:pbXPause=Resume" gives the button pbXPause and the text Resume.
        const QString what = step.section(':', 0, 0);
        const QString arg = step.section(':', 1);
        if (what == "set") {
            f->edit(arg.section('=', 0, 0))->setText(arg.section('=', 1));
        } else if (what == "click") {
            f->widget<QAbstractButton>(arg)->click();
        } else if (what == "caption") {
            // The caption follows the controller's answer and status, so it is waited for, up to
            // five seconds, instead of read once.
            QTRY_COMPARE_WITH_TIMEOUT(f->button(arg.section('=', 0, 0))->text(), arg.section('=', 1), 5000);
        } else if (what == "wait") {
            QVERIFY(f->waitForPolls(2));
        } else if (what == "running") {
            // recentStatus() can come back without a status, so it is tested before it is
            // dereferenced, and the check is repeated until motion is reported.
            QTRY_VERIFY_WITH_TIMEOUT(f->view->recentStatus(300)
                                         && viewvalues::reportsMotion(*f->view->recentStatus(300)),
                                     5000);
        }
    }
    // The caption tells what the click will ask for. If it does not fit the expected request, the
    // steps have not brought the view into the state the row means.
    const QString captionBefore = f->button(button)->text();
    QCOMPARE(captionBefore, QString(expected.first().startsWith("pause") ? "Pause" : "Resume"));
    QCOMPARE(f->requestsDuring([&] { f->button(button)->click(); }), expected);
    // The caption the controller's answer and two more polls leave.
    QVERIFY(f->waitForPolls(2));
    QTRY_COMPARE_WITH_TIMEOUT(f->button(button)->text(), captionAfter, 5000);
}

void TestViewCommands::refusedPauseKeepsCaption()
{
    // The simulator refuses every pause: the caption stays, each click
    // asks for the pause again, and each refusal is said.
    QSignalSpy messages(f->view.get(), &TQD2810View::debugMessage);
    QVERIFY(messages.isValid());
    // The second click on the arc's button is the telling one: had the caption changed after the
    // first, it would send a resume.
    const Lines sent = f->requestsDuring([&] {
        f->button("pb2ArcPause")->click();
        f->button("pb2ArcPause")->click();
        f->button("pbZPause")->click();
    });
    QCOMPARE(sent, (Lines{"pause axis=7", "pause axis=7", "pause axis=2"}));
    QCOMPARE(f->button("pb2ArcPause")->text(), QString("Pause"));
    // One red line per refusal, in words.
    QCOMPARE(messages.count(), 3);
    for (const auto &message : messages) {
        QVERIFY2(message.at(0).toString().startsWith("Controller TQD2810-0: Pause_Run answered "),
                 qPrintable(message.at(0).toString()));
        QCOMPARE(message.at(1).value<QColor>(), QColor(255, 0, 0));
    }
}

// Two views with the ids 0 and 1 are open together. The recordings are nested, the outer one on
// the view that must stay silent, so the same click is shown to arrive at its own controller and
// not at the other; then the roles are exchanged.
void TestViewCommands::commandsCarryTheViewsId()
{
    ViewFixture second;
    QVERIFY(second.open(1));
    const Lines onFirst = f->requestsDuring([&] {
        const Lines onSecond = second.requestsDuring([&] { second.button("pbYRelRun")->click(); });
        QCOMPARE(onSecond, Lines{"jog axis=1 position=0 speed=20 acc=200 dec=200 mode=1"});
    });
    QVERIFY(onFirst.isEmpty());
    const Lines onSecond = second.requestsDuring([&] {
        QCOMPARE(f->requestsDuring([&] { f->button("pbZHomeStop")->click(); }), Lines{"stop axis=2 mode=1"});
    });
    QVERIFY(onSecond.isEmpty());
}

// ---------------------------------------------------------------- jog safety

void TestViewCommands::jogStopsWhenViewHidden()
{
    QPushButton *jog = withoutFocus(f->button("pbXF"));
    VERIFY_JOG_THEN_STOP(f->requestsDuring([&] {
                             // The button is not released and has no focus to lose, so the stop
                             // can come only from the view noticing that it was hidden.
                             press(jog);
                             f->view->hide();
                         }),
                         "jog axis=0 position=99999 speed=20 acc=200 dec=200 mode=1", 0);
    // A release that still arrives sends at most its own stop.
    const Lines late = f->requestsDuring([&] { release(jog); });
    QVERIFY(late.isEmpty() || late == Lines{"stop axis=0 mode=1"});
    // Hiding with no jog held sends nothing.
    f->view->show();
    // Without a held jog, hiding must not stop anything: an ordinary move may go on while its view
    // is out of sight.
    QCOMPARE(f->requestsDuring([&] { f->view->hide(); }), Lines());
}

void TestViewCommands::jogStopsWhenTabSwitched()
{
    // The view as a tab of the device area, next to another device's tab.
    f->view->hide();
    QTabWidget tabs;
    tabs.addTab(f->view.get(), "TQD2810-0");
    tabs.addTab(new QWidget, "TQD2810-1");
    // addTab() makes the tab widget the view's parent, which would delete it together with its
    // pages while f->view still owns it. The guard is declared after tabs and so runs before tabs
    // is destroyed, also when a check fails and returns early.
    const auto giveBack = qScopeGuard([&] {
        tabs.removeTab(0);
        f->view->setParent(nullptr);
    });
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    QPushButton *jog = withoutFocus(f->button("pbYR"));
    VERIFY_JOG_THEN_STOP(f->requestsDuring([&] {
                             press(jog);
                             // Changing the page hides the view without a call to its own hide().
                             tabs.setCurrentIndex(1);
                         }),
                         "jog axis=1 position=-99999 speed=20 acc=200 dec=200 mode=1", 1);
    // Shows the page again, so that the late release reaches a visible button.
    tabs.setCurrentIndex(0);
    const Lines late = f->requestsDuring([&] { release(jog); });
    QVERIFY(late.isEmpty() || late == Lines{"stop axis=1 mode=1"});
}

void TestViewCommands::jogStopsWhenWindowDeactivated()
{
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    // The view has to be the active window before the press; otherwise activating the other one
    // would take nothing away from it.
    f->view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f->view.get()));
    QPushButton *jog = withoutFocus(f->button("pbZF"));
    VERIFY_JOG_THEN_STOP(f->requestsDuring([&] {
                             press(jog);
                             other.activateWindow();
                             // The wait belongs inside the recording, since the window system may
                             // deliver the deactivation some time after the call. A failing check
                             // here leaves only the lambda, but the test counts as failed.
                             QVERIFY(QTest::qWaitForWindowActive(&other));
                         }),
                         "jog axis=2 position=99999 speed=20 acc=200 dec=200 mode=1", 2);
    const Lines late = f->requestsDuring([&] { release(jog); });
    QVERIFY(late.isEmpty() || late == Lines{"stop axis=2 mode=1"});
}

void TestViewCommands::jogStopsWhenWindowOfTabDeactivated()
{
    // The view as a tab page of a window, as the workbench holds it: the
    // window's deactivation must reach it.
    f->view->hide();
    QWidget window;
    auto *tabs = new QTabWidget(&window);
    tabs->addTab(f->view.get(), "TQD2810-0");
    // Takes the view back before window is destroyed, which would otherwise delete it as a child
    // of the tab widget.
    const auto giveBack = qScopeGuard([&] {
        tabs->removeTab(0);
        f->view->setParent(nullptr);
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    // Activation belongs to the top-level window, not to the page in it, so the window is
    // activated and waited for here, not the view.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QPushButton *jog = withoutFocus(f->button("pbXR"));
    VERIFY_JOG_THEN_STOP(f->requestsDuring([&] {
                             press(jog);
                             other.activateWindow();
                             QVERIFY(QTest::qWaitForWindowActive(&other));
                         }),
                         "jog axis=0 position=-99999 speed=20 acc=200 dec=200 mode=1", 0);
    const Lines late = f->requestsDuring([&] { release(jog); });
    QVERIFY(late.isEmpty() || late == Lines{"stop axis=0 mode=1"});
}

void TestViewCommands::jogStopsWhenPopupTakesMouse()
{
    // A popup opened while a jog button is held takes the mouse: the button
    // stays down and its release goes to the popup.
    QPushButton *jog = f->button("pbXR");
    f->view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f->view.get()));
    QMenu menu;
    menu.addAction("Copy");
    VERIFY_JOG_THEN_STOP(f->requestsDuring([&] {
                             press(jog);
                             QVERIFY(jog->hasFocus());
                             // popup() returns while the menu is open, where exec() would wait for
                             // it to close with the recording still running.
                             menu.popup(f->view->mapToGlobal(QPoint(10, 10)));
                             QVERIFY(QTest::qWaitForWindowExposed(&menu));
                         }),
                         "jog axis=0 position=-99999 speed=20 acc=200 dec=200 mode=1", 0);
    // No release is sent to the button afterwards, so the stop recorded above cannot have come
    // from one.
    menu.close();
}

void TestViewCommands::jogStopsWhenMouseLeavesButton()
{
    QPushButton *jog = f->button("pbYF");
    QCOMPARE(f->requestsDuring([&] {
        press(jog);
        // A move with the left button held, to a point 20 pixels left of and above the button's
        // corner. The event names no button of its own, as a move changes none; the held one
        // stands in the next argument.
        QMouseEvent away(QEvent::MouseMove, QPointF(-20, -20), jog->mapToGlobal(QPoint(-20, -20)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(jog, &away);
    }),
             (Lines{"jog axis=1 position=99999 speed=20 acc=200 dec=200 mode=1", "stop axis=1 mode=1"}));
    // Qt raises a pressed button when the mouse leaves it and emits released(), which gives
    // exactly one stop, without the second that the other cases allow.
    QVERIFY(!jog->isDown());
}

void TestViewCommands::jogStopsWhenViewDestroyed()
{
    QPushButton *jog = f->button("pbZR");
    QCOMPARE(f->requestsDuring([&] {
        press(jog);
        // Destroys the view and its buttons, so jog must not be used after this line. The
        // recording belongs to the fixture, which stays, and still takes in the stop sent during
        // the destruction.
        f->view.reset();
    }),
             (Lines{"jog axis=2 position=-99999 speed=20 acc=200 dec=200 mode=1", "stop axis=2 mode=1"}));
}

QTEST_MAIN(TestViewCommands)
#include "tst_viewcommands.moc"
