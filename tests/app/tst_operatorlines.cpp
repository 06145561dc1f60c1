// What the operation view tells the operator about the controller against a
// simulator: stops that were not confirmed (owed, sent again, the mark),
// motion refused while one is owed, failed and unbuildable commands, and
// the link lost, back, or back from a restarted controller.
#include "resultcode.h"
#include "viewfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int Slow = 10000;

// The view's print dock lines, in order.
class Lines {
public:
    explicit Lines(TQD2810View *view)
    {
        QObject::connect(view, &TQD2810View::debugMessage, view,
                         [this](const QString &text, const QColor &color) { lines.append({text, color}); });
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &line : lines)
            out << line.first;
        return out;
    }
    // The first line ending in `tail`, or -1.
    int find(const QString &tail) const
    {
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).first.endsWith(tail))
                return i;
        return -1;
    }
    QColor color(int at) const { return lines.at(at).second; }
    QList<QPair<QString, QColor>> lines;
};

const QColor red(255, 0, 0);
const QColor black(0, 0, 0);

QList<QByteArray> startingWith(const QList<QByteArray> &requests, const QByteArray &prefix)
{
    QList<QByteArray> found;
    for (const QByteArray &request : requests)
        if (request.startsWith(prefix))
            found << request;
    return found;
}

bool axisAtRest(const machine_status &record, int axis)
{
    return !(record.axis_status[axis] & (TQD_AXIS_RUNNING | TQD_AXIS_PAUSED | TQD_AXIS_HOMING));
}

} // namespace

class TestOperatorLines : public QObject {
    Q_OBJECT
private slots:
    void jogStopOwedAcrossAStall();
    void refusedStopHoldsBackNewMotion();
    void failedCommandsAreSaid_data();
    void failedCommandsAreSaid();
    void linkLostAndBack();
    void restartedControllerIsSaid();
};

// A held jog whose release meets a stalled controller: the stop is owed,
// marked, the stop buttons stay usable, and once the controller answers
// again the stop goes out again and the axis comes to rest.
void TestOperatorLines::jogStopOwedAcrossAStall()
{
    ViewFixture f;
    QVERIFY(f.open());
    Lines lines(f.view.get());
    auto *mark = f.widget<QLabel>("lbStopOwed");
    QVERIFY(!mark->isVisible());

    press(f.button("pbXF"));
    QTRY_VERIFY_WITH_TIMEOUT(f.number("leXRealSpeed") > 0, Slow);
    f.sim.sendLine("stall on");
    release(f.button("pbXF"));
    // Owed whether the release met the silence or came after a failed poll.
    QTRY_VERIFY_WITH_TIMEOUT(!lines.texts().filter(": stop of X not delivered, ").isEmpty(), Slow);
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->text(), QString("Stop not delivered: X"));
    QTRY_VERIFY_WITH_TIMEOUT(f.view->isLinkLost(), Slow);
    // Only the stops stay usable while the link is lost.
    for (const char *stop : {"pbXStop", "pbYStop", "pbZAbsRelStop", "pbXHomeStop", "pb2LineStop_2", "pbStopAutoRun"})
        QVERIFY2(f.button(stop)->isEnabled(), stop);
    QVERIFY(!f.button("pbXF")->isEnabled());
    // A stop clicked now is owed at once, with a single line for it.
    f.button("pbYStop")->click();
    QCOMPARE(mark->text(), QString("Stop not delivered: X, Y"));
    QCOMPARE(lines.texts().filter(": stop of Y not delivered").size(), 1);

    const int before = f.sim.requestLines().size();
    f.sim.sendLine("stall off");
    QTRY_VERIFY_WITH_TIMEOUT(!mark->isVisible(), Slow);
    const auto after = f.sim.requestLines().mid(before);
    QVERIFY2(!startingWith(after, "stop axis=0").isEmpty(), after.join('\n').constData());
    const auto record = f.view->recentStatus(Slow);
    QVERIFY(record && axisAtRest(*record, 0));

    const int lost = lines.find(": link lost");
    const int back = lines.find(": link back");
    // Y was at rest all along: it may arrive with the first record, X later.
    const int arrived = std::max(lines.find(": stop of X, Y arrived"), lines.find(": stop of X arrived"));
    QVERIFY2(lost >= 0 && back > lost && arrived > back, qPrintable(lines.texts().join('\n')));
    QCOMPARE(lines.color(lost), red);
    QCOMPARE(lines.color(arrived), black);
    const int owed = lines.texts().indexOf(QRegularExpression("^Controller TQD2810-0: stop of X not delivered, .+"));
    QVERIFY(owed >= 0 && owed < arrived);
    QCOMPARE(lines.color(owed), red);
}

// A stop the controller refuses leaves the axis moving: the stop is owed,
// a new move is refused with a line and not sent, and once the axis comes
// to rest the mark goes.
void TestOperatorLines::refusedStopHoldsBackNewMotion()
{
    ViewFixture f;
    QVERIFY(f.open(0, {"--refuse", "stop=-9"}));
    Lines lines(f.view.get());
    f.edit("leXTargetPos")->setText("20");
    f.edit("leXTargetSpeed")->setText("40");
    f.button("pbXRelRun")->click();
    QTRY_VERIFY_WITH_TIMEOUT(f.number("leXRealSpeed") > 0, Slow);
    f.button("pbXStop")->click();
    QTRY_VERIFY_WITH_TIMEOUT(lines.find(": stop of X not delivered, " + ResultCode::failure("Stop_Single_Axis", -9)) >= 0,
                             Slow);
    QCOMPARE(lines.lines.size(), 1);
    QVERIFY(f.widget<QLabel>("lbStopOwed")->isVisible());

    const auto sent = f.requestsDuring([&] { f.button("pbYRelRun")->click(); });
    QVERIFY2(startingWith(sent, "jog").isEmpty(), sent.join('\n').constData());
    QCOMPARE(lines.texts().at(1),
             QString("Controller TQD2810-0: Jog_Single_Axis not sent, the stop of X is not delivered yet"));
    QCOMPARE(lines.color(1), red);

    // The move ends on its own; the refused resends said nothing more.
    QTRY_VERIFY_WITH_TIMEOUT(!f.widget<QLabel>("lbStopOwed")->isVisible(), Slow);
    QCOMPARE(lines.texts().size(), 3);
    QVERIFY(lines.texts().at(2).endsWith(": stop of X arrived"));
    QVERIFY(!startingWith(f.sim.requestLines(), "stop axis=0").isEmpty());
}

// Every failed command of the operation view gets one red line with the
// command, the controller, the code and its meaning; a command that cannot
// be built says why and sends nothing.
void TestOperatorLines::failedCommandsAreSaid_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QByteArray>("request"); // what must (not) go out

    QTest::newRow("arc ending where it starts") << QStringList() << "pb2ArcStart_2" << "Arc_2Axis"
                                                << QByteArray("arc2");
    QTest::newRow("jog while a program runs") << QStringList{"--refuse", "jog=-15"} << "pbXRelRun"
                                              << "Jog_Single_Axis" << QByteArray("jog");
    QTest::newRow("homing refused") << QStringList{"--refuse", "home=-9"} << "pbXHomeStart" << "Home_Single_Axis"
                                    << QByteArray("home");
    QTest::newRow("line without its axes") << QStringList() << "pb2LineStart_2" << "Line_2Axis" << QByteArray();
}

void TestOperatorLines::failedCommandsAreSaid()
{
    QFETCH(QStringList, simArgs);
    QFETCH(QString, button);
    QFETCH(QString, call);
    QFETCH(QByteArray, request);

    ViewFixture f;
    QVERIFY(f.open(0, simArgs));
    Lines lines(f.view.get());
    // An arc of radius 30 from the origin back to it.
    f.edit("leX2ArcTargetPos_2")->setText("0");
    f.edit("leY2ArcTargetPos_2")->setText("0");
    f.edit("le2ArcTargetRadius_2")->setText("30");
    for (const char *box : {"cbX2Line_2", "cbY2Line_2", "cbZ2Line_2", "cbZ2Arc_2"})
        f.widget<QCheckBox>(box)->setChecked(false);
    for (const char *box : {"cbX2Arc_2", "cbY2Arc_2"})
        f.widget<QCheckBox>(box)->setChecked(true);

    const auto sent = f.requestsDuring([&] { f.button(button)->click(); });
    QTRY_COMPARE_WITH_TIMEOUT(lines.lines.size(), 1, Slow);
    QCOMPARE(lines.color(0), red);
    const QString line = lines.texts().first();
    if (request.isEmpty()) {
        QCOMPARE(line, QString("Controller TQD2810-0: %1 not sent, tick two axes").arg(call));
        QVERIFY2(sent.isEmpty(), sent.join('\n').constData());
        return;
    }
    QCOMPARE(startingWith(sent, request).size(), 1);
    const QRegularExpression form("^Controller TQD2810-0: (\\w+) answered (-\\d+) \\((TQD_ERR_\\w+)\\): (.+)$");
    const auto match = form.match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    QCOMPARE(match.captured(1), call);
    const int code = match.captured(2).toInt();
    QCOMPARE(match.captured(3), ResultCode::name(code));
    QCOMPARE(match.captured(4), ResultCode::meaning(code));
}

// Polls that start failing give one red line, polls that succeed again
// one line; a controller that merely paused is not called restarted.
void TestOperatorLines::linkLostAndBack()
{
    ViewFixture f;
    QVERIFY(f.open());
    Lines lines(f.view.get());
    QVERIFY(f.waitForPolls(2));
    f.sim.sendLine("stall on");
    QTRY_VERIFY_WITH_TIMEOUT(f.view->isLinkLost(), Slow);
    QVERIFY(f.waitForPolls(3)); // the failures go on; one line says so
    f.sim.sendLine("stall off");
    QTRY_VERIFY_WITH_TIMEOUT(!f.view->isLinkLost(), Slow);
    QVERIFY(f.waitForPolls(2));
    QCOMPARE(lines.texts(), (QStringList{"Controller TQD2810-0: link lost", "Controller TQD2810-0: link back"}));
    QCOMPARE(lines.color(0), red);
    QCOMPARE(lines.color(1), black);
}

// A controller restarted behind a lost link comes back at position 0 with
// no axis homed: a red line says so.
void TestOperatorLines::restartedControllerIsSaid()
{
    ViewFixture f;
    QVERIFY(f.open());
    Lines lines(f.view.get());
    f.edit("leXTargetPos")->setText("2");
    f.button("pbXRelRun")->click();
    QTRY_VERIFY_WITH_TIMEOUT(f.number("leXRealPos") >= 2, Slow);

    const quint16 port = f.sim.port();
    f.sim.kill();
    QTRY_VERIFY_WITH_TIMEOUT(f.view->isLinkLost(), Slow);
    QVERIFY(f.sim.start({"--log-requests"}, port));
    QTRY_VERIFY_WITH_TIMEOUT(!f.view->isLinkLost(), 3 * Slow);
    const int restarted = lines.find(": restarted while the link was lost, its positions are 0 and no axis is homed");
    QVERIFY2(restarted > lines.find(": link back"), qPrintable(lines.texts().join('\n')));
    QCOMPARE(lines.color(restarted), red);
}

QTEST_MAIN(TestOperatorLines)
#include "tst_operatorlines.moc"
