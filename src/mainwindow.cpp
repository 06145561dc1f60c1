#include "mainwindow.h"

#include "centerwidget.h"
#include "closequestion.h"
#include "debugmessage.h"
#include "devicelistdock.h"
#include "languagecatalogue.h"
#include "statusview.h"
#include "tqd2810.h"
#include "trace.h"
#include "tqd2810view.h"
#include "ui_mainwindow.h"
#include "visibletext.h"
#include "workbenchsettings.h"

#include <QCloseEvent>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QStringList>
#include <QTabWidget>
#include <QTextCodec>
#include <QThread>
#include <QTranslator>
#include <QTreeWidgetItem>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {
const QString controllerTree = QStringLiteral("Controller");
const QString deviceModel = QStringLiteral("TQD2810");
const QColor black(0, 0, 0, 255);
const QColor red(255, 0, 0, 255);

QString deviceLabel(int id)
{
    return CenterWidget::deviceLabel(deviceModel, id);
}
} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    // The language chosen last is active from the start (English the first
    // time), with its catalogue installed, so the language entry names the
    // other language from the first.
    settings = new WorkbenchSettings;
    const bool chinese = settings->language() == WorkbenchSettings::Language::Chinese;
    if (!installCatalogue(chinese) && chinese)
        installCatalogue(false);
    ui->setupUi(this);
    setWindowTitle(QObject::tr("Harwick VelMor-Controller"));
    setWindowIcon(QIcon(QStringLiteral(":/icon/velmor_icon.png")));
    if (QTextCodec *utf8 = QTextCodec::codecForName("UTF-8"))
        QTextCodec::setCodecForLocale(utf8);

    createObjects();
    connectSignals();
    setDockNestingEnabled(true);
    auto *centralLayout = new QGridLayout(ui->centralWidget);
    createDocks();

    tabWidget = centerWidget->getTabWidget();
    centralLayout->addWidget(tabWidget, 0, 0);

    deviceList->addTree(controllerTree);
    deviceList->addTopItem(controllerTree, QObject::tr("3Axis-Controller"));

    createStopAllAction();
    createFileMenu();
    restoreWindow();
    for (const QString &problem : settings->problems())
        debugPrint->addTextToStatusDock(problem, red);
    showRememberedControllers();
    connect(connectDevice, &ConnectDevice::forgetController, this, [this](const QString &address, int port) {
        reportSettingsWrite(settings->forgetController(address, port));
        showRememberedControllers();
    });
    startPollingPass();
    // Here rather than in main, so that every way of making the window does it.
    connectAtStart();
}

void MainWindow::restoreWindow()
{
    const WorkbenchSettings::Window place = settings->window();
    if (!place.dockState.isEmpty() && !restoreState(place.dockState))
        debugPrint->addTextToStatusDock(
            QObject::tr("The dock layout kept in %1 is not usable: the docks keep their places")
                .arg(QDir::toNativeSeparators(settings->fileName())),
            red);
    if (place.geometry.isValid()) {
        QList<QRect> screens;
        for (const QScreen *screen : QGuiApplication::screens())
            screens << screen->availableGeometry();
        const QScreen *primary = QGuiApplication::primaryScreen();
        setGeometry(WorkbenchSettings::placeOnScreens(place.geometry, screens,
                                                      primary ? primary->availableGeometry() : place.geometry));
    }
    if (place.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
    refreshDockActions();
}

void MainWindow::connectAtStart()
{
    for (const WorkbenchSettings::Controller &remembered : settings->controllers()) {
        if (!remembered.connectAtStart)
            continue;
        debugPrint->addTextToStatusDock(QObject::tr("Connect At Start, Controller-IP：%1  Port：%2")
                                            .arg(remembered.address, QString::number(remembered.port)),
                                        black);
        CONNECT_DEVICE request;
        request.deviceType = DEVICE_TYPE_TQD2810;
        setIpText(request.ip, remembered.address);
        request.port = remembered.port;
        request.connectAtStart = true;
        slotOfCreateNewDeviceConnect(request);
    }
}

void MainWindow::showRememberedControllers()
{
    connectDevice->setRememberedControllers(settings->controllers());
}

void MainWindow::reportSettingsWrite(bool written)
{
    if (!written)
        debugPrint->addTextToStatusDock(QObject::tr("Settings could not be written to %1")
                                            .arg(QDir::toNativeSeparators(settings->fileName())),
                                        red);
}

void MainWindow::createFileMenu()
{
    // The view in front owns Ctrl+S and Ctrl+Shift+S itself: the menu only
    // shows these keys, since a second owner of a key leaves both silent.
    for (QAction *save : {ui->actionSaveProgram, ui->actionSaveProgramAs})
        save->setShortcutContext(Qt::WidgetShortcut);
    // New and Open press the view's own buttons, so that they take exactly
    // the buttons' road.
    connect(ui->actionNewProgram, &QAction::triggered, this, [this] { clickInCurrentView("pbNewFile"); });
    connect(ui->actionOpenProgram, &QAction::triggered, this, [this] { clickInCurrentView("pbOpenFile"); });
    connect(ui->actionSaveProgram, &QAction::triggered, this, [this] {
        if (TQD2810View *view = currentView())
            view->saveCurrentProgram();
    });
    connect(ui->actionSaveProgramAs, &QAction::triggered, this, [this] {
        if (TQD2810View *view = currentView())
            view->saveCurrentProgramAs();
    });
    // Closing asks the close questions on the way.
    connect(ui->actionQuit, &QAction::triggered, this, &QWidget::close);
    connect(ui->menuFile, &QMenu::aboutToShow, this, &MainWindow::refreshFileMenu);
    connect(ui->menuRecent, &QMenu::aboutToShow, this, [this] {
        dropMissingPrograms();
        showRecentPrograms();
    });
    connect(tabWidget, &QTabWidget::currentChanged, this, &MainWindow::refreshFileMenu);
    connect(centerWidget, &CenterWidget::programFileUsed, this, &MainWindow::rememberProgram);
    TQD2810View::startFolder = settings->programFolder();
    showRecentPrograms();
}

TQD2810View *MainWindow::currentView() const
{
    return tabWidget ? qobject_cast<TQD2810View *>(tabWidget->currentWidget()) : nullptr;
}

void MainWindow::clickInCurrentView(const char *buttonName)
{
    if (TQD2810View *view = currentView())
        if (auto *button = view->findChild<QAbstractButton *>(QLatin1String(buttonName)))
            button->click();
}

void MainWindow::refreshFileMenu()
{
    const bool withView = currentView() != nullptr;
    for (QAction *action : {ui->actionNewProgram, ui->actionOpenProgram, ui->actionSaveProgram,
                            ui->actionSaveProgramAs})
        action->setEnabled(withView);
    ui->menuRecent->menuAction()->setEnabled(withView && !settings->recentPrograms().isEmpty());
}

void MainWindow::showRecentPrograms()
{
    ui->menuRecent->clear();
    const QStringList recent = settings->recentPrograms();
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent.at(i);
        // "&" would mark a mnemonic; the number before the path is one.
        QString shown = visibletext::escaped(QDir::toNativeSeparators(path));
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QString::number(i + 1);
        QAction *entry = ui->menuRecent->addAction(number + QLatin1Char(' ') + shown);
        connect(entry, &QAction::triggered, this, [this, path] { openRecentProgram(path); });
    }
    refreshFileMenu();
}

bool MainWindow::dropMissingPrograms(const QString &filePath)
{
    bool found = true;
    for (const QString &path : settings->recentPrograms()) {
        if (QFileInfo::exists(path))
            continue;
        found = found && path != filePath;
        reportSettingsWrite(settings->removeRecentProgram(path));
        debugPrint->addTextToStatusDock(QObject::tr("Recent program %1 no longer exists: it is taken off the list")
                                            .arg(visibletext::escaped(QDir::toNativeSeparators(path))),
                                        red);
    }
    return found;
}

void MainWindow::openRecentProgram(const QString &filePath)
{
    const bool found = dropMissingPrograms(filePath);
    showRecentPrograms();
    if (!found)
        return;
    if (TQD2810View *view = currentView())
        view->openProgram(filePath);
}

void MainWindow::rememberProgram(const QString &filePath)
{
    reportSettingsWrite(settings->addRecentProgram(filePath));
    TQD2810View::startFolder = settings->programFolder();
    showRecentPrograms();
}

void MainWindow::createStopAllAction()
{
    auto *stopAll = new QAction(this);
    stopAll->setObjectName(QStringLiteral("actionStopAll"));
    stopAllAction = stopAll;
    applyStopAllTexts();
    // Escape within this window only: a dialog, a popup or an open cell
    // editor is a window or a key owner of its own and keeps the key.
    stopAll->setShortcut(QKeySequence(Qt::Key_Escape));
    stopAll->setShortcutContext(Qt::WindowShortcut);
    QPixmap mark(16, 16);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(QColor(220, 0, 0));
    painter.drawEllipse(2, 2, 12, 12);
    painter.end();
    stopAll->setIcon(QIcon(mark));
    connect(stopAll, &QAction::triggered, this, &MainWindow::stopAllControllers);
    ui->menuDevice->addAction(stopAll);
    ui->mainToolBar->addAction(stopAll);
    ui->mainToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (QWidget *button = ui->mainToolBar->widgetForAction(stopAll)) {
        button->setObjectName(QStringLiteral("tbStopAll"));
        button->setStyleSheet(QStringLiteral("QToolButton { color: rgb(255, 255, 255); background-color: "
                                             "rgb(200, 0, 0); font-weight: bold; padding: 2px 8px; }"));
    }
}

void MainWindow::applyStopAllTexts()
{
    if (!stopAllAction)
        return;
    stopAllAction->setText(QObject::tr("Stop All"));
    stopAllAction->setToolTip(
        QObject::tr("Stop every axis, interpolated move and program on every open controller (Esc)"));
}

void MainWindow::stopAllControllers()
{
    const QList<int> ids = TQD2810::deviceIdList();
    if (ids.isEmpty()) {
        debugPrint->addTextToStatusDock(QObject::tr("Stop All: no controller is open"), black);
        return;
    }
    for (int id : ids)
        stops.send(*controller, id, StopAllTag);
}

void MainWindow::stopResult(int id, LinkCommand command, int result)
{
    Q_UNUSED(id)
    const auto outcome = stops.take(command, result);
    if (!outcome)
        return;
    const QString line = StopRound::line(deviceLabel(outcome->id), *outcome);
    debugPrint->addTextToStatusDock(outcome->tag == StopAllTag ? QObject::tr("Stop All: %1").arg(line) : line,
                                    outcome->ok ? black : red);
    if (outcome->tag != CloseWindowTag || !stopsBeforeClosing.removeOne(outcome->id))
        return;
    stopBeforeClosingFailed = stopBeforeClosingFailed || !outcome->ok;
    if (!stopsBeforeClosing.isEmpty())
        return;
    // A controller that did not take its stop keeps the window open, with
    // the failure in sight.
    if (!stopBeforeClosingFailed) {
        closingAfterStops = true;
        close();
    }
    stopBeforeClosingFailed = false;
}

bool MainWindow::confirmClosing(const QList<int> &ids, StopTag tag)
{
    QList<int> moving;
    QStringList names;
    for (int id : ids) {
        if (closequestion::reportsMotion(id)) {
            moving << id;
            names << deviceLabel(id);
        }
    }
    if (moving.isEmpty())
        return true;
    const auto answer = closequestion::ask(this, names);
    if (answer == closequestion::Cancel)
        return false;
    if (answer == closequestion::StopAndClose) {
        for (int id : moving) {
            stops.send(*controller, id, tag);
            if (tag == CloseWindowTag)
                stopsBeforeClosing.append(id);
        }
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!closingAfterStops) {
        // Stops of an earlier "Stop and close" are still on their way.
        if (!stopsBeforeClosing.isEmpty()) {
            event->ignore();
            return;
        }
        // Programs first: a cancel there leaves every controller as it was.
        if (!closequestion::settleChangedPrograms(this, centerWidget->views())
            || !confirmClosing(TQD2810::deviceIdList(), CloseWindowTag)) {
            event->ignore();
            return;
        }
        // The window closes once those stops have answered.
        if (!stopsBeforeClosing.isEmpty()) {
            event->ignore();
            return;
        }
    }
    closingAfterStops = false;
    // The connect dialog is a window of its own: left open, it would keep
    // the program running without its main window.
    if (connectDevice)
        connectDevice->close();
    reportSettingsWrite(settings->setWindow({normalGeometry(), isMaximized(), saveState()}));
    QMainWindow::closeEvent(event);
}

MainWindow::~MainWindow()
{
    // An open or close still on its way finishes before the controller
    // object goes; its result goes with the window.
    for (QThread *thread : qAsConst(workThreads))
        thread->wait();
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    qDeleteAll(workThreads);
    workThreads.clear();

    // The pass loops until its flag is cleared: cleared first, the thread's
    // quit then ends it.
    TQD2810::runFlag.storeRelease(0);
    controllerThread->quit();
    controllerThread->wait();

    disconnect(controller, nullptr, this, nullptr);
    disconnect(controller, &TQD2810::machinePara, centerWidget, &CenterWidget::refreshTabMachinePara);
    delete centerWidget;

    delete deviceList;
    delete debugPrint;
    delete statusView;
    delete connectDevice;

    // Controllers still open stay open: the controller object closes none;
    // it ends their links, which still send the stops queued on them.
    delete controller;
    delete controllerThread;

    removeCatalogues();
    delete settings;

    delete ui;
    TRACE();
}

void MainWindow::createObjects()
{
    centerWidget = new CenterWidget;
    deviceList = new DeviceListDock(this);
    debugPrint = new DebugMessage;
    statusView = new StatusView;
    connectDevice = new ConnectDevice;
    controller = new TQD2810;
    controllerThread = new QThread;
}

void MainWindow::connectSignals()
{
    connect(ui->actionDeviceList, &QAction::triggered, this, &MainWindow::slotOfShowOrHideDeviceDock);
    connect(ui->actionDebugPrint, &QAction::triggered, this, &MainWindow::slotOfShowOrHideDebugDock);
    connect(ui->actionStatusView, &QAction::triggered, this, &MainWindow::slotOfShowOrHideStatusDock);
    connect(ui->actionOpenDevice, &QAction::triggered, this, &MainWindow::slotOfShowConnectDeviceDialog);
    connect(connectDevice, &ConnectDevice::connectInfo, this, &MainWindow::slotOfCreateNewDeviceConnect);
    connect(ui->actionCloseDevice, &QAction::triggered, this, &MainWindow::slofOfCloseConnectDevice);
    connect(ui->actionChangeLanguage, &QAction::triggered, this, &MainWindow::changeLanguage);
    connect(deviceList, &DeviceListDock::deviceSelect, centerWidget, &CenterWidget::addDevice);
    // The tree shows chosen the controller whose tab is in front: CloseConnect
    // acts on the controller the operator sees.
    connect(centerWidget, &CenterWidget::deviceShown, deviceList,
            [this](int id) { deviceList->selectDevice(controllerTree, id); });
    connect(centerWidget, &CenterWidget::debugMessage, debugPrint, &DebugMessage::addTextToStatusDock);
    connect(controller, &TQD2810::machinePara, centerWidget, &CenterWidget::refreshTabMachinePara);
    connect(controllerThread, &QThread::started, controller, &TQD2810::run);
    // The polling pass runs on this thread (startPollingPass); records,
    // failed polls and command results come from the links' threads, queued.
    controller->moveToThread(controllerThread);
    connect(centerWidget, &CenterWidget::status, statusView, &StatusView::addInfo);
    connect(controller, &TQD2810::pollFailed, centerWidget, &CenterWidget::refreshTabPollFailed);
    connect(controller, &TQD2810::stopDone, this, &MainWindow::stopResult);
}

void MainWindow::startPollingPass()
{
    // An earlier window of this process cleared the flag when it went.
    TQD2810::runFlag.storeRelease(1);
    controllerThread->start();
}

void MainWindow::placeDock(QDockWidget *dock, const QString &title, Qt::DockWidgetArea area)
{
    dock->setWindowTitle(title);
    addDockWidget(area, dock);
}

void MainWindow::createDocks()
{
    QDockWidget *deviceDock = deviceList->getDockWidget();
    placeDock(deviceDock, QObject::tr("Device"), Qt::LeftDockWidgetArea);
    deviceList->initDockWidget();

    QDockWidget *printDock = debugPrint->getDockWidget();
    placeDock(printDock, QObject::tr("Print"), Qt::BottomDockWidgetArea);
    debugPrint->initDockWidget();

    // Added after the print dock, so it sits to its right.
    QDockWidget *statusDock = statusView->getDockWidget();
    placeDock(statusDock, QObject::tr("Status"), Qt::BottomDockWidgetArea);
    statusView->initDockWidget();

    dockList << deviceDock << printDock << statusDock;
    deviceDock->setObjectName(QStringLiteral("deviceDock"));
    printDock->setObjectName(QStringLiteral("debugMessageDock"));
    statusDock->setObjectName(QStringLiteral("statusViewDock"));
    refreshDockActions();

    for (QDockWidget *dock : {deviceDock, printDock, statusDock})
        connect(dock, &QDockWidget::visibilityChanged, this, &MainWindow::slotOfRefreshDockQaction);
}

QDockWidget *MainWindow::dockAt(DockIndex index) const
{
    return index < dockList.size() ? dockList.at(index).data() : nullptr;
}

void MainWindow::refreshDockActions()
{
    // The hidden state, not the visibility: a dock tabbed behind another is
    // invisible but still shown, and keeps its mark.
    auto shown = [this](DockIndex index) {
        QDockWidget *dock = dockAt(index);
        return dock && !dock->isHidden();
    };
    ui->actionDeviceList->setChecked(shown(DeviceDock));
    ui->actionDebugPrint->setChecked(shown(PrintDock));
    ui->actionStatusView->setChecked(shown(StatusDock));
}

void MainWindow::showOrHideDock(DockIndex index, bool show)
{
    if (QDockWidget *dock = dockAt(index))
        dock->setVisible(show);
    refreshDockActions();
}

void MainWindow::slotOfRefreshDockQaction(bool status)
{
    Q_UNUSED(status)
    if (!dockList.isEmpty())
        refreshDockActions();
}

void MainWindow::slotOfShowOrHideDeviceDock(bool check)
{
    showOrHideDock(DeviceDock, check);
}

void MainWindow::slotOfShowOrHideDebugDock(bool check)
{
    showOrHideDock(PrintDock, check);
}

void MainWindow::slotOfShowOrHideStatusDock(bool check)
{
    showOrHideDock(StatusDock, check);
}

int MainWindow::nextDeviceId(const QList<DEVICE_INFO> &openDevices)
{
    int next = 0;
    for (const DEVICE_INFO &device : openDevices)
        next = qMax(next, device.id + 1);
    return next;
}

void MainWindow::slotOfCreateNewDeviceConnect(CONNECT_DEVICE info)
{
    if (info.deviceType != DEVICE_TYPE_TQD2810)
        return;

    DEVICE_INFO device;
    device.name = deviceModel;
    setIpText(device.ip, ipText(info.ip));
    device.port = info.port;
    device.remark = info.remark;
    device.deviceType = DEVICE_TYPE_TQD2810;
    device.connectAtStart = info.connectAtStart;
    device.id = nextDeviceId(deviceInfoList + pendingDeviceList);
    pendingDeviceList.append(device);

    // The open waits for the controller's greeting (up to 1.4 s), so it runs
    // on a thread of its own; the window goes on meanwhile and finishes the
    // connect once it returns. The field may be full without a terminating
    // zero; the library gets a zero-terminated copy.
    const QByteArray address = ipBytes(device.ip);
    TQD2810 *opener = controller;
    const int id = device.id;
    const int port = device.port;
    runOffThread([opener, id, address, port] { return opener->open(id, address.constData(), port); },
                 [this, device](int result) { finishDeviceConnect(device, result); });
}

void MainWindow::runOffThread(std::function<int()> work, std::function<void(int)> then)
{
    // Atomic: the thread's end is what orders the write before the read,
    // and a checker cannot see that through Qt's own locks.
    const auto result = std::make_shared<std::atomic<int>>(0);
    QThread *thread = QThread::create([work, result] { result->store(work(), std::memory_order_release); });
    workThreads.append(thread);
    connect(thread, &QThread::finished, this, [this, thread, then, result] {
        workThreads.removeOne(thread);
        thread->wait();
        delete thread;
        then(result->load(std::memory_order_acquire));
    });
    thread->start();
}

void MainWindow::finishDeviceConnect(const DEVICE_INFO &device, int result)
{
    pendingDeviceList.erase(std::remove_if(pendingDeviceList.begin(), pendingDeviceList.end(),
                                           [&device](const DEVICE_INFO &pending) { return pending.id == device.id; }),
                            pendingDeviceList.end());
    if (result != 0) {
        TRACE_FOR("slotOfCreateNewDeviceConnect") << "connect fail";
        debugPrint->addTextToStatusDock(QObject::tr("Connect Fail, Controller-IP：%1  Port：%2, Err Code：%3")
                                            .arg(ipText(device.ip), QString::number(device.port),
                                                 QString::number(result)),
                                        red);
        return;
    }

    deviceInfoList.append(device);
    deviceList->addDeviceItem(controllerTree, device);
    TRACE_FOR("slotOfCreateNewDeviceConnect") << "connect succuess";
    debugPrint->addTextToStatusDock(
        QObject::tr("Connect Success, Code：%1 Controller-IP：%2  Port：%3")
            .arg(QString::number(device.id), ipText(device.ip), QString::number(device.port)),
        black);
    centerWidget->setController(controller);
    reportSettingsWrite(settings->rememberController({ipText(device.ip), device.port, device.connectAtStart}));
    showRememberedControllers();
}

void MainWindow::slotOfCloseDevice(int deviceType, int id)
{
    if (deviceType != DEVICE_TYPE_TQD2810)
        return;
    const bool open = std::any_of(deviceInfoList.cbegin(), deviceInfoList.cend(),
                                  [id](const DEVICE_INFO &device) { return device.id == id; });
    if (!open || closingIds.contains(id))
        return;
    // The close waits for the call under way on the controller's link and
    // for the stops queued on it: a thread of its own, like the open.
    closingIds.append(id);
    TQD2810 *closer = controller;
    runOffThread([closer, id] { return closer->close(id); }, [this, id](int result) { finishDeviceClose(id, result); });
}

void MainWindow::finishDeviceClose(int id, int result)
{
    closingIds.removeOne(id);
    if (result != 0) {
        TRACE_FOR("slotOfCloseDevice") << "close device fail" << result;
        return;
    }
    TRACE_FOR("slotOfCloseDevice") << "close device success";
    deviceInfoList.erase(std::remove_if(deviceInfoList.begin(), deviceInfoList.end(),
                                        [id](const DEVICE_INFO &device) { return device.id == id; }),
                         deviceInfoList.end());
    debugPrint->addTextToStatusDock(QObject::tr("Close Success"), black);
}

void MainWindow::slofOfCloseConnectDevice(bool check)
{
    Q_UNUSED(check)
    const QString text = deviceList->currentItemText(controllerTree);
    TRACE() << text;
    // The item carries its controller's record; its text is for display.
    const DEVICE_INFO *device = deviceList->currentDevice(controllerTree);
    if (!device || device->deviceType != DEVICE_TYPE_TQD2810)
        return;
    const int id = device->id;
    // On "Stop and close" the stops go out first on the controller's link;
    // the close waits for them.
    if (TQD2810::deviceIdList().contains(id) && !confirmClosing({id}, CloseConnectTag))
        return;
    TRACE() << "close TQD2810 device";
    slotOfCloseDevice(DEVICE_TYPE_TQD2810, id);
    deviceList->removeCurrentDeviceItem(controllerTree, text);
}

void MainWindow::slotOfShowConnectDeviceDialog(bool check)
{
    Q_UNUSED(check)
    // A dialog that is already open is left as it is.
    if (connectDevice && connectDevice->isHidden())
        connectDevice->show();
}

void MainWindow::changeLanguage(bool check)
{
    Q_UNUSED(check)
    const bool chinese = !chineseActive;
    TRACE() << (chinese ? "change to chinese" : "change to english");
    if (!installCatalogue(chinese)) {
        const QString catalogue = languagecatalogue::resourcePath(
            chinese ? languagecatalogue::Language::Chinese : languagecatalogue::Language::English);
        debugPrint->addTextToStatusDock(
            QObject::tr("Language catalogue %1 could not be loaded: the language stays as it is").arg(catalogue),
            red);
        return;
    }
    reportSettingsWrite(
        settings->setLanguage(chinese ? WorkbenchSettings::Language::Chinese : WorkbenchSettings::Language::English));
}

bool MainWindow::installCatalogue(bool chinese)
{
    const auto language = chinese ? languagecatalogue::Language::Chinese : languagecatalogue::Language::English;
    auto next = std::make_unique<QTranslator>();
    if (!languagecatalogue::load(*next, language))
        return false;
    // Qt's own texts (the buttons of standard dialogs) follow the language.
    auto nextQt = std::make_unique<QTranslator>();
    const bool withQt = languagecatalogue::loadQt(*nextQt, language);
    if (chinese && !withQt)
        TRACE() << "no Qt catalogue for chinese: standard buttons stay english";
    // Installing and removing a catalogue each tell every window to apply
    // its texts again (changeEvent). The one installed last is asked
    // first: ours, before Qt's.
    if (withQt)
        QCoreApplication::installTranslator(nextQt.get());
    QCoreApplication::installTranslator(next.get());
    removeCatalogues();
    translator = next.release();
    qtTranslator = withQt ? nextQt.release() : nullptr;
    chineseActive = chinese;
    return true;
}

void MainWindow::removeCatalogues()
{
    for (QTranslator **installed : {&translator, &qtTranslator}) {
        if (*installed) {
            QCoreApplication::removeTranslator(*installed);
            delete *installed;
            *installed = nullptr;
        }
    }
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateTexts();
}

void MainWindow::retranslateTexts()
{
    ui->retranslateUi(this);
    setWindowTitle(QObject::tr("Harwick VelMor-Controller"));
    const QString dockTitles[] = {QObject::tr("Device"), QObject::tr("Print"), QObject::tr("Status")};
    for (int index = DeviceDock; index <= StatusDock; ++index)
        if (QDockWidget *dock = dockAt(DockIndex(index)))
            dock->setWindowTitle(dockTitles[index]);
    if (deviceList)
        deviceList->setTreeTexts(controllerTree, QObject::tr("Controller"), QObject::tr("3Axis-Controller"));
    if (statusView)
        statusView->retranslate();
    applyStopAllTexts();
}
