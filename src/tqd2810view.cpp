/*
 * Drives one motion controller from a tabbed page. Buttons, typed fields and jog keys become
 * LinkCommands that leave through send(), which files a handler under a ticket; the queued answer
 * reaches commandDone(), which runs it. Status records enter at refreshMachineData(), while a 200
 * ms timer declares the link lost when they stay away. A stop that fails is kept as owed, and new
 * motion is refused until a record settles it. Program tables are edited in tabs, saved, compiled
 * to a script and downloaded. Until setDevice() attaches a controller, the commands return without
 * sending.
 */
#include "tqd2810view.h"

#include "compilewarnings.h"
#include "dryrun.h"
#include "dryrunwindow.h"
#include "fieldmarker.h"
#include "keyjog.h"
#include "mytablewidget.h"
#include "mytablewidgetitem.h"
#include "newfile.h"
#include "programcompiler.h"
#include "programfile.h"
#include "readoutstrip.h"
#include "resultcode.h"
#include "speedcurve.h"
#include "tqd2810.h"
#include "trace.h"
#include "typedfields.h"
#include "ui_tqd2810view.h"
#include "viewvalues.h"
#include "visibletext.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QShowEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

#include <algorithm>

using namespace viewvalues;

namespace {
const QColor red(255, 0, 0, 255);
// Property holding the text a motion field starts with in the form.
const char *const formDefaultProperty = "formDefault";
// Property holding the title label of a field's interpolation column.
const char *const columnTitleProperty = "columnTitle";
// What a live field shows while its value is stale.
const QString staleText = QStringLiteral("\u2013");

// The widgets that send a command to the controller, by object name.
// The stop buttons are not among them: a stop is never held back.
const char *const commandNames[] = {
    "pbXF", "pbXR", "pbXPause", "pbYF", "pbYR", "pbYPause", "pbZF", "pbZR", "pbZPause", "pbXAbsRun", "pbXRelRun",
    "pbXHomeStart", "pbYAbsRun", "pbYRelRun", "pbYHomeStart", "pbZAbsRun", "pbZRelRun", "pbZHomeStart",
    "pb2LineStart_2", "pb2LinePause", "pb3LineStart_2", "pb3LinePause", "pb2ArcStart_2", "pb2ArcPause", "cbOut0",
    "cbOut1", "cbOut2", "cbOut3", "pbUploadPara", "pbDownloadPara", "pbResetPara", "pbStartAutoRun",
    "pbDownloadFile", "pbCloseFile", "pbGetVersionText", "pbUpdate"};
const QColor linkColour(0, 0, 0, 255);
const QColor faultColour(255, 0, 0, 255);

// Commands of the operation view whose failure gets the generic red line;
// the stops become owed instead, and the program, parameter, file and
// version commands have lines of their own.
bool reportsOwnFailure(LinkCommand::Op op)
{
    switch (op) {
    case LinkCommand::Jog:
    case LinkCommand::Home:
    case LinkCommand::Pause:
    case LinkCommand::Resume:
    case LinkCommand::SetOutput:
    case LinkCommand::Line2:
    case LinkCommand::Line3:
    case LinkCommand::Arc2:
        return true;
    default:
        return false;
    }
}

QString failureLine(const QString &device, const char *call, int result)
{
    return QObject::tr("Controller %1: %2").arg(device, ResultCode::failure(call, result));
}
} // namespace

TQD2810View::TQD2810View(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::TQD2810View)
{
    ui->setupUi(this);

    // The timer gets no parent, and neither does the new-file dialog created below, so the
    // destructor has to delete both by hand.
    refreshTimer = new QTimer;
    refreshTimer->setTimerType(Qt::PreciseTimer);
    connect(refreshTimer, &QTimer::timeout, this, &TQD2810View::refreshData);
    // Registers the record type by name with Qt's meta-type system, which a queued signal needs in
    // order to carry a machine_status between threads.
    qRegisterMetaType<machine_status>("struct machine_status");
    refreshTimer->start(200);

    newFileDialog = new NewFile;
    connect(newFileDialog, &NewFile::fileName, this, &TQD2810View::createNewFile);
    connect(newFileDialog, &NewFile::debugMessage, this, &TQD2810View::debugMessage);
    connect(ui->programTab, &QTabWidget::tabCloseRequested, this, &TQD2810View::removeFileTab);
    // Saving works from every page of the view in front.
    saveShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(saveShortcut, &QShortcut::activated, this, &TQD2810View::saveCurrentProgram);
    saveAsShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this);
    connect(saveAsShortcut, &QShortcut::activated, this, &TQD2810View::saveCurrentProgramAs);
    // Has to follow the creation of both shortcuts: the tool tips for Save and Save As are built
    // from the keys those two objects hold.
    applyProgramKeys();

    for (QLineEdit *field : {ui->leSoftVersion, ui->leControllerVersion, ui->leLibVersion,
                             ui->leControllerProductNum})
        field->setReadOnly(true);
    ui->leSoftVersion->setText("1000");

    // A held jog button can lose its release (a popup takes the mouse, the
    // button is hidden); the filter stops the axis when that happens.
    for (int axis = AxisX; axis <= AxisZ; ++axis) {
        axisWidgets(axis).forward->installEventFilter(this);
        axisWidgets(axis).reverse->installEventFilter(this);
    }
    // The whole application losing the focus ends a held jog as well.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            stopHeldJogs();
    });

    // Runs while the fields still hold the texts from the form, because it records those texts as
    // each field's default.
    describeFields();
    for (const char *name : commandNames)
        if (QWidget *command = findChild<QWidget *>(QLatin1String(name)))
            commandWidgets.append(command);
    // This comes before initPanel(), which inserts its rows into the outer layout built here and
    // looks up their place from the link-lost mark.
    makeScrollable();
    initPanel();
}

void TQD2810View::makeScrollable()
{
    // The form's grid, with every widget in it, moves onto a content widget
    // inside a scroll area; the view keeps its name and its place as the
    // tab's page. (A widget takes over a layout that another widget holds.)
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("viewContent"));
    // Handing the layout to the content widget also leaves the view without one, which the new
    // outer layout further down depends on: Qt refuses a second layout on a widget that still has
    // its first.
    content->setLayout(layout());

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("viewScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);

    // Both marks are added to the outer layout instead of the content widget, so scrolling the
    // form never moves them out of sight. They start hidden; setLinkLost() and showOwedStops()
    // show them.
    linkLostMark = new QLabel(QObject::tr("Link lost"));
    linkLostMark->setObjectName(QStringLiteral("lbLinkLost"));
    linkLostMark->setAlignment(Qt::AlignCenter);
    linkLostMark->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255); background-color: rgb(200, 0, 0); "
                                               "font-weight: bold; padding: 2px;"));
    linkLostMark->hide();
    stopOwedMark = new QLabel;
    stopOwedMark->setObjectName(QStringLiteral("lbStopOwed"));
    stopOwedMark->setAlignment(Qt::AlignCenter);
    stopOwedMark->setStyleSheet(linkLostMark->styleSheet());
    stopOwedMark->hide();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(linkLostMark);
    outer->addWidget(stopOwedMark);
    outer->addWidget(scroll);
}

// Prepares what the motion fields need later, in three passes: a label for each field to be named
// by, the form's text as its default, and the column title for the interpolation fields.
// readFields() and fieldName() read these back, so a field added to the form is served here
// without further code as long as it sits in one of these grids.
void TQD2810View::describeFields()
{
    // Each typed field sits right of its label in a grid: the label becomes
    // its buddy, which names the field in messages.
    QList<QGridLayout *> grids = ui->jogTab->findChildren<QGridLayout *>();
    grids += ui->interplyTab->findChildren<QGridLayout *>();
    for (QGridLayout *grid : qAsConst(grids)) {
        for (int i = 0; i < grid->count(); ++i) {
            auto *field = qobject_cast<QLineEdit *>(grid->itemAt(i)->widget());
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            // A cell in column 0 has no neighbour to its left, and itemAtPosition() gives null for
            // an empty cell. Both cases end with no label, and the item is passed over.
            QLayoutItem *left = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
            auto *label = left ? qobject_cast<QLabel *>(left->widget()) : nullptr;
            // A buddy that the label already has is kept; only free labels are paired here.
            if (field && label && !label->buddy())
                label->setBuddy(field);
        }
    }
    // The default is stored on the field itself, so readFields() can pass it to the parser and
    // write it back without a table of its own. Calling this again after the operator has typed
    // would turn the typed text into the default.
    for (QWidget *page : {ui->jogTab, ui->interplyTab})
        for (QLineEdit *field : page->findChildren<QLineEdit *>())
            field->setProperty(formDefaultProperty, field->text());
    // The three interpolation columns share their labels ("Speed:"): their
    // fields are named with the column's title in front.
    const std::pair<QGridLayout *, QLabel *> columns[] = {{ui->layout2LineFields, ui->lb2LineTitle},
                                                          {ui->layout3LineFields, ui->lb3LineTitle},
                                                          {ui->layout2ArcFields, ui->lb2ArcTitle}};
    // The title is stored as a pointer to the label, not as text, so that a name built after a
    // language change uses the label's current wording.
    for (const auto &column : columns)
        for (int i = 0; i < column.first->count(); ++i)
            if (QWidget *field = column.first->itemAt(i)->widget())
                field->setProperty(columnTitleProperty, QVariant::fromValue<QObject *>(column.second));
}

// Builds the name used in messages. With a column title "A" and a field label "Speed:" the result
// is "A Speed:"; a field outside the three interpolation columns has no title property and gets
// its label alone.
QString TQD2810View::fieldName(const QLineEdit *field) const
{
    const auto *title = qobject_cast<QLabel *>(field->property(columnTitleProperty).value<QObject *>());
    const QString label = fieldmarker::fieldLabel(field);
    return title ? title->text() + QLatin1Char(' ') + label : label;
}

// The order matters. Held jogs are stopped while the controller pointer is still set, since
// stopAxis() does nothing without it. That may add owed stops, so the owed set is cleared on the
// link only afterwards. The result receiver goes before the form, so that no answer is handed to a
// view whose widgets are being taken down.
TQD2810View::~TQD2810View()
{
    stopHeldJogs();
    if (controller)
        TQD2810::removeResultReceiver(deviceId, this);
    // Owed stops are this view's to settle: left on the link they would
    // stop every later move on that controller.
    if (controller && owedStops.any())
        controller->setOwed(deviceId, {});
    // The filter reads the form: it goes before the form does, so that a
    // focus change while the view is taken down finds nothing to read.
    for (int axis = AxisX; axis <= AxisZ; ++axis) {
        axisWidgets(axis).forward->removeEventFilter(this);
        axisWidgets(axis).reverse->removeEventFilter(this);
    }
    delete ui;
    // Deleting ui frees only the struct of pointers. The widgets are children of this view and go
    // later, in the base class destructor.
    ui = nullptr;
    TRACE();
    controller = nullptr;
    refreshTimer->stop();
    delete refreshTimer;
    delete newFileDialog;
}

void TQD2810View::initView()
{
    applyPageTitles();
    for (QCheckBox *indicator : {ui->cbIn0, ui->cbIn1, ui->cbIn2, ui->cbIn3, ui->cbXLimitP, ui->cbXLimitN,
                                 ui->cbYLimitP, ui->cbYLimitN, ui->cbZLimitP, ui->cbZLimitN})
        indicator->setEnabled(false);
    for (QLineEdit *live : {ui->leXRealPos, ui->leYRealPos, ui->leZRealPos, ui->leXRealSpeed, ui->leYRealSpeed,
                            ui->leZRealSpeed})
        live->setReadOnly(true);
}

// Attaches the controller, or moves the view to another id. The first non-null controller stays
// for the life of the view: a later call can change the id but not the object. On a change of id
// the receiver is removed under the old id before deviceId is overwritten, because it is
// registered per id.
void TQD2810View::setDevice(int id, TQD2810 *controllerObject)
{
    if (controller && id != deviceId) {
        TQD2810::removeResultReceiver(deviceId, this);
        deviceId = id;
        takeResults();
    }
    deviceId = id;
    if (controller || !controllerObject)
        return;
    controller = controllerObject;
    takeResults();
    // The silence clock starts with the attachment, so a controller that never reports is declared
    // lost after SilentLinkMs just like one that goes quiet later.
    sinceRecord.start();
}

void TQD2810View::takeResults()
{
    // The results of this id's commands come from its link, queued onto
    // this thread; those of other controllers never reach this view.
    TQD2810::addResultReceiver(deviceId, this, [this](int id, const LinkCommand &command, int result) {
        commandDone(id, command, result);
    });
}

void TQD2810View::applyPageTitles()
{
    const std::pair<QWidget *, const char *> titles[] = {
        {ui->jogTab, QT_TRANSLATE_NOOP("QObject", "Single-JOG")},
        {ui->interplyTab, QT_TRANSLATE_NOOP("QObject", "Interply")},
        {ui->expandTab, QT_TRANSLATE_NOOP("QObject", "IO&EXIO")},
        {ui->paraTab, QT_TRANSLATE_NOOP("QObject", "Para")},
        {ui->autoTab, QT_TRANSLATE_NOOP("QObject", "Auto")},
        {ui->realtimecurveTab, QT_TRANSLATE_NOOP("QObject", "RealtimeCurve")},
        {ui->aboutTab, QT_TRANSLATE_NOOP("QObject", "About")}};
    // A tab text treats '&' as a shortcut marker; the titles show it literally.
    for (const auto &[page, title] : titles)
        ui->tw->setTabText(ui->tw->indexOf(page),
                           QObject::tr(title).replace(QLatin1Char('&'), QLatin1String("&&")));
    ui->tbCurve->setTabText(ui->tbCurve->indexOf(ui->tabSpeedCurve), QObject::tr("SpeedCurve"));
    ui->tbCurve->setTabText(ui->tbCurve->indexOf(ui->tabPosCurve), QObject::tr("PosCurve"));
    // Also runs on a language change, when the charts may not exist yet; applyCurveTexts() then
    // returns without doing anything, and initCurves() calls it again once they do.
    applyCurveTexts();
}

// ---------------------------------------------------------------- realtime curves

void TQD2810View::initCurves()
{
    // A second call must not build the charts again, since widgetX and widgetPos already carry a
    // layout by then. speedCurve being set is the sign that this was done.
    if (speedCurve)
        return;
    speedCurve = new SpeedCurve(this);
    speedCurve->initChart(QObject::tr("X Y ZSpeed Curve"));
    auto *speedLayout = new QVBoxLayout;
    speedLayout->setContentsMargins(0, 0, 0, 0);
    speedLayout->addWidget(speedCurve->getChartView());
    ui->widgetX->setLayout(speedLayout);

    posCurve = new SpeedCurve(this);
    posCurve->initChart(QObject::tr("X Y ZPos Curve"));
    auto *posLayout = new QVBoxLayout;
    posLayout->setContentsMargins(0, 0, 0, 0);
    posLayout->addWidget(posCurve->getChartView());
    ui->widgetPos->setLayout(posLayout);
    applyCurveTexts();
}

void TQD2810View::applyCurveTexts()
{
    if (!speedCurve || !posCurve)
        return;
    const QString sample = QObject::tr("Sample number");
    speedCurve->getChartView()->chart()->setTitle(QObject::tr("X Y ZSpeed Curve"));
    speedCurve->setAxisTitles(sample, QObject::tr("Speed"));
    posCurve->getChartView()->chart()->setTitle(QObject::tr("X Y ZPos Curve"));
    posCurve->setAxisTitles(sample, QObject::tr("Position"));
}

// Adds one point per axis to both charts from a single record. The horizontal value is a count of
// records, not a time, so a pause in the reports leaves no gap in the curve. Records that arrive
// before initCurves() are not drawn and do not advance the count.
void TQD2810View::feedCurves(const machine_status &info)
{
    if (!speedCurve || !posCurve)
        return;
    for (int axis = AxisX; axis <= AxisZ; ++axis) {
        speedCurve->appendPoint(axis, curveSample, info.real_speed[axis]);
        posCurve->appendPoint(axis, curveSample, info.real_pos[axis]);
    }
    // Advanced once per record, after all three axes, so that the points of one record share the
    // same horizontal position in both charts.
    ++curveSample;
}

bool TQD2810View::event(QEvent *event)
{
    // The window's deactivation reaches every visible widget in it, a view
    // inside a tab included (a tab page gets no activation change of its own).
    if (event->type() == QEvent::WindowDeactivate)
        stopHeldJogs();
    return QWidget::event(event);
}

// On a language change retranslateUi() writes the form's own texts again, including those that
// code has since replaced. Everything composed in code therefore has to be set after it: page
// titles, tool tips, Pause or Resume captions and the marks.
void TQD2810View::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The call is wrapped because the form's texts include the starting values of the line
        // edits, which a bare retranslateUi() would put back over what the operator typed.
        typedfields::retranslateKeeping(this, [this] { ui->retranslateUi(this); });
        applyPageTitles();
        applyProgramKeys();
        showPauseCaptions();
        if (linkLostMark)
            linkLostMark->setText(QObject::tr("Link lost"));
        showOwedStops();
        TRACE() << "language changed";
    } else if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        stopHeldJogs();
    }
}

void TQD2810View::hideEvent(QHideEvent *event)
{
    // Hidden with its tab switched away or its window minimised: a jog
    // button's release can no longer reach this view.
    stopHeldJogs();
    QWidget::hideEvent(event);
}

bool TQD2810View::eventFilter(QObject *watched, QEvent *event)
{
    // A held button that loses focus to a popup stays down while the popup
    // takes the mouse, so its release never comes; Qt emits no released().
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide) {
        for (int axis = AxisX; axis <= AxisZ; ++axis) {
            const AxisWidgets w = axisWidgets(axis);
            // The held flag keeps an idle button from sending a stop whenever it loses the focus.
            // A step move is not marked as held either, so it runs to its end when the focus goes.
            if ((watched == w.forward || watched == w.reverse) && jogHeld[axis])
                stopAxis(axis);
        }
    }
    // The event is passed on whether or not a stop was sent; the filter only watches.
    return QWidget::eventFilter(watched, event);
}

// Gathers one axis's widgets so that the jog, move and home code exists once for three axes. The
// values fill the struct by position, so their order must match its declaration. Any axis other
// than X or Y yields the Z widgets. It reads ui and must not be called once the form is deleted.
TQD2810View::AxisWidgets TQD2810View::axisWidgets(int axis) const
{
    switch (axis) {
    case AxisX:
        return {ui->leXTargetPos, ui->leXTargetSpeed, ui->leXTargetAcc, ui->leXTargetDec, ui->leXHomeSpeed,
                ui->leXHomeAccDec, ui->leXHomeDir, ui->leXHomeFall, ui->pbXF, ui->pbXR, ui->pbXPause};
    case AxisY:
        return {ui->leYTargetPos, ui->leYTargetSpeed, ui->leYTargetAcc, ui->leYTargetDec, ui->leYHomeSpeed,
                ui->leYHomeAccDec, ui->leYHomeDir, ui->leYHomeFall, ui->pbYF, ui->pbYR, ui->pbYPause};
    default:
        return {ui->leZTargetPos, ui->leZTargetSpeed, ui->leZTargetAcc, ui->leZTargetDec, ui->leZHomeSpeed,
                ui->leZHomeAccDec, ui->leZHomeDir, ui->leZHomeFall, ui->pbZF, ui->pbZR, ui->pbZPause};
    }
}

// ---------------------------------------------------------------- live data

void TQD2810View::refreshData()
{
    if (!controller)
        return;
    // Called on each tick, not only when a download starts or ends, because the busy line shows
    // the elapsed time.
    showDownloads();
    // No record for a while: the pass cannot reach the controller (a closed
    // controller is not polled at all). A download holds the link meanwhile.
    if (!linkLost && downloads.isEmpty() && sinceRecord.hasExpired(SilentLinkMs)) {
        // Reached once per loss: linkLost is then true and keeps this branch closed until a record
        // calls setLinkLost(false).
        setLinkLost(true);
        emit status(objectName(), 0, 0, 0, 0, 0);
    }
}

// A failed poll declares the loss at once, without waiting for the silence limit. When polls go on
// failing, setLinkLost() returns early and logs nothing more, but the status signal is sent again
// each time.
void TQD2810View::pollFailed(int result)
{
    Q_UNUSED(result)
    if (!controller)
        return;
    setLinkLost(true);
    emit status(objectName(), 0, 0, 0, 0, 0);
}

// Gives the last record only while it is fresh enough for the caller. The limit itself still
// counts as fresh: with a maximum of 1000 ms, a record aged 1000 ms is returned and one aged 1001
// ms is not. Nothing is returned before the first record.
std::optional<machine_status> TQD2810View::recentStatus(qint64 maxAgeMs) const
{
    if (!lastReported || QDateTime::currentMSecsSinceEpoch() - lastReportedAt > maxAgeMs)
        return std::nullopt;
    return lastReported;
}

// The single place where the link state changes. It acts only on a real change, which keeps the
// log to one line per loss and per return, and which the saving of the button styles below depends
// on.
void TQD2810View::setLinkLost(bool lost)
{
    if (lost == linkLost)
        return;
    // Set before anything is released: the stops that follow from releasing keys and disabling
    // held buttons go through stopAxis(), which owes a stop at once only if it already sees the
    // link as lost.
    linkLost = lost;
    // Keeps the last record from before the loss. refreshMachineData() compares it with the first
    // record after the loss to tell whether the controller restarted in between.
    if (lost)
        beforeLoss = lastReported;
    emit debugMessage((lost ? QObject::tr("Controller %1: link lost") : QObject::tr("Controller %1: link back"))
                          .arg(objectName()),
                      lost ? faultColour : linkColour);
    readout->setLinkLost(lost);
    if (lost) {
        // Without this, a view shown again could count a record from before the loss as still
        // waiting to be displayed.
        recordUnshown = false;
        keyJog->releaseAll();
        jogSteps.clear();
        for (QLineEdit *live : {ui->leXRealPos, ui->leYRealPos, ui->leZRealPos, ui->leXRealSpeed,
                                ui->leYRealSpeed, ui->leZRealSpeed})
            live->setText(staleText);
    }
    if (linkLostMark)
        linkLostMark->setVisible(lost);
    // A held jog button that is disabled is released and sends its stop.
    // The buttons' own colours do not change when disabled, so they wear a
    // grey style while the link is lost and get their own back after it
    // (a style sheet, not an opacity effect: effects made the first paint
    // after a stall cost some 60 ms).
    static const QString fadedStyle =
        QStringLiteral("color: rgb(150, 150, 150); background-color: rgb(228, 228, 228);");
    for (QWidget *command : commandWidgets) {
        command->setEnabled(!lost);
        if (lost) {
            // The button's own style is saved here and put back on the return of the link. This
            // works only because the function returns early on an unchanged state: a second pass
            // with the link lost would save the grey style as the button's own.
            command->setProperty("activeStyle", command->styleSheet());
            command->setStyleSheet(fadedStyle);
        } else {
            command->setStyleSheet(command->property("activeStyle").toString());
        }
    }
}

// Takes in one status record, visible or not. State that must stay right while the tab is hidden
// is updated first: link, owed stops, readout strip, step jogging, curves and paused flags. Only
// the texts of the page itself wait until the view can be seen.
void TQD2810View::refreshMachineData(machine_status info)
{
    lastReported = info;
    lastReportedAt = QDateTime::currentMSecsSinceEpoch();
    sinceRecord.start();
    // A record proves that the link works, so the loss ends before anything is displayed.
    // beforeLoss is not touched on this path, and so the restart check below can still use it.
    setLinkLost(false);
    if (beforeLoss && looksRestarted(*beforeLoss, info))
        emit debugMessage(
            QObject::tr("Controller %1: restarted while the link was lost, its positions are 0 and no axis is homed")
                .arg(objectName()),
            faultColour);
    // Dropped after the first record following a loss; otherwise each later record would be
    // compared with the old one and could repeat the restart message.
    beforeLoss.reset();
    settleOwedStops(info);
    readout->showRecord(info);
    jogSteps.statusArrived(info);
    feedCurves(info);
    // The axis flags follow the reported bits on every record. The interpolation flags below work
    // differently: they are set by the answers to Pause and Resume and are only cleared here, when
    // the record says that the motion has ended.
    xPaused = axisPaused(info.axis_status[AxisX]) ? 1 : 0;
    yPaused = axisPaused(info.axis_status[AxisY]) ? 1 : 0;
    zPaused = axisPaused(info.axis_status[AxisZ]) ? 1 : 0;
    if (motionEnded(info))
        line2Paused = line3Paused = arc2Paused = 0;
    // A view out of sight (its tab behind another) only keeps the record
    // and shows the latest when it comes back: laying out the texts of every
    // hidden tab five times a second would cost the thread more than all
    // the rest of a record.
    recordUnshown = !isVisible();
    if (!recordUnshown)
        showRecord(info);
    // The second argument tells a live controller from a lost one: 1 here, with the run and axis
    // states behind it, and 0 with everything else zero where the loss is reported.
    emit status(objectName(), 1, info.machine_run_status, info.axis_status[AxisX], info.axis_status[AxisY],
                info.axis_status[AxisZ]);
}

// Writes a record into the page's widgets. It is called with the record just received, or from
// showEvent() with the latest one kept while the view was hidden, so it must not change any state
// that depends on being run once per record.
void TQD2810View::showRecord(const machine_status &info)
{
    ui->leXRealPos->setText(numberText(info.real_pos[AxisX]));
    ui->leYRealPos->setText(numberText(info.real_pos[AxisY]));
    ui->leZRealPos->setText(numberText(info.real_pos[AxisZ]));
    ui->leXRealSpeed->setText(numberText(info.real_speed[AxisX]));
    ui->leYRealSpeed->setText(numberText(info.real_speed[AxisY]));
    ui->leZRealSpeed->setText(numberText(info.real_speed[AxisZ]));

    showPrograms(programNames(info));

    QCheckBox *const inputs[] = {ui->cbIn0, ui->cbIn1, ui->cbIn2, ui->cbIn3};
    for (int input = 0; input < 4; ++input)
        inputs[input]->setChecked(inputActive(info.input_status, input));

    QCheckBox *const positiveLimits[] = {ui->cbXLimitP, ui->cbYLimitP, ui->cbZLimitP};
    QCheckBox *const negativeLimits[] = {ui->cbXLimitN, ui->cbYLimitN, ui->cbZLimitN};
    // The axis number serves both as the index into the array and as the bit number in the limit
    // word, so the arrays have to stay in the order X, Y, Z.
    for (int axis = AxisX; axis <= AxisZ; ++axis)
        positiveLimits[axis]->setChecked(bitSet(info.limit_p_status, axis));
    for (int axis = AxisX; axis <= AxisZ; ++axis)
        negativeLimits[axis]->setChecked(bitSet(info.limit_n_status, axis));

    showPauseCaptions();
}

// Catches up on the one record that was skipped while hidden. With the link lost nothing is
// written, since the live fields then show the dash that marks them as stale and old numbers would
// hide it.
void TQD2810View::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (recordUnshown && lastReported && !linkLost)
        showRecord(*lastReported);
    recordUnshown = false;
}

// Sets all six captions from their flags. A flag of 1 means paused, so the button offers "Resume".
// The same flag decides which command a click sends, so caption and action agree.
void TQD2810View::showPauseCaptions()
{
    const std::pair<QPushButton *, int> buttons[] = {{ui->pbXPause, xPaused},         {ui->pbYPause, yPaused},
                                                     {ui->pbZPause, zPaused},         {ui->pb2LinePause, line2Paused},
                                                     {ui->pb3LinePause, line3Paused}, {ui->pb2ArcPause, arc2Paused}};
    for (const auto &button : buttons)
        button.first->setText(button.second ? QObject::tr("Resume") : QObject::tr("Pause"));
}

void TQD2810View::showPrograms(const QList<QByteArray> &names)
{
    // Rebuilt in place rather than cleared, so that the operator's selection
    // survives the refreshes while the list stays the same.
    QComboBox *list = ui->cbFileList;
    // Read before the list is touched: truncating or renaming rows can change what the current row
    // holds.
    const QByteArray chosen = chosenProgram();
    if (names.isEmpty()) {
        list->setMaxCount(0);
        list->clear();
        return;
    }
    // Lowering the maximum makes the combo box drop its surplus rows, and raising it makes room
    // for the loop below. The list goes from three programs to two, or from two to three, without
    // being emptied.
    list->setMaxCount(names.size());
    while (list->count() < names.size())
        list->addItem(QString());
    for (int i = 0; i < names.size(); ++i) {
        list->setItemText(i, visibletext::fromUtf8(names.at(i)));
        // The row keeps the program name as the raw bytes from the controller. The visible text is
        // a converted form, and Start and Delete must send back exactly the bytes that were
        // reported.
        list->setItemData(i, names.at(i));
    }
    // The selection follows the program chosen when the list shifts under
    // it; when that program is gone, nothing is chosen: Start and Del must
    // never fall on a program the operator did not pick.
    if (!chosen.isEmpty()) {
        // Example: "b" is chosen in a, b, c and "a" disappears. Row 1 now holds c, findData()
        // gives 0, and the selection moves to row 0. If "b" itself disappears, findData() gives
        // -1, which leaves nothing selected.
        const int at = list->findData(chosen);
        if (at != list->currentIndex())
            list->setCurrentIndex(at);
    }
}

QByteArray TQD2810View::chosenProgram() const
{
    return ui->cbFileList->currentData().toByteArray();
}

// ---------------------------------------------------------------- single-axis motion

bool TQD2810View::acceptField(QLineEdit *field, bool accepted)
{
    // Called for good fields as well as bad ones, so that a mark left by an earlier mistake goes
    // away once the value is right.
    fieldmarker::setInvalid(field, !accepted);
    if (!accepted)
        emit debugMessage(fieldmarker::message(fieldName(field), field->text()), red);
    return accepted;
}

// Reads several number fields in one go, marking and reporting each bad one. Returns true only if
// all were readable. The target of an unreadable field is left unwritten, and callers pass
// uninitialised floats, so they must not use any of the values after a false.
bool TQD2810View::readFields(std::initializer_list<std::pair<QLineEdit *, float *>> fields)
{
    bool all = true;
    for (const auto &field : fields) {
        const QString formDefault = field.first->property(formDefaultProperty).toString();
        // The parser gets the form's default along with the text and may ask for that default to
        // be put back into the field.
        const FieldReading reading = readField(field.first->text(), formDefault);
        if (reading.restoreDefault)
            field.first->setText(formDefault);
        if (reading.value)
            *field.second = *reading.value;
        // acceptField() stands on the left so that it runs for every field. With "all &&" in
        // front, the first bad field would cut the rest short: of two wrong values only one would
        // be marked.
        all = acceptField(field.first, reading.value.has_value()) && all;
    }
    return all;
}

// Every command of this view leaves through here. The return value is the ticket under which the
// answer will come back, or 0 if nothing was sent, in which case the handler is dropped and never
// runs. Callers that keep their own record of a command must check for 0 first.
quint64 TQD2810View::send(const LinkCommand &command, ResultHandler then)
{
    if (!controller)
        return 0;
    // A new move is refused while a stop is still owed. The owed stop is sent again until it is
    // settled, and it would otherwise cut off a move started after it. Commands that start no
    // motion still pass, stops among them.
    if (command.startsMotion() && owedStops.any()) {
        refuse(command.callName(), QObject::tr("the stop of %1 is not delivered yet").arg(owedStops.what()));
        return 0;
    }
    const quint64 ticket = controller->send(deviceId, command);
    // Filed after the send because the ticket is known only then. The answer cannot overtake this
    // line, since it is queued onto this same thread.
    awaiting.insert(ticket, std::move(then));
    return ticket;
}

// Receives the answers for this controller id, including those to commands this view did not send.
// Owed stops are therefore handled before the ticket is looked up. An answer with an unknown
// ticket ends there; for the view's own commands the handler runs last, after the generic failure
// line.
void TQD2810View::commandDone(int id, LinkCommand command, int result)
{
    // Any stop of this controller that failed is owed, whoever sent it
    // (this view, Stop All, the close question). A resend of an owed stop
    // owes nothing new: what it stops may have come to rest meanwhile.
    if (id == deviceId && command.isStop() && !command.owed && result != 0)
        oweStop(command, result);
    const auto waiting = awaiting.find(command.ticket);
    if (waiting == awaiting.end())
        return;
    // The handler is copied out and its entry removed before it is called. It may send a further
    // command, as the firmware update does when it asks for the version, and that insertion would
    // make the iterator invalid.
    const ResultHandler then = waiting.value();
    awaiting.erase(waiting);
    if (result != 0 && reportsOwnFailure(command.op))
        emit debugMessage(failureLine(objectName(), command.callName(), result), faultColour);
    if (then)
        then(command, result);
}

// Sends a file and keeps a busy entry for as long as the transfer lasts. The entry also holds back
// the silent-link check in refreshData(), so it has to go on failure as well as on success. The
// caller's handler runs after that and is called without a test, so it must not be empty.
void TQD2810View::sendDownload(const QString &path, int kind, ResultHandler then)
{
    // The library opens the file by its local name, so the path goes in the
    // file-name encoding (a folder with a Chinese name stays reachable).
    const QFileInfo file(path);
    const quint64 ticket = send(LinkCommand::download(QFile::encodeName(path), kind, file.size()),
                                [this, then](const LinkCommand &command, int result) {
                                    downloads.erase(std::remove_if(downloads.begin(), downloads.end(),
                                                                   [&command](const Download &download) {
                                                                       return download.ticket == command.ticket;
                                                                   }),
                                                    downloads.end());
                                    showDownloads();
                                    then(command, result);
                                });
    if (!ticket)
        return;
    // Added after the send, once the ticket is known; the handler that removes it comes in through
    // the event loop, and so later. A refused send returns above and leaves no entry.
    downloads.append({ticket, file.fileName(), file.size(), {}});
    downloads.last().since.start();
    showDownloads();
}

// Shows the row while the list holds an entry and describes only the first one, the oldest. When
// that finishes, the next moves up and is shown with its own elapsed time.
void TQD2810View::showDownloads()
{
    busyRow->setVisible(!downloads.isEmpty());
    if (!downloads.isEmpty()) {
        const Download &download = downloads.first();
        busyText->setText(downloadText(download.file, download.bytes, download.since.elapsed()));
    }
}

// Starts a move that lasts until the button or key is let go. The axis counts as held only if the
// command was really sent: after a bad field or a refusal there is nothing for a lost release to
// stop.
void TQD2810View::startJog(int axis, float distance)
{
    if (jogMove(axis, distance))
        jogHeld[axis] = true;
}

// The common part of held jogs and single steps: a relative move with the axis's typed speed,
// acceleration and deceleration. The sign of the distance gives the direction. Returns 0 when
// there is no controller, a field is unreadable or send() refuses.
quint64 TQD2810View::jogMove(int axis, float distance, ResultHandler then)
{
    if (!controller)
        return 0;
    const AxisWidgets w = axisWidgets(axis);
    float speed, acc, dec;
    if (!readFields({{w.targetSpeed, &speed}, {w.targetAcc, &acc}, {w.targetDec, &dec}}))
        return 0;
    return send(LinkCommand::jog(axis, distance, speed, acc, dec, RelativeMove), std::move(then));
}

// One function for the absolute and the relative button, which share the position field; only the
// mode differs. The axis is not marked as held, so the move goes on when the window loses the
// focus.
void TQD2810View::moveAxis(int axis, int mode)
{
    if (!controller)
        return;
    const AxisWidgets w = axisWidgets(axis);
    float position, speed, acc, dec;
    if (readFields({{w.targetPos, &position}, {w.targetSpeed, &speed}, {w.targetAcc, &acc}, {w.targetDec, &dec}}))
        send(LinkCommand::jog(axis, position, speed, acc, dec, mode));
}

void TQD2810View::homeAxis(int axis)
{
    if (!controller)
        return;
    const AxisWidgets w = axisWidgets(axis);
    float speed, acc, fall;
    bool ok = readFields({{w.homeSpeed, &speed}, {w.homeAcc, &acc}, {w.homeFall, &fall}});
    const QString dirDefault = w.homeDir->property(formDefaultProperty).toString();
    // A blank direction field gets its form default back before it is read, so the operator sees
    // the value that is used.
    if (w.homeDir->text().trimmed().isEmpty())
        w.homeDir->setText(dirDefault);
    const std::optional<int> direction = strictHomeDirection(w.homeDir->text(), dirDefault);
    // The direction is judged even when a number field was already wrong, so that all mistakes are
    // marked in one attempt.
    ok = acceptField(w.homeDir, direction.has_value()) && ok;
    if (ok)
        send(LinkCommand::home(axis, speed, acc, fall, *direction));
}

// The way every axis stop of this view goes out: buttons, releases, lost focus and the destructor.
// It does not ask whether the axis is moving. The stop passes send() even when others are owed.
void TQD2810View::stopAxis(int axis)
{
    if (!controller)
        return;
    // Cleared before the command goes, so that a focus loss or a hide event following at once
    // finds no held jog and sends no further stop.
    jogHeld[axis] = false;
    const LinkCommand stop = LinkCommand::stop(axis, StopMode);
    // With the link lost it cannot arrive now: owed at once, and sent all
    // the same in case the controller answers again meanwhile.
    if (linkLost)
        oweStop(stop, std::nullopt);
    send(stop);
}

// Records a stop that did not reach the controller, with its result code, or with no code when the
// link was already known to be lost. owe() returning false ends the call, which leaves the log,
// the link and the mark as they were.
void TQD2810View::oweStop(const LinkCommand &stop, std::optional<int> result)
{
    if (!controller || !owedStops.owe(stop))
        return;
    const QString why =
        result ? ResultCode::failure(stop.callName(), *result) : QObject::tr("the link is lost");
    emit debugMessage(QObject::tr("Controller %1: stop of %2 not delivered, %3")
                          .arg(objectName(), OwedStops::name(stop), why),
                      faultColour);
    // The link is handed the complete set each time, not just the change. settleOwedStops() does
    // the same, so the copy on the link follows this view's set.
    controller->setOwed(deviceId, owedStops.commands());
    showOwedStops();
}

// A stop is settled by what a status record shows, not by an answer to a resend. The log line
// names only the stops that this record settled; the mark stays up while others are still open.
void TQD2810View::settleOwedStops(const machine_status &info)
{
    if (!owedStops.any())
        return;
    const QStringList arrived = owedStops.settle(info);
    if (arrived.isEmpty())
        return;
    emit debugMessage(
        QObject::tr("Controller %1: stop of %2 arrived").arg(objectName(), arrived.join(QStringLiteral(", "))),
        linkColour);
    if (controller)
        controller->setOwed(deviceId, owedStops.commands());
    showOwedStops();
}

void TQD2810View::showOwedStops()
{
    stopOwedMark->setText(owedStops.any() ? QObject::tr("Stop not delivered: %1").arg(owedStops.what()) : QString());
    stopOwedMark->setVisible(owedStops.any());
}

void TQD2810View::refuse(const char *call, const QString &why)
{
    emit debugMessage(QObject::tr("Controller %1: %2 not sent, %3").arg(objectName(), QLatin1String(call), why),
                      faultColour);
}

// Ends every jog whose release may never come. It is called on loss of focus, on hiding, when the
// application becomes inactive and from the destructor, often several of these in a row; the held
// flags make the repeats harmless.
void TQD2810View::stopHeldJogs()
{
    // The keys are released first. A key jog let go this way stops its axis through
    // keyJogReleased(), which clears the flag, and the loop then deals with what is still marked.
    keyJog->releaseAll();
    for (int axis = AxisX; axis <= AxisZ; ++axis) {
        if (jogHeld[axis]) {
            TRACE() << "jog of axis" << axis << "stopped without release";
            stopAxis(axis);
        }
    }
}

void TQD2810View::axisPauseClicked(int axis, int paused)
{
    // The caption follows the reported paused bit; the click sends what it
    // reads and the next status shows the outcome.
    if (!controller)
        return;
    send(paused ? LinkCommand::resume(axis) : LinkCommand::pause(axis));
}

// The slots named on_..._... are tied to their buttons by setupUi() through these names. Renaming
// a widget in the form or a slot here breaks the connection without a compile error.
void TQD2810View::on_pbXF_pressed() { jogPressed(AxisX, +1); }
void TQD2810View::on_pbXR_pressed() { jogPressed(AxisX, -1); }
// Forward and reverse share one release handler because a stop names the axis and not a direction.
void TQD2810View::on_pbXF_released() { jogReleased(AxisX); }
void TQD2810View::on_pbXR_released() { jogReleased(AxisX); }
void TQD2810View::on_pbYF_pressed() { jogPressed(AxisY, +1); }
void TQD2810View::on_pbYR_pressed() { jogPressed(AxisY, -1); }
void TQD2810View::on_pbYF_released() { jogReleased(AxisY); }
void TQD2810View::on_pbYR_released() { jogReleased(AxisY); }
void TQD2810View::on_pbZF_pressed() { jogPressed(AxisZ, +1); }
void TQD2810View::on_pbZR_pressed() { jogPressed(AxisZ, -1); }
void TQD2810View::on_pbZF_released() { jogReleased(AxisZ); }
void TQD2810View::on_pbZR_released() { jogReleased(AxisZ); }

void TQD2810View::on_pbXStop_clicked() { stopAxis(AxisX); }
void TQD2810View::on_pbYStop_clicked() { stopAxis(AxisY); }
void TQD2810View::on_pbZStop_clicked() { stopAxis(AxisZ); }
void TQD2810View::on_pbXPause_clicked() { axisPauseClicked(AxisX, xPaused); }
void TQD2810View::on_pbYPause_clicked() { axisPauseClicked(AxisY, yPaused); }
void TQD2810View::on_pbZPause_clicked() { axisPauseClicked(AxisZ, zPaused); }

void TQD2810View::on_pbXAbsRun_clicked() { moveAxis(AxisX, AbsoluteMove); }
void TQD2810View::on_pbXRelRun_clicked() { moveAxis(AxisX, RelativeMove); }
void TQD2810View::on_pbXAbsRelStop_clicked() { stopAxis(AxisX); }
void TQD2810View::on_pbYAbsRun_clicked() { moveAxis(AxisY, AbsoluteMove); }
void TQD2810View::on_pbYRelRun_clicked() { moveAxis(AxisY, RelativeMove); }
void TQD2810View::on_pbYAbsRelStop_clicked() { stopAxis(AxisY); }
void TQD2810View::on_pbZAbsRun_clicked() { moveAxis(AxisZ, AbsoluteMove); }
void TQD2810View::on_pbZRelRun_clicked() { moveAxis(AxisZ, RelativeMove); }
void TQD2810View::on_pbZAbsRelStop_clicked() { stopAxis(AxisZ); }

void TQD2810View::on_pbXHomeStart_clicked() { homeAxis(AxisX); }
void TQD2810View::on_pbXHomeStop_clicked() { stopAxis(AxisX); }
void TQD2810View::on_pbYHomeStart_clicked() { homeAxis(AxisY); }
void TQD2810View::on_pbYHomeStop_clicked() { stopAxis(AxisY); }
void TQD2810View::on_pbZHomeStart_clicked() { homeAxis(AxisZ); }
void TQD2810View::on_pbZHomeStop_clicked() { stopAxis(AxisZ); }

// ---------------------------------------------------------------- operator's panel

void TQD2810View::initPanel()
{
    // Above the scroll area, under the link-lost mark: in view on every page.
    readout = new ReadoutStrip(this);
    // The place is found from the mark rather than by a fixed number. With the link mark at 0, the
    // owed mark at 1 and the scroll area at 2, the strip goes in at 1 and the busy row at 2, which
    // leaves the owed mark just above the scroll area.
    if (auto *outer = qobject_cast<QVBoxLayout *>(layout()))
        outer->insertWidget(outer->indexOf(linkLostMark) + 1, readout);
    // Under the strip: what the view is downloading, while it does.
    busyRow = new QWidget;
    busyRow->setObjectName(QStringLiteral("busyRow"));
    auto *busyLayout = new QHBoxLayout(busyRow);
    busyLayout->setContentsMargins(6, 2, 6, 2);
    auto *busyBar = new QProgressBar;
    busyBar->setObjectName(QStringLiteral("busyBar"));
    busyBar->setRange(0, 0); // the library tells nothing of its progress
    busyBar->setTextVisible(false);
    busyBar->setMaximumWidth(160);
    busyText = new QLabel;
    busyText->setObjectName(QStringLiteral("lbBusy"));
    busyLayout->addWidget(busyBar);
    busyLayout->addWidget(busyText, 1);
    busyRow->hide();
    if (auto *outer = qobject_cast<QVBoxLayout *>(layout()))
        outer->insertWidget(outer->indexOf(readout) + 1, busyRow);
    keyJog = new KeyJog(this);
    connect(readout->keyJogButton(), &QToolButton::toggled, this, &TQD2810View::setKeyJog);
    connect(keyJog, &KeyJog::pressed, this, &TQD2810View::keyJogPressed);
    connect(keyJog, &KeyJog::released, this, &TQD2810View::keyJogReleased);
}

// A press either takes one step or starts a held jog, depending on whether a step size is chosen.
// The choice is noted per axis at the press, so that changing the step size with the button down
// does not alter what its release does.
void TQD2810View::jogPressed(int axis, int direction)
{
    stepPressed[axis] = readout->jogStep().has_value();
    if (stepPressed[axis])
        stepAxis(axis, direction);
    else
        startJog(axis, direction * JogDistance);
}

// A step ends by itself, so stopping it on release would cut it short. Otherwise the stop is sent
// even if the start was refused or a focus loss has already stopped the axis.
void TQD2810View::jogReleased(int axis)
{
    if (!stepPressed[axis])
        stopAxis(axis);
}

// The keyboard counterpart of jogPressed(). Auto-repeat is useful for steps, where each repeat may
// ask for another one, but must not start a held jog again. An axis already held by a button is
// left alone.
void TQD2810View::keyJogPressed(int axis, int direction, bool repeat)
{
    if (linkLost)
        return;
    if (readout->jogStep())
        stepAxis(axis, direction);
    else if (!repeat && !jogHeld[axis])
        startJog(axis, direction * JogDistance);
}

// Stops only an axis that is held, so that letting go of a key after a step lets the step finish.
void TQD2810View::keyJogReleased(int axis)
{
    if (jogHeld[axis])
        stopAxis(axis);
}

// Sends one step if jogSteps allows it. That gate matters with auto-repeat, which asks for steps
// faster than an axis may finish them. With a step of 0.5 and direction -1 the relative distance
// sent is -0.5.
void TQD2810View::stepAxis(int axis, int direction)
{
    const std::optional<double> step = readout->jogStep();
    if (!step || !jogSteps.mayStep(axis))
        return;
    // The handler passes the ticket along so that the answer can be matched to the step it belongs
    // to. It runs only after sent() below has recorded that ticket, because answers are queued.
    const quint64 ticket = jogMove(axis, float(direction * *step), [this, axis](const LinkCommand &command, int result) {
        jogSteps.answered(axis, command.ticket, result == 0);
    });
    if (!ticket)
        return;
    // The start position is the one last reported, or none before the first record. jogSteps gets
    // it together with the distance.
    const std::optional<float> from =
        lastReported ? std::optional<float>(lastReported->real_pos[axis]) : std::nullopt;
    jogSteps.sent(axis, ticket, direction * *step, from);
}

void TQD2810View::setKeyJog(bool on)
{
    keyJog->setOn(on);
    // A click on the view's free space (the strip included) brings the keys
    // back to it from a text field.
    setFocusPolicy(on ? Qt::ClickFocus : Qt::NoFocus);
    // Switching the keys on by mouse can leave the focus in a widget they do not work from; the
    // view then takes it, so the keys act without a further click.
    if (on && !keyJog->jogsFrom(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- interpolated motion

void TQD2810View::on_pb2LineStart_2_clicked()
{
    // Tested before the controller, so the hint about the two axes appears even with no controller
    // attached.
    const auto mask = axisMask(ui->cbX2Line_2->isChecked(), ui->cbY2Line_2->isChecked(), ui->cbZ2Line_2->isChecked());
    if (!mask) {
        refuse("Line_2Axis", QObject::tr("tick two axes"));
        return;
    }
    float end1, end2, speed, acc, dec;
    // The controller test stands first and short-circuits: without a controller no field is read,
    // marked or reported.
    if (controller
        && readFields({{ui->leX2LineTargetPos_2, &end1}, {ui->leY2LineTargetPos_2, &end2},
                       {ui->le2LineTargetSpeed_2, &speed}, {ui->le2LineTargetAcc_2, &acc},
                       {ui->le2LineTargetDec_2, &dec}}))
        send(LinkCommand::line2(*mask, end1, end2, speed, acc, dec));
}

void TQD2810View::on_pb3LineStart_2_clicked()
{
    float x, y, z, speed, acc, dec;
    if (controller
        && readFields({{ui->leX3LineTargetPos_2, &x}, {ui->leY3LineTargetPos_2, &y}, {ui->leZ3LineTargetPos_2, &z},
                       {ui->le3LineTargetSpeed_2, &speed}, {ui->le3LineTargetAcc_2, &acc},
                       {ui->le3LineTargetDec_2, &dec}}))
        send(LinkCommand::line3(0, x, y, z, speed, acc, dec));
}

void TQD2810View::on_pb2ArcStart_2_clicked()
{
    const auto mask = axisMask(ui->cbX2Arc_2->isChecked(), ui->cbY2Arc_2->isChecked(), ui->cbZ2Arc_2->isChecked());
    if (!mask) {
        refuse("Arc_2Axis", QObject::tr("tick two axes"));
        return;
    }
    float end1, end2, centre1, centre2, radius, speed, acc, dec;
    if (controller
        && readFields({{ui->leX2ArcTargetPos_2, &end1}, {ui->leY2ArcTargetPos_2, &end2},
                       {ui->le2ArcTargetCenterX_2, &centre1}, {ui->le2ArcTargetCenterY_2, &centre2},
                       {ui->le2ArcTargetRadius_2, &radius}, {ui->le2ArcTargetSpeed_2, &speed},
                       {ui->le2ArcTargetAcc_2, &acc}, {ui->le2ArcTargetDec_2, &dec}}))
        send(LinkCommand::arc2(*mask, end1, end2, centre1, centre2, radius, speed, acc, dec,
                               arcDirection(ui->cb2ArcDir->isChecked())));
}

// An interpolated move is stopped through axis 0, whichever axes it uses.
void TQD2810View::on_pb2LineStop_2_clicked() { stopAxis(AxisX); }
void TQD2810View::on_pb3LineStop_2_clicked() { stopAxis(AxisX); }
void TQD2810View::on_pb2ArcStop_2_clicked() { stopAxis(AxisX); }

// Handles all three interpolation Pause buttons; the reference says which flag to read and update.
// It is captured by the answer handler and used after this function has returned, so it has to
// refer to a member of the view and never to a local.
void TQD2810View::interpolationPauseClicked(int &paused)
{
    // The caption changes only when the controller accepts; the end of the
    // move (a stop included) puts "Pause" back.
    if (!controller)
        return;
    send(paused ? LinkCommand::resume(InterpolationAxis) : LinkCommand::pause(InterpolationAxis),
         [this, &paused](const LinkCommand &command, int result) {
             // Example: the flag is 0, a click sends Pause, and result 0 sets it to 1, so the
             // caption becomes "Resume". The next click sends Resume and brings it back to 0. Any
             // other result leaves the flag, and with it the next command, unchanged.
             if (result == 0)
                 paused = command.op == LinkCommand::Pause ? 1 : 0;
             showPauseCaptions();
         });
}

void TQD2810View::on_pb2LinePause_clicked() { interpolationPauseClicked(line2Paused); }
void TQD2810View::on_pb3LinePause_clicked() { interpolationPauseClicked(line3Paused); }
void TQD2810View::on_pb2ArcPause_clicked() { interpolationPauseClicked(arc2Paused); }

// ---------------------------------------------------------------- outputs

void TQD2810View::setOutput(int output, bool on)
{
    // Takes the wanted state, not the level: outputLevel() translates it. The callers are clicked
    // slots, which setChecked() from code does not trigger, so only the operator's click sends a
    // command.
    send(LinkCommand::setOutput(output, outputLevel(on)));
}

void TQD2810View::on_cbOut0_clicked()
{
    if (ui->cbOut0->isChecked())
        TRACE() << "OUT0 on";
    else
        TRACE() << "OUT0 off";
    setOutput(0, ui->cbOut0->isChecked());
}

void TQD2810View::on_cbOut1_clicked() { setOutput(1, ui->cbOut1->isChecked()); }
void TQD2810View::on_cbOut2_clicked() { setOutput(2, ui->cbOut2->isChecked()); }
void TQD2810View::on_cbOut3_clicked() { setOutput(3, ui->cbOut3->isChecked()); }

// ---------------------------------------------------------------- programs

namespace {
// Program messages: results in black, failures and findings in red.
const QColor programResultColour(0, 0, 0, 255);
const QColor programFaultColour(255, 0, 0, 255);

// A question whose "Yes" lets the step go ahead; "No", the default, stops it.
bool answeredYes(QWidget *parent, const QString &title, const QString &text)
{
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}
} // namespace

// The folder where the file dialogs start when nothing better is known. It is shared by all views,
// and empty leaves the choice to the dialog or to the current folder.
QString TQD2810View::startFolder;

// The dialogs are held in function objects shared by all views, so another function can take the
// place of a modal dialog. A replacement has to keep the convention used here: an empty string
// means the operator cancelled.
std::function<QString(QWidget *, const QString &, const QString &)> TQD2810View::chooseSaveDirectory =
    [](QWidget *parent, const QString &caption, const QString &dir) {
        return QFileDialog::getExistingDirectory(parent, caption, dir, QFileDialog::ShowDirsOnly);
    };
std::function<QString(QWidget *, const QString &, const QString &)> TQD2810View::chooseOpenFile =
    [](QWidget *parent, const QString &caption, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, startFolder, filter);
    };
std::function<QMessageBox::StandardButton(QWidget *, const QString &)> TQD2810View::askSaveOnClose =
    [](QWidget *parent, const QString &programName) {
        return QMessageBox::question(parent, QObject::tr("Close Program"),
                                     QObject::tr("Program %1 Was Changed, Save It Before Closing?").arg(programName),
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                     QMessageBox::Save);
    };
std::function<bool(QWidget *, const QString &)> TQD2810View::askOverwritePartlyRead =
    [](QWidget *parent, const QString &filePath) {
        return answeredYes(parent, QObject::tr("Save Program"),
                           QObject::tr("Overwrite %1, which was not read completely?").arg(filePath));
    };
std::function<bool(QWidget *, const QString &)> TQD2810View::askReplaceFile =
    [](QWidget *parent, const QString &filePath) {
        return answeredYes(parent, QObject::tr("Save Program"),
                           QObject::tr("Replace %1, which is not this program's own file?").arg(filePath));
    };

std::function<TQD2810View::StaleScriptAnswer(QWidget *, const QString &)> TQD2810View::askStaleDownload =
    [](QWidget *parent, const QString &programName) {
        QMessageBox box(QMessageBox::Question, QObject::tr("Download Program"),
                        QObject::tr("Program %1 Was Changed Since Its Last Compile.").arg(programName),
                        QMessageBox::NoButton, parent);
        QPushButton *compile = box.addButton(QObject::tr("Compile and Download"), QMessageBox::AcceptRole);
        QPushButton *older = box.addButton(QObject::tr("Download the Older Compiled Program"), QMessageBox::AcceptRole);
        QPushButton *cancel = box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(compile);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == compile)
            return StaleScriptAnswer::CompileAndDownload;
        // Escape or closing the box counts as the cancel button, so anything other than the two
        // download buttons stops the download.
        return box.clickedButton() == older ? StaleScriptAnswer::DownloadOlder : StaleScriptAnswer::Cancel;
    };
std::function<bool(QWidget *, const QString &, const QString &)> TQD2810View::askDeleteStored =
    [](QWidget *parent, const QString &program, const QString &device) {
        return answeredYes(parent, QObject::tr("Delete Stored Program"),
                           QObject::tr("Delete program %1 from controller %2?").arg(program, device));
    };
std::function<bool(QWidget *, const QString &, const QString &)> TQD2810View::askFirmwareUpdate =
    [](QWidget *parent, const QString &imagePath, const QString &device) {
        return answeredYes(parent, QObject::tr("Update Firmware"),
                           QObject::tr("Load firmware image %1 into controller %2?").arg(imagePath, device));
    };

// Describes a program for messages that involve two of them, such as a refused save, where the
// names alone may be the same. It is static and finds tab and view from the table's parents, since
// the owner of a file may sit in another view.
QString TQD2810View::programPlace(const MyTableWidget *program)
{
    QWidget *page = program->parentWidget();
    const QTabWidget *tabs = nullptr;
    const TQD2810View *view = nullptr;
    // The first tab widget met on the way up is the one that holds the program pages. The search
    // goes on past it to the view, so any outer tab widget must not replace it.
    for (QWidget *up = page ? page->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (!tabs)
            tabs = qobject_cast<const QTabWidget *>(up);
        if ((view = qobject_cast<const TQD2810View *>(up)))
            break;
    }
    // Tabs are counted from 1 for the reader: the third tab has index 2 and is called 3. A 0 means
    // that the program sits in no tab.
    const int tab = tabs ? tabs->indexOf(page) + 1 : 0;
    const QString name = program->programName();
    if (view && !view->objectName().isEmpty())
        return QObject::tr("Program %1 (Tab %2 Of %3)").arg(name).arg(tab).arg(view->objectName());
    return QObject::tr("Program %1 (Tab %2)").arg(name).arg(tab);
}

void TQD2810View::applyProgramKeys()
{
    // NewLine and DelLine have keys, named in their tool tips; so have Save
    // and Save As, whose keys belong to the whole view.
    ui->pbNewLine->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    ui->pbDelLine->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    const auto keyText = [](const QKeySequence &keys) { return keys.toString(QKeySequence::NativeText); };
    ui->pbNewLine->setToolTip(
        QObject::tr("Insert A Row Below The Current Row (%1)").arg(keyText(ui->pbNewLine->shortcut())));
    ui->pbDelLine->setToolTip(QObject::tr("Delete The Current Row (%1)").arg(keyText(ui->pbDelLine->shortcut())));
    ui->pbSaveFile->setToolTip(QObject::tr("Save The Program To Its Own File; A Program Never Saved Asks For A "
                                           "Folder (%1)")
                                   .arg(keyText(saveShortcut->key())));
    ui->pbSaveFileAs->setToolTip(
        QObject::tr("Save The Program Into A Folder Of Your Choice (%1)").arg(keyText(saveAsShortcut->key())));
    ui->pbCloseFile->setToolTip(QObject::tr("Delete The Chosen Stored Program From The Controller"));
}

// Open cell editors are committed first, so that text still being typed counts as a change.
// Calling this therefore ends editing in every program tab.
QList<MyTableWidget *> TQD2810View::changedPrograms()
{
    QList<MyTableWidget *> changed;
    for (int i = 0; i < ui->programTab->count(); ++i) {
        auto *program = ui->programTab->widget(i)->findChild<MyTableWidget *>();
        if (!program)
            continue;
        program->commitOpenEditor();
        if (program->isModified())
            changed.append(program);
    }
    return changed;
}

MyTableWidget *TQD2810View::currentProgram() const
{
    const int index = ui->programTab->currentIndex();
    QWidget *page = index < 0 ? nullptr : ui->programTab->widget(index);
    return page ? page->findChild<MyTableWidget *>() : nullptr;
}

// Builds the page for a program. The layout makes the table a direct child of the page, and
// showProgramTitle(), programPlace() and showProgramRow() rely on that when they take the table's
// parent as its tab.
MyTableWidget *TQD2810View::addProgramTab(const QString &name)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *table = new MyTableWidget(name);
    layout->addWidget(table);
    connect(table, &MyTableWidget::itemInfo, this, &TQD2810View::tableWidgetItemDoubleClick);
    connect(table, &MyTableWidget::editMessage, this, &TQD2810View::debugMessage);
    connect(table, &MyTableWidget::rowsChanged, this, [this, table] { showProgramTitle(table); });
    ui->programTab->addTab(page, QString());
    // Only possible once the page has been added: the title is set by tab index, which does not
    // exist before. The tab is therefore added with an empty text.
    showProgramTitle(table);
    ui->programTab->setTabsClosable(true);
    // The new program is the one in front: NewLine and the other buttons
    // act on it.
    ui->programTab->setCurrentWidget(page);
    return table;
}

// Writes the tab's title and tool tip afresh from the table's state. It runs on each rowsChanged
// signal, so an edit that makes the script stale shows at once.
void TQD2810View::showProgramTitle(MyTableWidget *program)
{
    const int tab = ui->programTab->indexOf(program->parentWidget());
    if (tab < 0)
        return;
    // The title shows the name as it is ('&' would mark a shortcut); the
    // name itself lives in the table.
    QString title = program->programName().replace(QLatin1Char('&'), QLatin1String("&&"));
    const bool stale = program->scriptIsStale();
    if (stale)
        title = QObject::tr("%1 (changed since compile)").arg(title);
    ui->programTab->setTabText(tab, title);
    ui->programTab->setTabToolTip(
        tab, stale ? QObject::tr("Changed since its last compile: Download asks whether to compile it first")
                   : QString());
}

void TQD2810View::on_pbNewFile_clicked() { newFileDialog->show(); }

// The name becomes part of a file path later, when the program is saved, so a faulty one is
// refused here before any tab exists. An empty name is ignored without a message.
void TQD2810View::createNewFile(QString file)
{
    TRACE() << file;
    if (file.isEmpty())
        return;
    const QString fault = ProgramFile::nameFault(file);
    if (!fault.isEmpty()) {
        emit debugMessage(fault, programFaultColour);
        return;
    }
    addProgramTab(file);
}

void TQD2810View::removeFileTab(int index)
{
    TRACE() << index;
    // A guarded pointer, because the save question runs an event loop in which the page itself can
    // be deleted. It is tested once before the question and once after it.
    const QPointer<QWidget> page = ui->programTab->widget(index);
    if (!page || !mayCloseProgram(page->findChild<MyTableWidget *>()) || !page)
        return;
    // The question may have let other tabs open or close meanwhile: the
    // page is looked up again rather than trusting its old index.
    ui->programTab->removeTab(ui->programTab->indexOf(page));
    // Removing a tab does not delete its page, so that is done here. The table goes with the page,
    // and with it the connections made to it.
    delete page;
}

// Tells whether a tab may be closed, asking only if there are unsaved changes. Choosing Save
// allows it only if the file was really written: a cancelled folder choice or a failed save keeps
// the tab open. A page without a table may be closed.
bool TQD2810View::mayCloseProgram(MyTableWidget *program)
{
    if (!program || !program->isModified())
        return true;
    switch (askSaveOnClose(this, program->programName())) {
    case QMessageBox::Discard:
        return true;
    case QMessageBox::Save:
        return saveToOwnFile(program);
    default:
        return false;
    }
}

void TQD2810View::on_pbNewLine_clicked()
{
    if (MyTableWidget *program = currentProgram()) {
        const int row = program->currentRow();
        TRACE() << row;
        // The new row goes below the current one: with row 2 current it becomes row 3. With no
        // current row, -1, it is added at the end.
        program->insertEmptyRow(row < 0 ? program->rowCount() : row + 1);
    }
}

void TQD2810View::on_pbDelLine_clicked()
{
    if (MyTableWidget *program = currentProgram())
        program->removeProgramRow(program->currentRow());
}

// Checks only that a row is selected. The target is passed on unchecked, so moving row 0 up asks
// for row -1 and moving the last row down asks for rowCount(); the limits are left to
// moveProgramRow().
void TQD2810View::moveCurrentRow(int step)
{
    if (MyTableWidget *program = currentProgram(); program && program->currentRow() >= 0)
        program->moveProgramRow(program->currentRow(), program->currentRow() + step);
}

void TQD2810View::on_pbUpLine_clicked() { moveCurrentRow(-1); }
void TQD2810View::on_pbDownLine_clicked() { moveCurrentRow(+1); }

void TQD2810View::tableWidgetItemDoubleClick(QTableWidgetItem *item, QPoint p)
{
    TRACE();
    if (ui->programTab->currentIndex() < 0)
        return;
    const MyTableWidget *program = currentProgram();
    // The rectangle gives the choice list the size of a cell: p is the place reported by the
    // table, and width and height are those of the first column and row. Only cells in column 0
    // open the list.
    const QRect rect = program ? QRect(p, QSize(program->columnWidth(0), program->rowHeight(0))) : QRect();
    auto *cell = dynamic_cast<MyTableWidgetItem *>(item);
    if (!cell)
        return;
    TRACE() << cell->columnIndex();
    if (cell->columnIndex() == 0)
        cell->showCombbox(rect);
}

void TQD2810View::on_pbSaveFile_clicked() { saveCurrentProgram(); }
void TQD2810View::on_pbSaveFileAs_clicked() { saveCurrentProgramAs(); }

bool TQD2810View::saveCurrentProgram()
{
    MyTableWidget *program = currentProgram();
    return program && saveToOwnFile(program);
}

bool TQD2810View::saveCurrentProgramAs()
{
    MyTableWidget *program = currentProgram();
    if (!program)
        return false;
    const QString dir = askSaveDirectory(program);
    return !dir.isEmpty() && saveProgram(program, dir);
}

// Plain Save. A program without a directory has never been saved, so only then is a folder asked
// for; a cancelled dialog returns an empty one and counts as not saved.
bool TQD2810View::saveToOwnFile(MyTableWidget *program)
{
    const QString dir = program->directory().isEmpty() ? askSaveDirectory(program) : program->directory();
    return !dir.isEmpty() && saveProgram(program, dir);
}

// The dialog starts in the program's own folder, else in the shared start folder, else in the
// current directory.
QString TQD2810View::askSaveDirectory(const MyTableWidget *program)
{
    QString start = program->directory();
    if (start.isEmpty())
        start = startFolder.isEmpty() ? QStringLiteral("./") : startFolder;
    const QString dir = chooseSaveDirectory(nullptr, QObject::tr("Choose Save Dir"), start);
    TRACE() << dir;
    return dir;
}

void TQD2810View::saveCurrentFile(QString path)
{
    if (MyTableWidget *program = currentProgram())
        saveProgram(program, path);
}

// Decides whether a path may be written. A file that belongs to another open program is refused
// outright, with no question, since saving over it would leave that tab describing a file that is
// no longer its own. The other risky cases are put to the operator.
bool TQD2810View::maySaveAs(MyTableWidget *program, const QString &filePath)
{
    if (const MyTableWidget *owner = MyTableWidget::ownerOf(filePath, program)) {
        emit debugMessage(QObject::tr("Save Refused, File Path：%1 Is The File Of %2, Not Of %3")
                              .arg(filePath, programPlace(owner), programPlace(program)),
                          programFaultColour);
        return false;
    }
    // The program's own file is overwritten without asking unless it was only partly read, because
    // then the rows that were not understood would be lost. Any other path is free if nothing
    // exists there; an existing file needs a yes.
    const bool ownFile = ProgramFile::samePath(filePath, program->programFile());
    const bool agreed = ownFile ? !program->partlyRead() || askOverwritePartlyRead(this, filePath)
                                : !QFileInfo::exists(filePath) || askReplaceFile(this, filePath);
    if (!agreed)
        emit debugMessage(QObject::tr("Save Cancelled, File Path：%1").arg(filePath), programResultColour);
    return agreed;
}

// Does the writing for every kind of save. The open editor is committed first, or the cell being
// typed in would be missing from the file. On refusal or failure the program keeps its directory
// and its modified mark, so a second attempt starts from the same state.
bool TQD2810View::saveProgram(MyTableWidget *program, const QString &dir)
{
    program->commitOpenEditor();
    const QString filePath = ProgramFile::path(dir, program->programName());
    if (!maySaveAs(program, filePath))
        return false;
    QString error;
    if (!ProgramFile::save(filePath, program->rows(), &error)) {
        emit debugMessage(QObject::tr("Save Fail, File Path：%1, %2").arg(filePath, error), programFaultColour);
        return false;
    }
    // Only after a successful write does the program take over the new place, so after Save As the
    // next plain Save goes to the new folder. The written mark also tells compileProgram() that
    // the program file exists.
    program->setDirectory(dir);
    program->setWritten(1);
    program->setPartlyRead(false);
    program->setModified(false);
    emit debugMessage(QObject::tr("Save Success, File Path：%1").arg(filePath), programResultColour);
    emit programFileUsed(filePath);
    return true;
}

void TQD2810View::on_pbOpenFile_clicked()
{
    const QString path = chooseOpenFile(this, QObject::tr("Open Program"), QObject::tr("Program(*.tqd)"));
    if (!path.isEmpty())
        openProgram(path);
}

// Splits the path by hand and opens the program in a new tab. For "/home/p/ab.tqd" the last slash
// is at 7, the name becomes "ab" and the folder "/home/p". A file in the root keeps "/" as its
// folder, and a bare file name gives an empty one, which later counts as never saved.
bool TQD2810View::openProgram(const QString &filePath)
{
    const int slash = filePath.lastIndexOf(QLatin1Char('/'));
    const QString fileName = filePath.mid(slash + 1);
    // The extension is the last four characters; a shorter name has none.
    const QString name = fileName.size() > 4 ? fileName.left(fileName.size() - 4) : fileName;
    const QString dir = slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : filePath.left(slash);
    TRACE() << name;
    TRACE() << dir;

    ProgramFile::ReadResult file;
    QString error;
    // Loaded before the tab is made, so that a file that cannot be read leaves no empty tab
    // behind.
    if (!ProgramFile::load(filePath, &file, &error)) {
        TRACE() << "open file fail";
        emit debugMessage(QObject::tr("Open File Fail, File Path：%1, %2").arg(filePath, error), programFaultColour);
        return false;
    }
    MyTableWidget *program = addProgramTab(name);
    program->setDirectory(dir);
    program->setRows(file.rows);
    // Remembered so that a later save over this file asks first; the notes printed below tell the
    // operator what was left out.
    program->setPartlyRead(!file.complete());
    emit debugMessage(QObject::tr("Open File Success"), programResultColour);
    for (const QString &note : file.notes(filePath))
        emit debugMessage(note, programFaultColour);
    emit programFileUsed(filePath);
    return true;
}

// ---------------------------------------------------------------- compiling, downloading and running programs

namespace {
const QColor runResultColour(0, 0, 0, 255);
const QColor runFaultColour(255, 0, 0, 255);
} // namespace

void TQD2810View::on_pbTranslateFile_clicked()
{
    if (MyTableWidget *program = currentProgram())
        compileProgram(program);
}

// Writes the controller script for a program and returns whether it now matches the table. What is
// compiled are the rows in the table, not the saved file. Each check that fails reports and
// returns before the script is touched, so an earlier script stays as it was.
bool TQD2810View::compileProgram(MyTableWidget *program)
{
    if (program->directory().isEmpty()) {
        emit debugMessage(QObject::tr("File Not Save, Save And Compile"), runResultColour);
        return false;
    }
    program->commitOpenEditor();
    // Opened and not yet written: the program file goes beside its script first.
    if (!program->written() && !saveProgram(program, program->directory()))
        return false;
    const QString path = ProgramCompiler::scriptPath(program->directory(), program->programName());
    TRACE_FOR("on_pbTranslateFile_clicked") << path;
    // The controller stores a script under its file name: another program's
    // script of the same name must not be written over, or its Download
    // would send this one.
    if (const MyTableWidget *owner = MyTableWidget::ownerOf(path, program)) {
        emit debugMessage(QObject::tr("Compile Refused, File Path：%1 Is The Script Of %2, Not Of %3")
                              .arg(path, programPlace(owner), programPlace(program)),
                          runFaultColour);
        return false;
    }
    // One snapshot serves the warnings, the compiler and the stale check, so all three judge the
    // same rows.
    const ProgramRows rows = program->rows();
    reportCompileWarnings(rows);
    QString error;
    if (!ProgramCompiler::compileToFile(rows, path, &error)) {
        emit debugMessage(QObject::tr("Compile Fail, File Path：%1, %2").arg(path, error), runFaultColour);
        return false;
    }
    program->setWritten(1);
    // Stores the rows together with the path. The later stale check can then compare the table
    // with exactly what went into the script.
    program->setScriptFile(path, rows);
    emit debugMessage(QObject::tr("Compile Success, Please Download"), runResultColour);
    return true;
}

void TQD2810View::on_pbDownloadFile_clicked()
{
    if (ui->programTab->currentIndex() < 0) {
        emit debugMessage(QObject::tr("No File Choose, Can't Download"), runResultColour);
        return;
    }
    MyTableWidget *program = currentProgram();
    if (!program)
        return;
    // Only a script this program compiled: whatever else lies beside its
    // file under its name may be another program's.
    if (program->scriptFile().isEmpty()) {
        emit debugMessage(QObject::tr("File Didn't Compile, Can't Download"), runResultColour);
        return;
    }
    // The controller is tested first, so nobody is asked about a stale script that could not be
    // sent anyway.
    if (!controller || !scriptMayGo(program))
        return;
    // The script path is read after scriptMayGo(), which may have compiled the program again. The
    // handler captures only the view and not the program, whose tab can be closed while the
    // transfer runs.
    sendDownload(program->scriptFile(), TQD_FILE_PROGRAM, [this](const LinkCommand &, int rc) {
        emit debugMessage(rc ? QObject::tr("Download Fail, Err Code：%1").arg(rc) : QObject::tr("Download Success"),
                          runResultColour);
    });
}

// Makes sure the operator knows which version is about to be sent. An edit still open in a cell is
// committed first so that it counts. False means cancelled or not compilable; in the second case
// compileProgram() has already given the reason.
bool TQD2810View::scriptMayGo(MyTableWidget *program)
{
    program->commitOpenEditor();
    if (!program->scriptIsStale())
        return true;
    switch (askStaleDownload(this, program->programName())) {
    case StaleScriptAnswer::CompileAndDownload:
        return compileProgram(program);
    case StaleScriptAnswer::DownloadOlder:
        return true;
    case StaleScriptAnswer::Cancel:
        break;
    }
    emit debugMessage(QObject::tr("Download Cancelled: Program %1 Changed Since Its Last Compile")
                          .arg(program->programName()),
                      runResultColour);
    return false;
}

void TQD2810View::on_pbStartAutoRun_clicked()
{
    // The stored bytes are sent rather than the text shown in the list. With nothing selected they
    // are empty, and nothing is started.
    const QByteArray name = chosenProgram();
    if (name.isEmpty() || !controller)
        return;
    send(LinkCommand::startProgram(name), [this](const LinkCommand &, int rc) {
        if (rc)
            emit debugMessage(QObject::tr("Start Fail, Err Code：%1").arg(rc), runFaultColour);
    });
}

void TQD2810View::on_pbStopAutoRun_clicked()
{
    if (!controller)
        return;
    // A stop that does not arrive is owed (commandDone): the mark and the
    // print dock say so until the program is reported at rest.
    const LinkCommand stop = LinkCommand::stopProgram();
    if (linkLost)
        oweStop(stop, std::nullopt);
    send(stop);
}

void TQD2810View::on_pbCloseFile_clicked()
{
    // Name and shown text are both taken before the question. Status records can change the list
    // while the box is open, and the program deleted must be the one that was named in it.
    const QByteArray name = chosenProgram();
    if (name.isEmpty() || !controller)
        return;
    const QString shown = ui->cbFileList->currentText();
    if (!askDeleteStored(this, shown, objectName())) {
        emit debugMessage(QObject::tr("Delete Cancelled: %1 Stays On %2").arg(shown, objectName()), runResultColour);
        return;
    }
    send(LinkCommand::deleteProgram(name), [this](const LinkCommand &, int rc) {
        if (rc)
            emit debugMessage(QObject::tr("Delete Fail, Err Code：%1").arg(rc), runFaultColour);
    });
}

// ---- dry run

namespace {
// Compile warnings: the compile goes on, the operator should look.
const QColor compileWarningColour(255, 140, 0);
} // namespace

void TQD2810View::reportCompileWarnings(const ProgramRows &rows)
{
    for (const QString &line : CompileWarnings::summary(rows))
        emit debugMessage(line, compileWarningColour);
}

// Collects the state a dry run begins with and describes its source in the note, so the operator
// can judge the result. Positions and inputs come from the last record, which is kept through a
// link loss and may then be old; without one the defaults of DryRunStart stand.
DryRunStart TQD2810View::dryRunStart(QString *note) const
{
    DryRunStart start;
    QString from;
    if (controller && lastReported) {
        start = DryRunStart::fromStatus(*lastReported);
        from = QObject::tr("the controller's last reported positions and inputs");
    } else {
        from = controller ? QObject::tr("zero, no input active (the controller has not reported yet)")
                          : QObject::tr("zero, no input active (no controller attached)");
    }
    // The set last read by Upload or written by Download; the model's factory
    // set when the page has none.
    QString para = QObject::tr("factory parameter set (soft limits -1000 to 1000)");
    // Independent of the positions: a controller can have reported its status while its parameters
    // were never read, and then the note names both sources.
    if (controller && paraFromController) {
        start.para = *paraFromController;
        para = QObject::tr("the controller's parameter set as last read or written");
    }
    *note = QObject::tr("%1, %2").arg(from, para);
    return start;
}

// Compiles the table in memory and opens a window on the result. No file is written, so a program
// that was never saved can be tried as well. Returns null when no program is open.
DryRunWindow *TQD2810View::startDryRun()
{
    MyTableWidget *program = currentProgram();
    if (!program)
        return nullptr;
    const ProgramRows rows = program->rows();
    reportCompileWarnings(rows);
    QString note;
    const DryRunStart start = dryRunStart(&note);
    auto *window = new DryRunWindow(program->programName(), ProgramCompiler::compile(rows), start, note, this,
                                    dryRunTimeLimit);
    // The table may be closed before the window: the connection ends with it.
    connect(window, &DryRunWindow::rowChosen, program, [this, program](int row) { showProgramRow(program, row); });
    window->show();
    return window;
}

// Brings a row chosen in the dry run window to the front in the editor. The outer page and the
// program tab are switched first, so that the table is visible when it scrolls and takes the
// focus.
void TQD2810View::showProgramRow(MyTableWidget *program, int row)
{
    const int tab = ui->programTab->indexOf(program->parentWidget());
    // The table can have been edited since the dry run was compiled, so a row from that window may
    // no longer exist.
    if (tab < 0 || row < 0 || row >= program->rowCount())
        return;
    ui->tw->setCurrentWidget(ui->autoTab);
    ui->programTab->setCurrentIndex(tab);
    program->setCurrentCell(row, 0);
    program->scrollToItem(program->item(row, 0));
    window()->activateWindow();
    program->setFocus();
}

void TQD2810View::on_pbDryRun_clicked()
{
    startDryRun();
}

// ---------------------------------------------------------------- parameters and versions

std::array<QLineEdit *, paravalues::FieldCount> TQD2810View::paraFields() const
{
    // The order is the index order of paravalues::Field. paraTexts(), showPara() and acceptPara()
    // all pair fields and values by this index, so swapping two entries here would send one
    // parameter as another without any error.
    return {ui->leId,    ui->le232Bound,  ui->le485Bound,      ui->leIp,            ui->lePort,
            ui->leXLead, ui->leXDiv,      ui->leXHometime,     ui->leXSoftLimitMax, ui->leXSoftLimitMin,
            ui->leYLead, ui->leYDiv,      ui->leYHometime,     ui->leYSoftLimitMax, ui->leYSoftLimitMin,
            ui->leZLead, ui->leZDiv,      ui->leZHometime,     ui->leZSoftLimitMax, ui->leZSoftLimitMin};
}

paravalues::Texts TQD2810View::paraTexts() const
{
    paravalues::Texts texts;
    const auto fields = paraFields();
    for (int i = 0; i < paravalues::FieldCount; ++i)
        texts[i] = fields[i]->text();
    return texts;
}

// Replaces the whole page with the given set. The error marks are cleared too, since they belonged
// to the texts that were overwritten.
void TQD2810View::showPara(const device_para &para)
{
    const paravalues::Texts texts = paravalues::texts(para);
    const auto fields = paraFields();
    for (int i = 0; i < paravalues::FieldCount; ++i) {
        fields[i]->setText(texts[i]);
        fieldmarker::setInvalid(fields[i], false);
    }
}

bool TQD2810View::acceptPara(const paravalues::Conversion &page)
{
    const auto fields = paraFields();
    // Every field is set one way or the other, which removes marks from an earlier attempt. The
    // address is judged by its own problem value and not by the list of invalid fields.
    for (int i = 0; i < paravalues::FieldCount; ++i)
        fieldmarker::setInvalid(fields[i], i == paravalues::Ip ? page.ip != paravalues::IpProblem::None
                                                               : page.invalid.contains(paravalues::Field(i)));
    for (const paravalues::Field field : page.invalid)
        emit debugMessage(fieldmarker::message(paraFieldLabel(fields[field]), fields[field]->text()), Qt::red);
    if (page.ip != paravalues::IpProblem::None)
        emit debugMessage(QObject::tr("Controller: %1 Para Error, Can't Download").arg(deviceId), Qt::black);
    return page.ok();
}

// The axis groups repeat their labels, so their fields are named with the
// group's title in front ("XPara Lead").
QString TQD2810View::paraFieldLabel(const QLineEdit *field) const
{
    const QString label = fieldmarker::fieldLabel(field);
    for (const QGroupBox *axisGroup : {ui->gbXPara, ui->gbYPara, ui->gbZPara})
        if (axisGroup->isAncestorOf(field))
            return axisGroup->title() + QLatin1Char(' ') + label;
    return label;
}

void TQD2810View::on_pbUploadPara_clicked()
{
    if (!controller)
        return;
    // What the operator types while the set is on its way would be
    // overwritten: the page takes no typing until it comes.
    const auto fields = paraFields();
    for (QLineEdit *field : fields)
        field->setReadOnly(true);
    // The handler takes its own copy of the array of field pointers, because it runs after this
    // function has returned.
    send(LinkCommand::getPara(), [this, fields](const LinkCommand &command, int result) {
        // Typing is allowed again before the result is looked at; otherwise a failed read would
        // leave the page locked.
        for (QLineEdit *field : fields)
            field->setReadOnly(false);
        if (result != 0) {
            emit debugMessage(QObject::tr("Controller: %1 Para Read Fail").arg(deviceId), Qt::black);
            return;
        }
        paraFromController = command.para;
        showPara(command.para);
        emit debugMessage(QObject::tr("Controller: %1 Para Read Success").arg(deviceId), Qt::black);
    });
}

void TQD2810View::on_pbDownloadPara_clicked()
{
    const paravalues::Conversion page = paravalues::record(paraTexts());
    // Answered with or without a controller.
    if (page.ip == paravalues::IpProblem::Empty) {
        TRACE() << "IP is empty";
        fieldmarker::setInvalid(ui->leIp, true);
        emit debugMessage(QObject::tr("Controller: %1 Para Error, Can't Download").arg(deviceId), Qt::black);
        return;
    }
    if (!controller || !acceptPara(page))
        return;
    // The page is sent as a complete set, so one bad field holds back all of them: acceptPara()
    // has to approve the whole page first.
    send(LinkCommand::setPara(page.para), [this](const LinkCommand &command, int result) {
        // A refused set leaves the controller on its old values: say so.
        if (result != 0) {
            emit debugMessage(QObject::tr("Controller: %1 Para Set Fail, Err Code：%2").arg(deviceId).arg(result),
                              Qt::red);
            return;
        }
        // The set is remembered only after the controller has accepted it. Reset and the dry run
        // use this copy as what the controller holds, so a refused one must not get in.
        paraFromController = command.para;
        emit debugMessage(QObject::tr("Controller: %1 Para Set Success").arg(deviceId), Qt::black);
    });
}

// Puts back the set last read or written, from memory and without asking the controller. Before
// the first successful read or write there is none, and the page stays as it is.
void TQD2810View::on_pbResetPara_clicked()
{
    if (paraFromController)
        showPara(*paraFromController);
}

// Fills the three version fields from one answer. A failure leaves the old texts standing and
// prints nothing, and without a controller send() does not send the request.
void TQD2810View::getVersionInfo()
{
    send(LinkCommand::getVersion(), [this](const LinkCommand &command, int result) {
        if (result != 0)
            return;
        const paravalues::VersionTexts texts = paravalues::versionTexts(command.version);
        ui->leControllerVersion->setText(texts.firmware);
        ui->leControllerProductNum->setText(texts.serial);
        ui->leLibVersion->setText(texts.library);
    });
}

void TQD2810View::on_pbGetVersionText_clicked() { getVersionInfo(); }

std::function<QString(QWidget *, const QString &, const QString &)> TQD2810View::firmwareFileDialog =
    [](QWidget *parent, const QString &caption, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };

void TQD2810View::on_pbUpdate_clicked()
{
    const QString path = firmwareFileDialog(this, QObject::tr("Open Device Firm"), QObject::tr("Firm(*.bin)"));
    if (path.isEmpty())
        return;
    TRACE() << path;
    if (!controller)
        return;
    if (!askFirmwareUpdate(this, path, objectName())) {
        emit debugMessage(QObject::tr("Controller: %1 Update Cancelled").arg(deviceId), Qt::black);
        return;
    }
    emit debugMessage(QObject::tr("Controller: %1 Start Download File").arg(deviceId), Qt::black);
    // Uses the same path as a program download and differs only in the file kind, so the busy row
    // and the pause in the silent-link check apply here too.
    sendDownload(path, TQD_FILE_FIRMWARE, [this](const LinkCommand &, int result) { showUpdateResult(result); });
}

// Called with the answer to the firmware transfer, where 0 means success. The version is read
// again only then.
void TQD2810View::showUpdateResult(int result)
{
    if (result != 0) {
        emit debugMessage(QObject::tr("Controller: %1 Update Fail, Err Code：%2").arg(deviceId).arg(result), Qt::red);
        return;
    }
    emit debugMessage(QObject::tr("Controller: %1 Update Success").arg(deviceId), Qt::black);
    // The About page shows the firmware the controller runs now.
    getVersionInfo();
}
