// The widget-free pieces of the operator's panel: which state an axis
// shows, how its numbers read, which key jogs which axis, and when the next
// step of a held key may go.
#include "jogsteps.h"
#include "keyjog.h"
#include "readoutvalues.h"

#include <QLocale>
#include <QSet>
#include <QtTest>

using readout::AxisState;

// Registering the enum lets it sit in a QVariant, which addColumn<AxisState> and QFETCH need. It
// stands outside the unnamed namespace because the macro specialises a Qt template.
Q_DECLARE_METATYPE(AxisState)

namespace {

// Gives a status in which only `axis` has a word set. The index is not checked, so it must lie
// within axis_status.
machine_status withAxisWord(int axis, int32_t word)
{
    // The braces zero every field, so the limit switches, the run status and the other axes start
    // at 0 unless a test sets them.
    machine_status info{};
    info.axis_status[axis] = word;
    return info;
}

} // namespace

// Qt Test runs a slot once per row of the slot with the same name plus `_data`; renaming one of a
// pair means renaming both.
class TestReadout : public QObject {
    Q_OBJECT
private slots:
    void axisState_data();
    void axisState();
    void everyStateLooksItsOwn();
    void numberText_data();
    void numberText();
    void numberTextIgnoresLocale();
    void programRunning();
    void keyTargets_data();
    void keyTargets();
    void stepWaitsForTheAxisAtRest_data();
    void stepWaitsForTheAxisAtRest();
};

void TestReadout::axisState_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<int>("word");
    QTest::addColumn<uint>("limitN");
    QTest::addColumn<uint>("limitP");
    QTest::addColumn<AxisState>("expected");
    QTest::newRow("idle, homed") << 0 << 0x648 << 0u << 0u << AxisState::Idle;
    QTest::newRow("no bits") << 0 << 0 << 0u << 0u << AxisState::Idle;
    // 0xe08 is 0x608, which the last row expects to be idle, plus 0x800. That one bit turns rest
    // into NotHomed.
    QTest::newRow("not homed at rest") << 1 << 0xe08 << 0u << 0u << AxisState::NotHomed;
    QTest::newRow("moving wins over not homed") << 2 << 0xe01 << 0u << 0u << AxisState::Moving;
    QTest::newRow("paused wins over moving") << 0 << 0x3 << 0u << 0u << AxisState::Paused;
    // 0xe81 is the moving, not homed word 0xe01 plus 0x80, so the added bit has to outrank both
    // states.
    QTest::newRow("homing wins over moving and not homed") << 0 << 0xe81 << 0u << 0u << AxisState::Homing;
    QTest::newRow("home time-out wins over not homed") << 1 << 0x1e08 << 0u << 0u << AxisState::HomeTimeOut;
    QTest::newRow("home time-out wins over moving") << 1 << 0x1e01 << 0u << 0u << AxisState::HomeTimeOut;
    QTest::newRow("limit- in the word") << 0 << 0x418 << 0u << 0u << AxisState::Limit;
    // The word still carries 0x80 and 0x1 from the homing row; 0x20 beside them must win, so a
    // limit is tested before homing and moving.
    QTest::newRow("limit+ in the word while homing") << 2 << 0x2a1 << 0u << 0u << AxisState::Limit;
    QTest::newRow("limit wins over home time-out") << 0 << 0x1828 << 0u << 0u << AxisState::Limit;
    // The switch words hold one bit per axis: axis 1 is 1 << 1 = 0x2, and axis 2 in the next row
    // is 1 << 2 = 0x4. The axis word alone would read as idle.
    QTest::newRow("negative switch of the axis") << 1 << 0x608 << 0x2u << 0u << AxisState::Limit;
    QTest::newRow("positive switch of the axis") << 2 << 0x608 << 0u << 0x4u << AxisState::Limit;
    // Axis 0 owns bit 0x1, which is in neither switch word. Testing a switch word for non-zero
    // instead of for the axis's own bit would fail here.
    QTest::newRow("switch of another axis") << 0 << 0x608 << 0x2u << 0x4u << AxisState::Idle;
}

void TestReadout::axisState()
{
    QFETCH(int, axis);
    QFETCH(int, word);
    QFETCH(uint, limitN);
    QFETCH(uint, limitP);
    QFETCH(AxisState, expected);
    machine_status info = withAxisWord(axis, word);
    info.limit_n_status = limitN;
    info.limit_p_status = limitP;
    QCOMPARE(readout::axisState(info, axis), expected);
}

void TestReadout::everyStateLooksItsOwn()
{
    // Sets drop duplicates, so each reaches the number of states only if no two states share a
    // word or a background.
    QSet<QString> words;
    QSet<QRgb> backgrounds;
    for (AxisState state : readout::AllStates) {
        words.insert(readout::stateWord(state));
        backgrounds.insert(readout::stateBackground(state).rgb());
        // The word stays readable on its colour.
        const int contrast = qAbs(readout::stateBackground(state).lightness()
                                  - readout::stateForeground(state).lightness());
        // Lightness runs from 0 to 255 and the difference is absolute, so dark on light and light
        // on dark both pass, given a gap of more than 90.
        QVERIFY2(contrast > 90, qPrintable(readout::stateWord(state)));
    }
    QCOMPARE(words.size(), int(std::size(readout::AllStates)));
    QCOMPARE(backgrounds.size(), int(std::size(readout::AllStates)));
    QCOMPARE(readout::stateWord(AxisState::NotHomed), QString("Not homed"));
    QCOMPARE(readout::stateWord(AxisState::HomeTimeOut), QString("Home time-out"));
}

void TestReadout::numberText_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0f << "0.000";
    QTest::newRow("whole") << 25.0f << "25.000";
    QTest::newRow("negative") << -7.5f << "-7.500";
    QTest::newRow("three decimals kept") << 177.027f << "177.027";
    QTest::newRow("more decimals rounded") << -9.53072f << "-9.531";
    QTest::newRow("large, not in exponent form") << 1234567.0f << "1234567.000";
    QTest::newRow("negative zero") << -0.0f << "0.000";
    // Rounding to three decimals gives minus zero, which plain formatting would print as "-0.000".
    // The sign has to go after rounding, not by testing the value for zero beforehand.
    QTest::newRow("rounds to zero from below") << -0.0004f << "0.000";
    // This value does not round to zero, so its sign must survive the removal of a minus zero.
    QTest::newRow("smallest negative shown") << -0.002f << "-0.002";
    QTest::newRow("minus ten") << -10.0f << "-10.000";
}

void TestReadout::numberText()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(readout::numberText(value), text);
}

void TestReadout::numberTextIgnoresLocale()
{
    // A default-constructed QLocale is a copy of the current default, kept here so that it can be
    // put back.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = readout::numberText(1234.5f);
    // The default locale belongs to the whole process. It is restored before the comparison
    // because a failing QCOMPARE returns at once and would leave German set for later tests.
    QLocale::setDefault(previous);
    QCOMPARE(text, QString("1234.500"));
}

void TestReadout::programRunning()
{
    machine_status info{};
    info.machine_run_status = TQD_RUN_MANUAL;
    QVERIFY(!readout::programRunning(info));
    info.machine_run_status = TQD_RUN_AUTO;
    QVERIFY(readout::programRunning(info));
    // The auto flag alone decides; the manual flag beside it must not hide a running program.
    info.machine_run_status = TQD_RUN_MANUAL | TQD_RUN_AUTO;
    QVERIFY(readout::programRunning(info));
}

void TestReadout::keyTargets_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Where this is -1 the direction is not compared, so the 0 in those rows is only a filler.
    QTest::addColumn<int>("axis"); // -1: the key jogs nothing
    QTest::addColumn<int>("direction");
    const int none = Qt::NoModifier;
    const int keypad = Qt::KeypadModifier;
    QTest::newRow("Left") << int(Qt::Key_Left) << none << 0 << -1;
    QTest::newRow("Right") << int(Qt::Key_Right) << none << 0 << +1;
    QTest::newRow("Up") << int(Qt::Key_Up) << none << 1 << +1;
    QTest::newRow("Down") << int(Qt::Key_Down) << none << 1 << -1;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << none << 2 << +1;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << 2 << -1;
    // Pad digits share their key codes with the main row and differ only by KeypadModifier. Key_6
    // therefore jogs with it, and does nothing without it further down.
    QTest::newRow("pad 4") << int(Qt::Key_4) << keypad << 0 << -1;
    QTest::newRow("pad 6") << int(Qt::Key_6) << keypad << 0 << +1;
    QTest::newRow("pad 8") << int(Qt::Key_8) << keypad << 1 << +1;
    QTest::newRow("pad 2") << int(Qt::Key_2) << keypad << 1 << -1;
    QTest::newRow("pad 9") << int(Qt::Key_9) << keypad << 2 << +1;
    QTest::newRow("pad 3") << int(Qt::Key_3) << keypad << 2 << -1;
    // With Num Lock off the pad sends arrow codes but keeps KeypadModifier, so that modifier must
    // not disqualify an arrow as Shift, Ctrl and Alt do.
    QTest::newRow("pad arrow, Num Lock off") << int(Qt::Key_Right) << keypad << 0 << +1;
    QTest::newRow("digit of the main keys") << int(Qt::Key_6) << none << -1 << 0;
    QTest::newRow("pad 5") << int(Qt::Key_5) << keypad << -1 << 0;
    QTest::newRow("Shift+Right") << int(Qt::Key_Right) << int(Qt::ShiftModifier) << -1 << 0;
    QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << int(Qt::ControlModifier) << -1 << 0;
    QTest::newRow("Alt+Page Down") << int(Qt::Key_PageDown) << int(Qt::AltModifier) << -1 << 0;
    QTest::newRow("Home") << int(Qt::Key_Home) << none << -1 << 0;
}

void TestReadout::keyTargets()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, axis);
    QFETCH(int, direction);
    const std::optional<KeyJog::Target> target = KeyJog::target(key, Qt::KeyboardModifiers(modifiers));
    // A mismatch ends the test here; past this line a target exists exactly when the row names an
    // axis.
    QCOMPARE(target.has_value(), axis >= 0);
    if (target) {
        QCOMPARE(target->axis, axis);
        QCOMPARE(target->direction, direction);
    }
}

void TestReadout::stepWaitsForTheAxisAtRest_data()
{
    // What follows a step of `distance` from `from` (empty: not known): the
    // controller's answer ("accepted", "refused", or "stale": the answer to
    // an earlier step) and records, each "rest", "run" or "pause" at a
    // position.
    QTest::addColumn<double>("distance");
    // The start is text so that an empty string can mean "not known", which a number column could
    // not express.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("events");
    QTest::addColumn<bool>("mayStep");
    QTest::newRow("not answered yet") << 10.0 << "0" << "" << false;
    QTest::newRow("no record yet") << 10.0 << "0" << "accepted" << false;
    QTest::newRow("moving") << 10.0 << "0" << "accepted; run 3" << false;
    QTest::newRow("at rest at its end") << 10.0 << "0" << "accepted; run 3; rest 10" << true;
    QTest::newRow("backwards to its end") << -10.0 << "2.5" << "accepted; rest -7.5" << true;
    // The end is 5 + 0.001 = 5.001. Together with the next row this bounds the tolerance: 5.001
    // counts as arrived, while 5, one smallest step short, does not.
    QTest::newRow("smallest step at its end") << 0.001 << "5" << "accepted; rest 5.001" << true;
    QTest::newRow("record from before the step") << 0.001 << "5" << "accepted; rest 5" << false;
    QTest::newRow("paused half way") << 10.0 << "0" << "accepted; run 4; pause 5; pause 5" << false;
    // The end at 10 is never reached, so a second rest record in a row is what frees the axis.
    // Without that rule a held key would stall for good.
    QTest::newRow("taken without moving: at rest twice") << 10.0 << "0" << "accepted; rest 0; rest 0" << true;
    QTest::newRow("cut short at a limit") << 10.0 << "0" << "accepted; run 2; rest 4; rest 4" << true;
    // The run record breaks the pair: rest 4 counts as a first rest again, and it is not the end
    // at 10.
    QTest::newRow("moving between two rests") << 10.0 << "0" << "accepted; rest 0; run 1; rest 4" << false;
    // Without a start no end can be worked out, so even a rest at 1 needs a second record to
    // confirm it.
    QTest::newRow("start not known: one rest") << 1.0 << "" << "accepted; rest 1" << false;
    QTest::newRow("start not known: two rests") << 1.0 << "" << "accepted; rest 1; rest 1" << true;
    // Polls go out while the step waits on its link behind other commands.
    QTest::newRow("records before the answer") << 10.0 << "0" << "rest 0; rest 0; accepted; rest 0" << false;
    // Even a record at the exact end does not count until the step has been answered.
    QTest::newRow("at its end before the answer") << 10.0 << "0" << "rest 10; accepted" << false;
    // A refused step causes no motion, so the axis is free at once with no record to wait for.
    QTest::newRow("refused") << 10.0 << "0" << "refused" << true;
    QTest::newRow("answer to an earlier step") << 10.0 << "0" << "stale; rest 0; rest 0" << false;
}

void TestReadout::stepWaitsForTheAxisAtRest()
{
    QFETCH(double, distance);
    QFETCH(QString, from);
    QFETCH(QString, events);
    QFETCH(bool, mayStep);
    const int axis = 1;
    const quint64 ticket = 7;
    JogSteps steps;
    steps.sent(axis, ticket, distance, from.isEmpty() ? std::nullopt : std::optional<float>(from.toFloat()));
    // The axis is held from the moment of sending, before any answer, while the other two stay
    // free.
    QVERIFY(!steps.mayStep(axis));
    QVERIFY(steps.mayStep(0) && steps.mayStep(2));
    for (const QString &entry : events.split(';', Qt::SkipEmptyParts)) {
        const QStringList parts = entry.simplified().split(' ');
        // One word is an answer and two words are a record with a position; simplified() has
        // removed the blank left after each semicolon.
        if (parts.size() == 1) {
            // A stale answer carries ticket 6 instead of 7 and is otherwise an acceptance, so only
            // the ticket can tell it apart.
            steps.answered(axis, parts[0] == "stale" ? ticket - 1 : ticket, parts[0] != "refused");
            continue;
        }
        const int32_t word = parts[0] == "run" ? TQD_AXIS_RUNNING : parts[0] == "pause" ? TQD_AXIS_PAUSED
                                                                                          : TQD_AXIS_STOPPED;
        // The not-homed bit is set in every record, so a check that takes rest to mean a word
        // without other bits would never free the axis.
        machine_status info = withAxisWord(axis, word | TQD_AXIS_NOT_HOMED);
        info.real_pos[axis] = parts[1].toFloat();
        steps.statusArrived(info);
    }
    QCOMPARE(steps.mayStep(axis), mayStep);
    // Clearing forgets the pending step, so the axis is free even in the rows that ended with it
    // held.
    steps.clear();
    QVERIFY(steps.mayStep(axis));
}

QTEST_MAIN(TestReadout)
#include "tst_readout.moc"
