// The operation view's form and its life without a simulator: defaults,
// catalogue, styles, attachment, language change and the live display of
// crafted status records.
#include "tqd2810.h"
#include "tqd2810view.h"

#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTranslator>

#include <cstring>

namespace {

// Compared as whole strings against styleSheet() in buttonStyles, so the line break and the
// spacing are part of the expected value, not just the colours.
const char *const Green = "color:rgb(0, 0, 0);\nbackground-color:rgb(179, 231, 133);";
const char *const Grey = "color:rgb(0, 0, 0);\nbackground-color:rgb(186, 186, 186);";
const char *const Red = "color:rgb(0, 0, 0);\nbackground-color:rgb(255, 147, 147);";
const char *const Yellow = "color:rgb(0, 0, 0);\nbackground-color:rgb(243, 255, 160);";

// Marks every lookup with its context, so a test sees which context a
// text was translated under.
class MarkingTranslator : public QTranslator {
public:
    // No translation file is ever loaded here, and the base class would then report itself as
    // empty. installTranslator() returns false for an empty translator and sends no language
    // change, so the override is what makes languageChangeReappliesTexts work.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char * = nullptr, int = -1) const override
    {
        // The prefix encodes the context: "About" looked up under QObject becomes "Q:About", while
        // "Abs" looked up under TQD2810View becomes "V:Abs".
        if (qstrcmp(context, "QObject") == 0)
            return QStringLiteral("Q:") + QString::fromUtf8(sourceText);
        if (qstrcmp(context, "TQD2810View") == 0)
            return QStringLiteral("V:") + QString::fromUtf8(sourceText);
        // A null string means "no translation here", so Qt goes on to other translators and
        // finally to the source text. Texts of Qt's own classes stay unmarked this way.
        return QString();
    }
};

// A Qt message handler is a plain function without a user pointer, so the collected messages have
// to live at file scope. The tests share the list, and each one that reads it clears it first.
QStringList g_messages;
// Messages are stored and not passed on to the previous handler, so nothing logged while this is
// installed shows in the test output.
void collectMessages(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages.append(message);
}

// Looks widgets up by object name for one view. It only borrows the view pointer, so the view has
// to outlive it.
struct Widgets {
    explicit Widgets(QWidget *view)
        : view(view)
    {
    }
    // Never returns null: qFatal ends the whole run on a missing widget, so callers use the result
    // unchecked. QVERIFY would not fit here, since on failure it returns from the function without
    // a value.
    template <typename T> T *get(const char *name) const
    {
        // The search goes through all levels of children and matches on type as well as name, so a
        // widget with the right name but the wrong class also counts as missing.
        T *widget = view->findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    QLineEdit *edit(const char *name) const { return get<QLineEdit>(name); }
    QPushButton *button(const char *name) const { return get<QPushButton>(name); }
    QCheckBox *box(const char *name) const { return get<QCheckBox>(name); }
    QWidget *view;
};

QList<QLabel *> labelsOf(QWidget *page)
{
    return page->findChildren<QLabel *>();
}

// The match is on the whole text, including spaces and the colon. Labels are searched at any depth
// below the page, so those inside group boxes count too.
bool hasLabel(QWidget *page, const QString &text)
{
    for (QLabel *label : labelsOf(page))
        if (label->text() == text)
            return true;
    return false;
}

// Value initialisation zeroes the whole record: empty program names, no limits, no paused axis.
// Zero is not neutral for the inputs, though: a cleared input bit shows as a checked box, so this
// record ticks IN0 to IN3.
machine_status record()
{
    machine_status info{};
    return info;
}

} // namespace

// QtTest runs the private slots as test functions, and a slot ending in _data supplies the rows
// for the one named without it. Each test builds its own view, so apart from g_messages no state
// passes from one to the next.
class TestViewForm : public QObject {
    Q_OBJECT
private slots:
    void freshViewDefaults();
    void catalogue_data();
    void catalogue();
    void pageLabels();
    void buttonStyles_data();
    void buttonStyles();
    void automaticConnectionsWarnNothing();
    void buttonStylesParse();
    void viewScrollsInsideItsPage();
    void initViewDisablesIndicatorsOnly();
    void setDeviceKeepsFirstController();
    void languageChangeReappliesTexts();
    void refreshMachineData_data();
    void refreshMachineData();
    void refreshLeavesOutputs();
    void programListKeepsSelection();
    void programListKeepsNameBytes();
    void programListWithHolesAndEmptyRecord();
    void refreshWithoutControllerEmitsNothing();
    void failedPollEmitsZerosAndMarksFieldsStale();
};

// Checks the state after initView() with no status record delivered, so the reported positions and
// speeds must still be empty while the editable fields carry their starting values.
void TestViewForm::freshViewDefaults()
{
    TQD2810View view;
    view.initView();
    Widgets w(&view);
    auto *tw = w.get<QTabWidget>("tw");
    QCOMPARE(view.objectName(), QString("TQD2810View"));
    QCOMPARE(view.windowTitle(), QString("Form"));
    QCOMPARE(view.deviceId, 0);
    QVERIFY(!view.attachedController());
    QCOMPARE(tw->currentIndex(), 0);
    QCOMPARE(tw->currentWidget()->objectName(), QString("jogTab"));
    QCOMPARE(w.get<QTabWidget>("tbCurve")->currentIndex(), 0);
    QCOMPARE(w.get<QTabWidget>("programTab")->count(), 0);

    // "&" is doubled so the tab shows it instead of taking it as a shortcut marker.
    const QStringList titles{"Single-JOG", "Interply", "IO&&EXIO", "Para", "Auto", "RealtimeCurve", "About"};
    const QStringList pages{"jogTab", "interplyTab", "expandTab", "paraTab", "autoTab", "realtimecurveTab",
                            "aboutTab"};
    QCOMPARE(tw->count(), 7);
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(tw->widget(i)->objectName(), pages.at(i));
        QCOMPARE(tw->tabText(i), titles.at(i));
    }
    QCOMPARE(w.get<QTabWidget>("tbCurve")->tabText(0), QString("SpeedCurve"));
    QCOMPARE(w.get<QTabWidget>("tbCurve")->tabText(1), QString("PosCurve"));

    for (const char *axis : {"X", "Y", "Z"}) {
        const QString a = QString::fromLatin1(axis);
        // Builds the object name from prefix, axis and field, for example "le" + "X" +
        // "TargetPos", and returns the text of that edit.
        auto field = [&](const QString &name) { return w.edit(qPrintable("le" + a + name))->text(); };
        QCOMPARE(field("TargetPos"), QString("0"));
        QCOMPARE(field("TargetSpeed"), QString("20"));
        QCOMPARE(field("TargetAcc"), QString("200"));
        QCOMPARE(field("TargetDec"), QString("200"));
        QCOMPARE(field("HomeSpeed"), QString("50"));
        QCOMPARE(field("HomeAccDec"), QString("200"));
        QCOMPARE(field("HomeDir"), QString("1"));
        QCOMPARE(field("HomeFall"), QString("5"));
        QVERIFY(field("RealPos").isEmpty());
        QVERIFY(field("RealSpeed").isEmpty());
    }
    // The expected text is derived from the object name: anything with Speed, Acc or Dec in it
    // starts at 10, every other field (target, centre, radius) at 0.
    for (QLineEdit *edit : w.get<QWidget>("interplyTab")->findChildren<QLineEdit *>()) {
        const bool motion = edit->objectName().contains("Speed") || edit->objectName().contains("Acc")
                            || edit->objectName().contains("Dec");
        QCOMPARE(edit->text(), QString(motion ? "10" : "0"));
    }
    // Pins the number of fields, because the loop above would also pass if the page had lost some
    // or all of its edits.
    QCOMPARE(w.get<QWidget>("interplyTab")->findChildren<QLineEdit *>().size(), 19);
    for (QLineEdit *edit : w.get<QWidget>("paraTab")->findChildren<QLineEdit *>())
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));

    QCOMPARE(w.edit("leSoftVersion")->text(), QString("1000"));
    for (const char *name : {"leSoftVersion", "leControllerVersion", "leLibVersion", "leControllerProductNum"})
        QVERIFY2(w.edit(name)->isReadOnly(), name);
    QVERIFY(w.edit("leControllerVersion")->text().isEmpty());

    const auto boxes = view.findChildren<QCheckBox *>();
    // The sum is 21. A box added to or dropped from the form fails here even if nothing else
    // refers to it.
    QCOMPARE(boxes.size(), 8 + 6 + 3 + 4); // local IO, limits, line axes, arc axes and direction
    // The input boxes start unchecked as well, although a record of zeros would check all four:
    // only a delivered record sets them.
    for (QCheckBox *box : boxes)
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));

    QCOMPARE(view.size(), QSize(816, 561));
    // QFont::family() gives the family that was asked for, not the one the system picked, so the
    // check does not need Arial to be installed.
    const QFont twFont = tw->font();
    QCOMPARE(twFont.family(), QString("Arial"));
    QCOMPARE(twFont.pointSize(), 9);
    QCOMPARE(w.get<QWidget>("jogTab")->font().family(), QString("Arial"));
    QCOMPARE(w.get<QWidget>("jogTab")->font().pointSize(), 9);
}

// One row per named widget with its exact class and caption. For classes that are not a button,
// label or group box the text column stays empty and is not compared.
void TestViewForm::catalogue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    // The object name doubles as the row tag, so a failure report names the widget directly.
    auto row = [](const QString &name, const char *kind, const QString &text) {
        QTest::newRow(qPrintable(name)) << name << QString(kind) << text;
    };
    row("label", "QLabel", "X Pos:");
    row("label_2", "QLabel", "X Speed:");
    // The loop variable is a QString on purpose: the list holds plain character pointers, and "le"
    // + a would not compile with two of those.
    for (const QString a : {"X", "Y", "Z"}) {
        row("le" + a + "RealPos", "QLineEdit", "");
        row("le" + a + "RealSpeed", "QLineEdit", "");
        row("pb" + a + "F", "QPushButton", a + "+");
        row("pb" + a + "R", "QPushButton", a + "-");
        row("pb" + a + "Stop", "QPushButton", "Stop");
        row("pb" + a + "Pause", "QPushButton", "Pause");
        row("pb" + a + "AbsRun", "QPushButton", "Abs");
        row("pb" + a + "RelRun", "QPushButton", "Rel");
        row("pb" + a + "AbsRelStop", "QPushButton", "Stop");
        row("pb" + a + "HomeStart", "QPushButton", a + "HomeStart");
        row("pb" + a + "HomeStop", "QPushButton", "Stop");
    }
    // Only Start and Stop carry the _2 suffix. For "2Line" the names are pb2LineStart_2,
    // pb2LinePause and pb2LineStop_2.
    for (const QString name : {"2Line", "3Line", "2Arc"}) {
        row("pb" + name + "Start_2", "QPushButton", "Start");
        row("pb" + name + "Pause", "QPushButton", "Pause");
        row("pb" + name + "Stop_2", "QPushButton", "Stop");
    }
    for (const QString a : {"X", "Y", "Z"}) {
        row("cb" + a + "2Line_2", "QCheckBox", a);
        row("cb" + a + "2Arc_2", "QCheckBox", a);
        row("cb" + a + "LimitP", "QCheckBox", a + "Limit+");
        row("cb" + a + "LimitN", "QCheckBox", a + "Limit-");
    }
    row("cb2ArcDir", "QCheckBox", "Dir");
    for (int i = 0; i < 4; ++i) {
        row(QString("cbIn%1").arg(i), "QCheckBox", QString("IN%1").arg(i));
        row(QString("cbOut%1").arg(i), "QCheckBox", QString("OUT%1").arg(i));
    }
    row("groupBox", "QGroupBox", "Local IO:");
    row("groupBox_2", "QGroupBox", "Limit:");
    row("gbExpandIo", "QGroupBox", "EX-IO");
    row("pbNewExIo", "QPushButton", "New ExIO");
    row("gbDevicePara", "QGroupBox", "DevicePara");
    row("gbXPara", "QGroupBox", "XPara");
    row("gbYPara", "QGroupBox", "YPara");
    row("gbZPara", "QGroupBox", "ZPara");
    for (const QString name : {"leId", "le232Bound", "le485Bound", "leIp", "lePort"})
        row(name, "QLineEdit", "");
    // Three axes times five fields give 15 rows, from leXLead to leZSoftLimitMin.
    for (const QString a : {"X", "Y", "Z"})
        for (const QString field : {"Lead", "Div", "Hometime", "SoftLimitMax", "SoftLimitMin"})
            row("le" + a + field, "QLineEdit", "");
    row("pbUploadPara", "QPushButton", "Upload");
    row("pbDownloadPara", "QPushButton", "Download");
    row("pbResetPara", "QPushButton", "Reset");
    row("programTab", "QTabWidget", "");
    row("cbFileList", "QComboBox", "");
    const char *const autoButtons[][2] = {
        {"pbStartAutoRun", "Start"}, {"pbStopAutoRun", "Stop"}, {"pbOpenFile", "Open"},
        {"pbNewFile", "New"}, {"pbSaveFile", "Save"}, {"pbCloseFile", "Del"},
        {"pbNewLine", "NewLine"}, {"pbDelLine", "DelLine"}, {"pbUpLine", "UpLine"},
        {"pbDownLine", "DownLine"}, {"pbTranslateFile", "Compile"}, {"pbDownloadFile", "Download"},
        {"pbGetVersionText", "GetImprint"}, {"pbUpdate", "Update"}};
    for (const auto &button : autoButtons)
        row(button[0], "QPushButton", button[1]);
    row("tbCurve", "QTabWidget", "");
    row("tabSpeedCurve", "QWidget", "");
    row("tabPosCurve", "QWidget", "");
    // className() includes the namespace, so the charts have to be listed with it.
    row("widgetX", "QtCharts::QChartView", "");
    row("widgetPos", "QtCharts::QChartView", "");
    row("textEdit", "QTextEdit", "");
}

// The view is only constructed here, without initView(), so names, classes and captions must be in
// place once the constructor returns.
void TestViewForm::catalogue()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    TQD2810View view;
    // Collecting all matches and requiring exactly one catches a duplicate name as well as a
    // missing widget; findChild() would quietly return one of the duplicates.
    const auto found = view.findChildren<QWidget *>(name);
    QCOMPARE(found.size(), 1);
    QWidget *widget = found.first();
    // Compares the exact class, so a subclass would fail here, whereas the casts below accept
    // subclasses. That is how one QAbstractButton branch covers both push buttons and check boxes.
    QCOMPARE(QString(widget->metaObject()->className()), kind);
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QCOMPARE(button->text(), text);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        QCOMPARE(group->title(), text);
}

// These labels are identified by page and text instead of by object name. The page matters because
// "X Tar Pos:" is expected on both the jog page and the interpolation page.
void TestViewForm::pageLabels()
{
    TQD2810View view;
    Widgets w(&view);
    QWidget *jog = w.get<QWidget>("jogTab");
    for (const QString a : {"X", "Y", "Z"}) {
        // The position and speed captions are searched in the whole view and not in the jog page,
        // since their rows sit above the tab widget.
        QVERIFY(hasLabel(&view, a + " Pos:"));
        QVERIFY(hasLabel(&view, a + " Speed:"));
        for (const QString text : {" Tar Pos:", " Tar Speed:", " Tar Acc:", " Tar Dec:", " Home Speed:",
                                   " Home Acc:", " Home Dir:", " Home Fall:"})
            QVERIFY2(hasLabel(jog, a + text), qPrintable(a + text));
    }
    QWidget *inter = w.get<QWidget>("interplyTab");
    for (const QString text : {"2Line Inter", "3Line Inter", "2Arc Inter", "X Tar Pos:", "Y Tar Pos:",
                               "Z Tar Pos:", "Speed:", "Acc:", "Dec:", "Axis:", "Center X:", "Center Y:",
                               "Radius:"})
        QVERIFY2(hasLabel(inter, text), qPrintable(text));
    QWidget *para = w.get<QWidget>("paraTab");
    for (const QString text : {"ID:", "232 Boud", "485 Boud", "IP:", "Port:", "Lead:", "Div:", "Home Time:",
                               "SoftLimitP:", "SoftLimitN:"})
        QVERIFY2(hasLabel(para, text), qPrintable(text));
    QWidget *about = w.get<QWidget>("aboutTab");
    for (const QString text : {"Host:", "Firm:", "Lib:", "Serial:", "Imprint:"})
        QVERIFY2(hasLabel(about, text), qPrintable(text));
    // The hasLabel checks above have already shown that these texts exist, so the loop cannot pass
    // merely by finding none of them.
    for (QLabel *label : labelsOf(about)) {
        if (label->text() == "Host:" || label->text() == "Serial:")
            QCOMPARE(label->minimumHeight(), 24);
        if (label->text() == "Imprint:")
            QCOMPARE(label->maximumHeight(), 24);
    }
}

// Lists the buttons under the style they share and unrolls that into one row per button, 40 in
// all. The last group, with an empty style, proves that ordinary buttons carry no sheet of their
// own.
void TestViewForm::buttonStyles_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("style");
    const QList<QPair<const char *, QStringList>> styles{
        {Green, {"pbXF", "pbYF", "pbZF", "pbXAbsRun", "pbYAbsRun", "pbZAbsRun"}},
        {Grey, {"pbXR", "pbYR", "pbZR", "pbXRelRun", "pbYRelRun", "pbZRelRun", "pbXHomeStart", "pbYHomeStart",
                "pbZHomeStart", "pb2LineStart_2", "pb3LineStart_2", "pb2ArcStart_2"}},
        {Red, {"pbXStop", "pbYStop", "pbZStop", "pbXAbsRelStop", "pbYAbsRelStop", "pbZAbsRelStop", "pbXHomeStop",
               "pbYHomeStop", "pbZHomeStop", "pb2LineStop_2", "pb3LineStop_2", "pb2ArcStop_2"}},
        {Yellow, {"pbXPause", "pbYPause", "pbZPause", "pb2LinePause", "pb3LinePause", "pb2ArcPause"}},
        {"", {"pbNewExIo", "pbUploadPara", "pbStartAutoRun", "pbUpdate"}},
    };
    for (const auto &style : styles)
        for (const QString &button : style.second)
            QTest::newRow(qPrintable(button)) << button << QString(style.first);
}

void TestViewForm::buttonStyles()
{
    QFETCH(QString, button);
    QFETCH(QString, style);
    TQD2810View view;
    // styleSheet() returns only what was set on the button itself, so a style inherited from a
    // parent widget would not satisfy this.
    QCOMPARE(view.findChild<QPushButton *>(button)->styleSheet(), style);
}

// Qt's connectSlotsByName logs a warning when a slot named on_object_signal finds no matching
// object or signal. Renaming a widget without its slot therefore shows up only as a message, which
// this test turns into a failure.
void TestViewForm::automaticConnectionsWarnNothing()
{
    g_messages.clear();
    {
        const QtMessageHandler previous = qInstallMessageHandler(collectMessages);
        // The guard puts the old handler back on leaving the block, before the checks below report
        // through it. The view is declared later and so destroyed first, which means messages from
        // its destruction are collected too.
        const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        TQD2810View view;
        view.initView();
    }
    for (const QString &message : qAsConst(g_messages))
        QVERIFY2(!message.contains("connectSlotsByName"), qPrintable(message));
}

void TestViewForm::buttonStylesParse()
{
    // Every styled button of a shown view takes its style without a word:
    // a style sheet Qt cannot parse is reported once per button.
    g_messages.clear();
    {
        const QtMessageHandler previous = qInstallMessageHandler(collectMessages);
        // Also covers the early return that QVERIFY makes when the window does not appear; without
        // the guard the collecting handler would stay installed for the tests that follow.
        const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        TQD2810View view;
        view.initView();
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Polishing is when a widget's style sheet gets parsed. Widgets on tabs that are not in
        // front have not been shown yet, so they are polished explicitly.
        for (QWidget *widget : view.findChildren<QWidget *>())
            widget->ensurePolished();
    }
    for (const QString &message : qAsConst(g_messages))
        QVERIFY2(!message.contains("parse", Qt::CaseInsensitive), qPrintable(message));
}

void TestViewForm::viewScrollsInsideItsPage()
{
    // The form sits in a scroll area inside the view; names stay as they are.
    QWidget page;
    // Allocated with new because the page owns it as its child and deletes it.
    auto *view = new TQD2810View(&page);
    view->initView();
    // Well below the form's own 816 by 561, so the content cannot fit and has to scroll.
    view->setGeometry(0, 0, 500, 300);
    page.resize(500, 300);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(view->objectName(), QString("TQD2810View"));
    QCOMPARE(view->parentWidget(), &page);
    auto *scroll = view->findChild<QScrollArea *>("viewScrollArea");
    QVERIFY(scroll);
    QVERIFY(scroll->widget()->isAncestorOf(view->findChild<QWidget *>("tw")));
    QVERIFY(scroll->widget()->isAncestorOf(view->findChild<QWidget *>("leXRealPos")));
    // Without a scroll area that really takes up the height, the form's rows would push the view's
    // minimum beyond the 300 pixels given to it.
    QVERIFY(view->minimumSizeHint().height() < 300);
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    // The row order of the form is kept: X, Y and Z rows above the pages.
    const auto top = [view](const char *name) {
        QWidget *w = view->findChild<QWidget *>(name);
        return w->mapTo(view, QPoint(0, 0)).y();
    };
    QVERIFY(top("leXRealPos") < top("leYRealPos"));
    QVERIFY(top("leYRealPos") < top("leZRealPos"));
    QVERIFY(top("leZRealPos") < top("tw"));
}

// Boxes that only report controller state must not react to clicks, while the output boxes and the
// target fields stay usable.
void TestViewForm::initViewDisablesIndicatorsOnly()
{
    TQD2810View view;
    view.initView();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    Widgets w(&view);
    // Index 2 is expandTab. Widgets on a tab that is not in front are hidden, so the page is
    // selected before any clicking.
    w.get<QTabWidget>("tw")->setCurrentIndex(2);
    for (const char *name : {"cbIn0", "cbIn1", "cbIn2", "cbIn3", "cbXLimitP", "cbXLimitN", "cbYLimitP",
                             "cbYLimitN", "cbZLimitP", "cbZLimitN"}) {
        QCheckBox *box = w.box(name);
        QVERIFY2(!box->isEnabled(), name);
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY2(!box->isChecked(), name);
    }
    for (const char *name : {"cbOut0", "cbOut1", "cbOut2", "cbOut3"}) {
        QCheckBox *box = w.box(name);
        QVERIFY(box->isEnabled());
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY2(box->isChecked(), name); // no controller: toggles on screen only
    }
    // The reported values are made read-only rather than disabled.
    for (const char *name : {"leXRealPos", "leYRealPos", "leZRealPos", "leXRealSpeed", "leYRealSpeed",
                             "leZRealSpeed"})
        QVERIFY2(w.edit(name)->isReadOnly(), name);
    QVERIFY(!w.edit("leXTargetPos")->isReadOnly());
}

// A second setDevice() updates deviceId but does not swap the controller, so after the call with 4
// the view holds id 4 together with the first controller. The controllers are declared before the
// view and therefore outlive it.
void TestViewForm::setDeviceKeepsFirstController()
{
    TQD2810 first;
    TQD2810 second;
    TQD2810View view;
    view.setDevice(3, &first);
    QCOMPARE(view.deviceId, 3);
    QCOMPARE(view.attachedController(), &first);
    view.setDevice(4, &second);
    QCOMPARE(view.deviceId, 4);
    QCOMPARE(view.attachedController(), &first);
}

void TestViewForm::languageChangeReappliesTexts()
{
    TQD2810View view;
    view.show(); // a view out of sight keeps its records until it is shown
    view.initView();
    Widgets w(&view);
    // Values that differ from the defaults (20, 0 and empty) are entered first, because a language
    // change that reset the fields would otherwise go unnoticed.
    w.edit("leXTargetSpeed")->setText("77");
    w.edit("le2ArcTargetRadius_2")->setText("9");
    w.edit("leId")->setText("12");
    w.box("cbOut1")->setChecked(true);
    machine_status info = record();
    info.real_pos[0] = 4.5f;
    // Index 1 is the Y axis, so only pbYPause should switch to "Resume".
    info.axis_status[1] = TQD_AXIS_PAUSED;
    view.refreshMachineData(info);
    QCOMPARE(w.button("pbYPause")->text(), QString("Resume"));

    MarkingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QCoreApplication::processEvents(); // the change reaches widgets as a posted event

    auto *tw = w.get<QTabWidget>("tw");
    // Two contexts are in play: tab titles and the pause captions are looked up under QObject, the
    // other captions under the view's own class. Moving a text to the other context would lose its
    // existing translation, and the prefix shows it.
    QCOMPARE(tw->tabText(0), QString("Q:Single-JOG"));
    QCOMPARE(tw->tabText(2), QString("Q:IO&&EXIO"));
    QCOMPARE(tw->tabText(6), QString("Q:About"));
    QCOMPARE(w.get<QTabWidget>("tbCurve")->tabText(1), QString("Q:PosCurve"));
    QCOMPARE(w.get<QLabel>("label")->text(), QString("V:X Pos:"));
    QCOMPARE(w.button("pbXAbsRun")->text(), QString("V:Abs"));
    QCOMPARE(w.box("cbOut1")->text(), QString("V:OUT1"));
    // Pause captions follow the reported state, in the new language.
    QCOMPARE(w.button("pbYPause")->text(), QString("Q:Resume"));
    QCOMPARE(w.button("pb2ArcPause")->text(), QString("Q:Pause"));
    // Every field keeps what it holds: only the texts change.
    QCOMPARE(w.edit("leXTargetSpeed")->text(), QString("77"));
    QCOMPARE(w.edit("le2ArcTargetRadius_2")->text(), QString("9"));
    // Never touched by this test, so it must still show its default and not a marked or cleared
    // text.
    QCOMPARE(w.edit("leYTargetSpeed")->text(), QString("20"));
    QCOMPARE(w.edit("leId")->text(), QString("12"));
    QCOMPARE(w.edit("leXRealPos")->text(), QString("4.5"));
    QCOMPARE(w.edit("leSoftVersion")->text(), QString("1000"));
    QVERIFY(w.box("cbOut1")->isChecked());

    // Removing the translator triggers a second language change, which must restore the source
    // texts and again leave the fields alone. If a check fails earlier, the translator's
    // destructor removes it.
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::processEvents();
    QCOMPARE(tw->tabText(0), QString("Single-JOG"));
    QCOMPARE(w.edit("leXTargetSpeed")->text(), QString("77"));
}

void TestViewForm::refreshMachineData_data()
{
    QTest::addColumn<QVector<float>>("numbers");     // X, Y, Z position, then X, Y, Z speed
    QTest::addColumn<QStringList>("numberTexts");
    QTest::addColumn<uint>("inputs");
    QTest::addColumn<QString>("inputBoxes");         // IN0..IN3 checked
    QTest::addColumn<uint>("limitP");
    QTest::addColumn<uint>("limitN");
    QTest::addColumn<QString>("limitBoxes");         // X+ Y+ Z+ X- Y- Z- checked
    QTest::addColumn<QVector<int>>("words");         // run status, then X, Y, Z axis words
    QTest::addColumn<QStringList>("captions");

    const QVector<float> zeros(6, 0.0f);
    const QStringList zeroTexts{"0", "0", "0", "0", "0", "0"};
    const QStringList pauses{"Pause", "Pause", "Pause"};
    // Input bits are active low: 0 checks all four boxes, and the 0xF used in other rows clears
    // them.
    QTest::newRow("all zero: inputs active")
        << zeros << zeroTexts << 0x0u << "1111" << 0x0u << 0x0u << "000000" << QVector<int>{0, 0, 0, 0} << pauses;
    // Numbers show six significant digits in the shorter of plain and exponent form, so 1234567
    // becomes 1.23457e+06 and 3.14159265 becomes 3.14159.
    QTest::newRow("number formats")
        << QVector<float>{12.5f, 1234567.0f, -0.25f, 0.0f, 100.0f, 3.14159265f}
        << QStringList{"12.5", "1.23457e+06", "-0.25", "0", "100", "3.14159"} << 0xFu << "0000" << 0x0u << 0x0u
        << "000000" << QVector<int>{1, 0x8, 0x8, 0x8} << pauses;
    // The low four bits are 0101: bits 0 and 2 are set, so IN0 and IN2 are unchecked, and bits 1
    // and 3 are clear, so IN1 and IN3 are checked. Read from IN0 upwards that gives "0101".
    QTest::newRow("inputs 1 and 3 active, high bits ignored")
        << zeros << zeroTexts << 0xFFFFFFF5u << "0101" << 0x0u << 0x0u << "000000"
        << QVector<int>{2, 0x1, 0x1, 0x1} << pauses;
    // Limits are active high, unlike the inputs. 0x5 sets bits 0 and 2 for X+ and Z+, 0x2 sets bit
    // 1 for Y-, giving "101" and "010".
    QTest::newRow("limits X+ Z+ Y-")
        << zeros << zeroTexts << 0xFu << "0000" << 0x5u << 0x2u << "101010" << QVector<int>{1, 0x30, 0x10, 0x20}
        << pauses;
    QTest::newRow("all limits, high bits ignored")
        << zeros << zeroTexts << 0xFu << "0000" << 0xFFu << 0xF7u << "111111" << QVector<int>{1, 0, 0, 0} << pauses;
    QTest::newRow("X paused")
        << zeros << zeroTexts << 0xFu << "0000" << 0x0u << 0x0u << "000000" << QVector<int>{1, 0x2, 0x1, 0x8}
        << QStringList{"Resume", "Pause", "Pause"};
    // The pause state is one bit, tested apart from the rest of the word. 0x641 has bit 1 clear
    // and stays "Pause"; 0x3 and 0x80000002 have it set and give "Resume", the latter even though
    // the word is negative as an int.
    QTest::newRow("Y and Z paused with other bits")
        << zeros << zeroTexts << 0xFu << "0000" << 0x0u << 0x0u << "000000"
        << QVector<int>{1, 0x641, 0x3, int(0x80000002)} << QStringList{"Pause", "Resume", "Resume"};
}

void TestViewForm::refreshMachineData()
{
    QFETCH(QVector<float>, numbers);
    QFETCH(QStringList, numberTexts);
    QFETCH(uint, inputs);
    QFETCH(QString, inputBoxes);
    QFETCH(uint, limitP);
    QFETCH(uint, limitN);
    QFETCH(QString, limitBoxes);
    QFETCH(QVector<int>, words);
    QFETCH(QStringList, captions);

    TQD2810View view;
    view.show(); // a view out of sight keeps its records until it is shown
    view.initView();
    view.setObjectName("TQD2810-7");
    Widgets w(&view);
    // Start from the opposite of every expectation, so each field must be written.
    view.refreshMachineData([&] {
        machine_status opposite = record();
        for (int i = 0; i < 3; ++i) {
            opposite.real_pos[i] = 55.0f;
            opposite.real_speed[i] = 55.0f;
            // A row expecting "Resume" starts from a running axis and a row expecting "Pause" from
            // a paused one, so the caption has to change either way.
            opposite.axis_status[i] = captions.at(i) == "Resume" ? 0 : TQD_AXIS_PAUSED;
        }
        // Inverting the whole word flips every bit that drives a box, whatever the row holds.
        opposite.input_status = ~inputs;
        opposite.limit_p_status = ~limitP;
        opposite.limit_n_status = ~limitN;
        return opposite;
    }());

    machine_status info = record();
    for (int i = 0; i < 3; ++i) {
        info.real_pos[i] = numbers.at(i);
        info.real_speed[i] = numbers.at(3 + i);
        // words starts with the run status, so the axis words begin at index 1.
        info.axis_status[i] = words.at(1 + i);
    }
    info.input_status = inputs;
    info.limit_p_status = limitP;
    info.limit_n_status = limitN;
    info.machine_run_status = words.at(0);

    // Created after the first refresh, so that the count of 1 below belongs to the second record
    // alone.
    QSignalSpy spy(&view, &TQD2810View::status);
    QVERIFY(spy.isValid());
    view.refreshMachineData(info);

    const char *const numberFields[] = {"leXRealPos", "leYRealPos", "leZRealPos", "leXRealSpeed", "leYRealSpeed",
                                        "leZRealSpeed"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(w.edit(numberFields[i])->text(), numberTexts.at(i));
    const char *const inputNames[] = {"cbIn0", "cbIn1", "cbIn2", "cbIn3"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(w.box(inputNames[i])->isChecked(), inputBoxes.at(i) == '1');
    const char *const limitNames[] = {"cbXLimitP", "cbYLimitP", "cbZLimitP", "cbXLimitN", "cbYLimitN",
                                      "cbZLimitN"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(w.box(limitNames[i])->isChecked(), limitBoxes.at(i) == '1');
    QCOMPARE(w.button("pbXPause")->text(), captions.at(0));
    QCOMPARE(w.button("pbYPause")->text(), captions.at(1));
    QCOMPARE(w.button("pbZPause")->text(), captions.at(2));

    QCOMPARE(spy.count(), 1);
    const QList<QVariant> args = spy.first();
    // The signal carries the current object name, which was changed after initView(), then 1 for a
    // good record, then the run status and the three axis words unmasked. A failed poll sends 0 in
    // the second place.
    QCOMPARE(args.at(0).toString(), QString("TQD2810-7"));
    QCOMPARE(args.at(1).toInt(), 1);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(args.at(2 + i).toInt(), words.at(i));
}

// Records never write the output boxes. One box is checked and one is not, so a refresh that
// forced them all to either state would fail.
void TestViewForm::refreshLeavesOutputs()
{
    TQD2810View view;
    view.show(); // a view out of sight keeps its records until it is shown
    view.initView();
    Widgets w(&view);
    w.box("cbOut1")->setChecked(true);
    machine_status info = record();
    info.input_status = 0;
    for (int &word : info.axis_status)
        word = TQD_AXIS_PAUSED;
    view.refreshMachineData(info);
    view.refreshMachineData(record());
    QVERIFY(!w.box("cbOut0")->isChecked());
    QVERIFY(w.box("cbOut1")->isChecked());
}

void TestViewForm::programListKeepsSelection()
{
    TQD2810View view;
    view.show(); // a view out of sight keeps its records until it is shown
    auto *list = view.findChild<QComboBox *>("cbFileList");
    machine_status info = record();
    std::strcpy(info.file_name[0], "alpha");
    std::strcpy(info.file_name[1], "beta");
    std::strcpy(info.file_name[2], "gamma");
    view.refreshMachineData(info);
    QCOMPARE(list->count(), 3);
    list->setCurrentIndex(1);

    // Set up after the selection is made, so only changes caused by the refreshes are counted. The
    // signal is overloaded, hence the explicit choice of the int version.
    QSignalSpy changes(list, QOverload<int>::of(&QComboBox::currentIndexChanged));
    QVERIFY(changes.isValid());
    for (int tick = 0; tick < 5; ++tick)
        view.refreshMachineData(info);
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->currentIndex(), 1);
    QCOMPARE(list->currentText(), QString("beta"));
    // Repeating the same record must not even rebuild the list, since clearing and refilling it
    // would emit index changes although the final selection looks the same.
    QCOMPARE(changes.count(), 0);

    // A program added at the end keeps the selection where it was.
    std::strcpy(info.file_name[3], "delta");
    view.refreshMachineData(info);
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->currentIndex(), 1);
    QCOMPARE(list->itemText(3), QString("delta"));

    // A program removed before the selection shifts the names: the
    // selection moves with its program.
    info.file_name[0][0] = '\0';
    view.refreshMachineData(info);
    QCOMPARE(list->count(), 3);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->itemText(i);
    QCOMPARE(shown, QStringList({"beta", "gamma", "delta"}));
    QCOMPARE(list->currentText(), QString("beta"));

    // The program chosen is gone: nothing is chosen, not its neighbour.
    info.file_name[1][0] = '\0';
    view.refreshMachineData(info);
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentIndex(), -1);
    // Once nothing is selected, a further identical record must not select the first entry by
    // itself.
    view.refreshMachineData(info);
    QCOMPARE(list->currentIndex(), -1);
}

// Names stored by another tool need not be UTF-8: each entry shows its
// undecodable bytes marked and keeps its own bytes, so two names that would
// decode alike stay two entries.
void TestViewForm::programListKeepsNameBytes()
{
    TQD2810View view;
    view.show(); // a view out of sight keeps its records until it is shown
    auto *list = view.findChild<QComboBox *>("cbFileList");
    machine_status info = record();
    // A hex escape takes in every hex digit that follows, so the character after each one matters:
    // the '.' here and the 'y' below end it.
    std::strcpy(info.file_name[0], "a\xff.elo");
    std::strcpy(info.file_name[1], "a\xfe.elo");
    std::strcpy(info.file_name[2], "\xe6\xb5\x8b.elo");
    std::strcpy(info.file_name[3], "x\xe2\x80\xa9y");
    view.refreshMachineData(info);
    QCOMPARE(list->count(), 4);
    const QStringList shown{"a\\xFF.elo", "a\\xFE.elo", QString::fromUtf8("\xe6\xb5\x8b.elo"), "x\\u2029y"};
    const QList<QByteArray> bytes{"a\xff.elo", "a\xfe.elo", "\xe6\xb5\x8b.elo", "x\xe2\x80\xa9y"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(list->itemText(i), shown.at(i));
        // The item data holds the unaltered bytes, which identify the program; the item text is
        // for display only and cannot be turned back into the name reliably.
        QCOMPARE(list->itemData(i).toByteArray(), bytes.at(i));
    }
    list->setCurrentIndex(1);
    std::strcpy(info.file_name[0], "first");
    view.refreshMachineData(info);
    // Slot 0 changed its name while the chosen one kept its bytes, so the choice must still lead
    // to those exact bytes.
    QCOMPARE(list->currentData().toByteArray(), QByteArray("a\xfe.elo"));
}

void TestViewForm::programListWithHolesAndEmptyRecord()
{
    TQD2810View view;
    view.show(); // a view out of sight keeps its records until it is shown
    auto *list = view.findChild<QComboBox *>("cbFileList");
    machine_status info = record();
    std::strcpy(info.file_name[0], "one");
    std::strcpy(info.file_name[2], "three");
    // Index 19 lies far behind the other names, so reading must not stop at the first empty slot.
    std::strcpy(info.file_name[19], "twenty");
    view.refreshMachineData(info);
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->itemText(0), QString("one"));
    QCOMPARE(list->itemText(1), QString("three"));
    QCOMPARE(list->itemText(2), QString("twenty"));

    view.refreshMachineData(record());
    QCOMPARE(list->count(), 0);
    QCOMPARE(list->currentIndex(), -1);

    std::strcpy(info.file_name[5], "six");
    view.refreshMachineData(info);
    QCOMPARE(list->count(), 4);
    // Entries follow slot order and not order of arrival: slot 5 falls between slots 2 and 19, so
    // "six" goes in at index 2 and "twenty" moves to 3.
    QCOMPARE(list->itemText(2), QString("six"));
}

// With no controller attached a refresh does nothing at all. That differs from a failed poll,
// which does emit a status made of zeros.
void TestViewForm::refreshWithoutControllerEmitsNothing()
{
    TQD2810View view;
    view.initView();
    QSignalSpy spy(&view, &TQD2810View::status);
    QVERIFY(spy.isValid());
    // What the refresh timer calls at every tick.
    for (int tick = 0; tick < 3; ++tick)
        view.refreshData();
    QCOMPARE(spy.count(), 0);
    QVERIFY(view.findChild<QLineEdit *>("leXRealPos")->text().isEmpty());
}

void TestViewForm::failedPollEmitsZerosAndMarksFieldsStale()
{
    TQD2810 controller;
    TQD2810View view;
    view.show(); // a view out of sight keeps its records until it is shown
    view.initView();
    view.setObjectName("TQD2810-42");
    machine_status info = record();
    info.real_pos[0] = 8.0f;
    // 0xE has bit 0 clear, so IN0 is checked. Together with the paused Z axis this gives visible
    // states that must survive the lost link below.
    info.input_status = 0xE;
    info.axis_status[2] = TQD_AXIS_PAUSED;
    view.refreshMachineData(info);

    QSignalSpy spy(&view, &TQD2810View::status);
    QVERIFY(spy.isValid());
    view.setDevice(42, &controller); // never opened
    view.pollFailed(TQD_ERR_NOT_OPEN);
    QCOMPARE(spy.count(), 1);
    // The name is kept, while the flag after it and all four status words are 0, whatever the last
    // good record said.
    QCOMPARE(spy.first(), QList<QVariant>({QString("TQD2810-42"), 0, 0, 0, 0, 0}));
    QVERIFY(view.isLinkLost());
    Widgets w(&view);
    // Numbers are replaced by an en dash so that an old value is not taken for a current one,
    // while the boxes and pause captions keep their last reported state.
    QCOMPARE(w.edit("leXRealPos")->text(), QString::fromUtf8("\u2013"));
    QVERIFY(w.box("cbIn0")->isChecked());
    QCOMPARE(w.button("pbZPause")->text(), QString("Resume"));

    // No poll result at all (a closed controller is not polled): the timer
    // takes the link as lost once the last record is too old.
    TQD2810View silent;
    silent.initView();
    silent.setObjectName("TQD2810-43");
    QSignalSpy silentSpy(&silent, &TQD2810View::status);
    silent.setDevice(43, &controller);
    silent.refreshMachineData(info);
    QVERIFY(!silent.isLinkLost());
    // The macro keeps the event loop running while it waits, which lets the view's timer fire. The
    // limit is five times the silence period, to leave room on a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(silent.isLinkLost(), 5 * TQD2810View::SilentLinkMs);
    // Looks only at the newest emission, so whatever the record delivered above may have emitted
    // does not matter.
    QCOMPARE(silentSpy.last(), QList<QVariant>({QString("TQD2810-43"), 0, 0, 0, 0, 0}));
    QCOMPARE(Widgets(&silent).edit("leXRealPos")->text(), QString::fromUtf8("\u2013"));
}

// Supplies main() with the application object that widgets need before they can be created. The
// moc file is included after it because the Q_OBJECT class is declared in this source file and not
// in a header.
QTEST_MAIN(TestViewForm)
#include "tst_viewform.moc"
