// The operator's panel against the simulator: the readout strip above the
// scroll area on every page, its values and state words, keyboard jogging
// with its safety stops, and step jogs that move by exactly one step.
#include "closecontrollers.h"
#include "connectdevice.h"
#include "mainwindow.h"
#include "readoutvalues.h"
#include "viewfixture.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

constexpr int Slow = 10000;
const QString dash = QString::fromUtf8("\u2013");

// A key event as the keyboard delivers it: to the widget with the focus.
void key(QEvent::Type type, Qt::Key code, bool autoRepeat = false)
{
    QKeyEvent event(type, code, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(QApplication::focusWidget(), &event);
}

// What the keyboard sends while a key is held: release and press pairs
// marked as auto-repeat.
void autoRepeat(Qt::Key code, int times, int gapMs = 0)
{
    for (int i = 0; i < times; ++i) {
        key(QEvent::KeyRelease, code, true);
        key(QEvent::KeyPress, code, true);
        if (gapMs)
            QTest::qWait(gapMs);
    }
}

using Requests = QList<QByteArray>;

// The main window leaves its controllers open when it goes.
struct ClosesControllers {
    ~ClosesControllers() { closeOpenControllers(); }
};

} // namespace

class TestOperatorPanel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void stripStaysInViewOnEveryPage();
    void readoutShowsRecordWithThreeDecimals();
    void stateWordsFollowTheAxes();
    void hiddenViewCatchesUpWhenShown();
    void keyJogIsOffByDefault();
    void heldKeyJogsAndStopsLikeAButton();
    void keyJogEndsWithTheWindowAndTheLink();
    void stepJogMovesByExactlyOneStep();
    void lostLinkShowsDashes();

private:
    QString dro(const char *name) const { return f->widget<QLabel>(name)->text(); }
    int lastStatus(int argument) const
    {
        return statusSpy->isEmpty() ? -1 : statusSpy->last().at(argument).toInt();
    }
    void activate();
    QToolButton *keyJogButton() const { return f->widget<QToolButton>("pbKeyJog"); }

    std::unique_ptr<ViewFixture> f;
    std::unique_ptr<QSignalSpy> statusSpy;
};

void TestOperatorPanel::init()
{
    f = std::make_unique<ViewFixture>();
    QVERIFY(f->open());
    statusSpy = std::make_unique<QSignalSpy>(f->view.get(), &TQD2810View::status);
    QTRY_COMPARE_WITH_TIMEOUT(dro("droLink"), QString("Connected"), Slow);
}

void TestOperatorPanel::cleanup()
{
    statusSpy.reset();
    f.reset();
}

void TestOperatorPanel::activate()
{
    QApplication::setActiveWindow(f->view.get());
    QVERIFY(QTest::qWaitForWindowActive(f->view.get()));
}

void TestOperatorPanel::stripStaysInViewOnEveryPage()
{
    // The real window on a 1366 x 768 screen less its title and task bars,
    // connected to the fixture's simulator in place of the fixture's view.
    f->close();
    const ClosesControllers closesControllers;
    MainWindow window;
    window.resize(1366, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    CONNECT_DEVICE request;
    request.deviceType = DEVICE_TYPE_TQD2810;
    setIpText(request.ip, QStringLiteral("127.0.0.1"));
    request.port = f->sim.port();
    window.slotOfCreateNewDeviceConnect(request);
    auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("Controller"));
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItem(0)->childCount(), 1, Slow);
    emit tree->itemDoubleClicked(tree->topLevelItem(0)->child(0), 0);
    auto *view = window.findChild<TQD2810View *>(QStringLiteral("TQD2810-0"));
    QVERIFY(view);
    QTRY_COMPARE_WITH_TIMEOUT(view->findChild<QLabel *>("droLink")->text(), QString("Connected"), Slow);

    auto *strip = view->findChild<QWidget *>("droStrip");
    auto *scroll = view->findChild<QScrollArea *>("viewScrollArea");
    QVERIFY(strip && scroll);
    QVERIFY(!scroll->isAncestorOf(strip));
    QVERIFY(strip->mapTo(view, QPoint()).y() < scroll->mapTo(view, QPoint()).y());
    const QStringList shown{"droX", "droY", "droZ", "droXSpeed", "droZState", "droProgram", "droLink",
                            "pbKeyJog", "cbJogStep"};
    auto *pages = view->findChild<QTabWidget *>("tw");
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QCoreApplication::processEvents();
        for (const QString &name : shown) {
            auto *widget = view->findChild<QWidget *>(name);
            const QString where = name + " on page " + QString::number(page);
            QVERIFY2(widget && widget->isVisible(), qPrintable(where));
            // Whole, not cut off by the window's edge or hidden behind anything.
            QCOMPARE(widget->visibleRegion().boundingRect(), widget->rect());
        }
    }

    // Large, steady digits that cannot be typed into.
    auto *x = view->findChild<QLabel *>("droX");
    QVERIFY(QFontInfo(x->font()).pointSizeF() >= 2 * QFontInfo(view->font()).pointSizeF());
    const QFontMetrics digits(x->font());
    for (const QChar digit : QString("0123456789-."))
        QCOMPARE(digits.horizontalAdvance(digit), digits.horizontalAdvance('8'));
    QVERIFY(x->alignment() & Qt::AlignRight);
    for (const QString &name : shown)
        if (name.startsWith("dro"))
            QCOMPARE(view->findChild<QWidget *>(name)->focusPolicy(), Qt::NoFocus);
    QCOMPARE(strip->focusPolicy(), Qt::NoFocus);
}

void TestOperatorPanel::readoutShowsRecordWithThreeDecimals()
{
    QCOMPARE(dro("droX"), QString("0.000"));
    QCOMPARE(dro("droProgram"), QString("Manual"));
    f->edit("leXTargetPos")->setText("25");
    f->edit("leXTargetSpeed")->setText("50");
    f->edit("leZTargetPos")->setText("-7.5");
    f->edit("leZTargetSpeed")->setText("100");
    f->button("pbXAbsRun")->click();
    // Moving: the speed shows with its three decimals as well.
    QTRY_VERIFY_WITH_TIMEOUT(dro("droXSpeed") != "0.000", Slow);
    QVERIFY2(QRegularExpression("^-?\\d+\\.\\d{3}$").match(dro("droXSpeed")).hasMatch(),
             qPrintable(dro("droXSpeed")));
    QVERIFY(QRegularExpression("^\\d+\\.\\d{3}$").match(dro("droX")).hasMatch());
    f->button("pbZRelRun")->click();
    QTRY_COMPARE_WITH_TIMEOUT(dro("droX"), QString("25.000"), Slow);
    QTRY_COMPARE_WITH_TIMEOUT(dro("droZ"), QString("-7.500"), Slow);
    QTRY_COMPARE_WITH_TIMEOUT(dro("droXSpeed"), QString("0.000"), Slow);
    QCOMPARE(dro("droY"), QString("0.000"));
    // The fields the strip mirrors show the same record.
    QCOMPARE(f->text("leXRealPos"), QString("25"));
    QCOMPARE(f->text("leZRealPos"), QString("-7.5"));
}

void TestOperatorPanel::stateWordsFollowTheAxes()
{
    for (const char *state : {"droXState", "droYState", "droZState"})
        QCOMPARE(dro(state), QString("Not homed"));

    QPushButton *jog = f->button("pbXF");
    press(jog);
    QTRY_COMPARE_WITH_TIMEOUT(dro("droXState"), QString("Moving"), Slow);
    QCOMPARE(dro("droYState"), QString("Not homed"));
    release(jog);
    QTRY_COMPARE_WITH_TIMEOUT(dro("droXState"), QString("Not homed"), Slow);

    // Soft limits beyond the travel: a move runs onto the positive switch.
    device_para para{};
    QCOMPARE(f->controller.Get_Device_Para(f->id, &para), 0);
    para.soft_limit_max[1] = 2000;
    para.soft_limit_min[1] = -2000;
    QCOMPARE(f->controller.Set_Device_Para(f->id, &para), 0);
    f->edit("leYTargetPos")->setText("1100");
    f->edit("leYTargetSpeed")->setText("4000");
    f->edit("leYTargetAcc")->setText("40000");
    f->edit("leYTargetDec")->setText("40000");
    f->button("pbYAbsRun")->click();
    QTRY_COMPARE_WITH_TIMEOUT(dro("droYState"), QString("Limit"), Slow);
    QCOMPARE(dro("droY"), QString("1050.000"));
    QCOMPARE(f->widget<QLabel>("droYState")->palette().color(QPalette::Window),
             readout::stateBackground(readout::AxisState::Limit));
}

void TestOperatorPanel::hiddenViewCatchesUpWhenShown()
{
    f->view->hide();
    const QString before = f->text("leZRealPos");
    QCOMPARE(f->controller.Jog_Single_Axis(f->id, 2, 5.0f, 200.0f, 2000.0f, 2000.0f, 1), 0);
    // The records and the status summaries go on while the view is hidden;
    // its fields and its strip wait.
    QTRY_VERIFY_WITH_TIMEOUT(f->view->recentStatus(Slow) && f->view->recentStatus(Slow)->real_pos[2] == 5.0f
                                 && lastStatus(5) & TQD_AXIS_STOPPED,
                             Slow);
    QCOMPARE(f->text("leZRealPos"), before);
    QCOMPARE(dro("droZ"), QString("0.000"));
    f->view->show();
    QCOMPARE(f->text("leZRealPos"), QString("5"));
    QCOMPARE(dro("droZ"), QString("5.000"));
}

void TestOperatorPanel::keyJogIsOffByDefault()
{
    activate();
    QVERIFY(!keyJogButton()->isChecked());
    QPushButton *jog = f->button("pbXF");
    jog->setFocus();
    QCOMPARE(QApplication::focusWidget(), jog);
    const Requests sent = f->requestsDuring([&] {
        for (Qt::Key code : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown})
            QTest::keyClick(QApplication::focusWidget(), code);
    });
    QCOMPARE(sent, Requests());
    // The arrow keys still move the focus between buttons, as they did.
    QVERIFY(QApplication::focusWidget() != jog);
}

void TestOperatorPanel::heldKeyJogsAndStopsLikeAButton()
{
    activate();
    f->edit("leXTargetSpeed")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::ControlModifier);
    QTRY_VERIFY(keyJogButton()->isChecked());
    // Switched on, the keys jog at once, even from a field.
    QCOMPARE(QApplication::focusWidget(), f->view.get());

    Requests sent = f->requestsDuring([] { QTest::keyPress(QApplication::focusWidget(), Qt::Key_Right); });
    QCOMPARE(sent, Requests{"jog axis=0 position=99999 speed=20 acc=200 dec=200 mode=1"});
    sent = f->requestsDuring([] { autoRepeat(Qt::Key_Right, 10); });
    QCOMPARE(sent, Requests());
    sent = f->requestsDuring([] { QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Right); });
    QCOMPARE(sent, Requests{"stop axis=0 mode=1"});

    // The focus moving to a field stops a held jog; the field keeps its keys.
    sent = f->requestsDuring([] { QTest::keyPress(QApplication::focusWidget(), Qt::Key_PageDown); });
    QCOMPARE(sent, Requests{"jog axis=2 position=-99999 speed=20 acc=200 dec=200 mode=1"});
    QLineEdit *field = f->edit("leZTargetPos");
    sent = f->requestsDuring([field] { field->setFocus(); });
    QCOMPARE(sent, Requests{"stop axis=2 mode=1"});
    field->setCursorPosition(1);
    sent = f->requestsDuring([] {
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_PageDown);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        autoRepeat(Qt::Key_PageDown, 3);
    });
    QCOMPARE(sent, Requests());
    QCOMPARE(field->cursorPosition(), 0);

    // A click on the strip brings the keys back from the field.
    QTest::mouseClick(f->widget("droX"), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), f->view.get());
    // Switched off, a held key's jog stops at once and its release sends nothing.
    sent = f->requestsDuring([this] {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Up);
        keyJogButton()->click();
    });
    QCOMPARE(sent, Requests({"jog axis=1 position=99999 speed=20 acc=200 dec=200 mode=1", "stop axis=1 mode=1"}));
    sent = f->requestsDuring([] {
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    });
    QCOMPARE(sent, Requests());
}

void TestOperatorPanel::keyJogEndsWithTheWindowAndTheLink()
{
    activate();
    keyJogButton()->click();
    Requests sent = f->requestsDuring([] { QTest::keyPress(QApplication::focusWidget(), Qt::Key_Left); });
    QCOMPARE(sent, Requests{"jog axis=0 position=-99999 speed=20 acc=200 dec=200 mode=1"});
    QWidget other;
    other.show();
    sent = f->requestsDuring([&other] {
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
    });
    QCOMPARE(sent, Requests{"stop axis=0 mode=1"});
    other.hide();
    activate();
    sent = f->requestsDuring([] {
        autoRepeat(Qt::Key_Left, 3);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Left);
    });
    QCOMPARE(sent, Requests());

    // A lost link ends the hold too: when it comes back, the key held all
    // along neither restarts the jog nor stops anything.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Down);
    QTRY_COMPARE_WITH_TIMEOUT(dro("droYState"), QString("Moving"), Slow);
    f->sim.sendLine("stall on");
    QTRY_COMPARE_WITH_TIMEOUT(dro("droLink"), QString("Link lost"), Slow);
    f->sim.sendLine("stall off");
    QTRY_COMPARE_WITH_TIMEOUT(dro("droLink"), QString("Connected"), Slow);
    f->controller.Stop_Single_Axis(f->id, 1, 1); // the stop the stalled controller dropped
    QTRY_COMPARE_WITH_TIMEOUT(dro("droYState"), QString("Not homed"), Slow);
    sent = f->requestsDuring([] {
        autoRepeat(Qt::Key_Down, 3);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Down);
    });
    QCOMPARE(sent, Requests());
}

void TestOperatorPanel::stepJogMovesByExactlyOneStep()
{
    auto *step = f->widget<QComboBox>("cbJogStep");
    QStringList choices;
    for (int i = 0; i < step->count(); ++i)
        choices << step->itemText(i);
    QCOMPARE(choices, QStringList({"Continuous", "0.001", "0.01", "0.1", "1", "10"}));
    QCOMPARE(step->currentIndex(), 0);

    // A click on a jog button: one step, and its release stops nothing.
    step->setCurrentIndex(step->findText("0.1"));
    Requests sent = f->requestsDuring([this] {
        press(f->button("pbXF"));
        release(f->button("pbXF"));
    });
    QCOMPARE(sent, Requests{"jog axis=0 position=0.100000001 speed=20 acc=200 dec=200 mode=1"});
    QTRY_COMPARE_WITH_TIMEOUT(dro("droX"), QString("0.100"), Slow);
    machine_status status{};
    QVERIFY(f->controller.Get_Machine_Status(f->id, &status) > 0);
    QVERIFY(status.real_pos[0] == 0.1f);

    // A held key: the next step only once the controller reports the axis
    // at rest, however often the key repeats meanwhile.
    step->setCurrentIndex(step->findText("10"));
    activate();
    keyJogButton()->click();
    sent = f->requestsDuring([] {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Right);
        autoRepeat(Qt::Key_Right, 10, 30);
    });
    QCOMPARE(sent, Requests{"jog axis=0 position=10 speed=20 acc=200 dec=200 mode=1"});
    QTRY_VERIFY_WITH_TIMEOUT(dro("droX") == "10.100" && lastStatus(3) & TQD_AXIS_STOPPED, Slow);
    sent = f->requestsDuring([] { autoRepeat(Qt::Key_Right, 3); });
    QCOMPARE(sent, Requests{"jog axis=0 position=10 speed=20 acc=200 dec=200 mode=1"});
    sent = f->requestsDuring([] { QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Right); });
    QCOMPARE(sent, Requests());
    QTRY_COMPARE_WITH_TIMEOUT(dro("droX"), QString("20.100"), Slow);
    QTRY_COMPARE_WITH_TIMEOUT(dro("droXState"), QString("Not homed"), Slow);
    QVERIFY(f->controller.Get_Machine_Status(f->id, &status) > 0);
    QVERIFY(status.real_pos[0] == 0.1f + 10.0f + 10.0f);
}

void TestOperatorPanel::lostLinkShowsDashes()
{
    f->sim.kill();
    QTRY_COMPARE_WITH_TIMEOUT(dro("droLink"), QString("Link lost"), Slow);
    for (const char *name : {"droX", "droY", "droZ", "droXSpeed", "droYSpeed", "droZSpeed", "droXState",
                             "droYState", "droZState", "droProgram"})
        QVERIFY2(dro(name) == dash, name);

    QVERIFY(f->sim.restart({"--log-requests"}));
    QTRY_COMPARE_WITH_TIMEOUT(dro("droLink"), QString("Connected"), Slow);
    QCOMPARE(dro("droX"), QString("0.000"));
    QCOMPARE(dro("droXState"), QString("Not homed"));
}

QTEST_MAIN(TestOperatorPanel)
#include "tst_operatorpanel.moc"
