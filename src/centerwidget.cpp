#include "centerwidget.h"

#include "closequestion.h"
#include "devicetreeitem.h"
#include "tqd2810view.h"
#include "trace.h"

#include <QTabWidget>

namespace {
const QColor black(0, 0, 0, 255);
const QColor red(255, 0, 0, 255);
}

CenterWidget::CenterWidget(QObject *parent)
    : QObject(parent)
{
}

CenterWidget::~CenterWidget()
{
    TRACE();
    if (!tabWidget)
        return;
    while (tabWidget->count() > 0) {
        QWidget *view = tabWidget->widget(0);
        tabWidget->removeTab(0);
        delete view;
    }
    delete tabWidget;
}

QTabWidget *CenterWidget::getTabWidget()
{
    if (!tabWidget) {
        tabWidget = new QTabWidget;
        connect(tabWidget, &QTabWidget::tabCloseRequested, this, &CenterWidget::removeTabFromTabWidget);
        connect(tabWidget, &QTabWidget::currentChanged, this, [this](int index) {
            if (auto *view = qobject_cast<TQD2810View *>(tabWidget->widget(index)))
                emit deviceShown(view->deviceId);
        });
        tabWidget->setTabsClosable(true);
    }
    return tabWidget;
}

void CenterWidget::setController(TQD2810 *controllerObject)
{
    if (controller || !controllerObject)
        return;
    controller = controllerObject;
    connect(controller, &TQD2810::stopDone, this, &CenterWidget::stopResult);
}

QString CenterWidget::deviceLabel(const QString &model, int id)
{
    return model + QStringLiteral("-%1").arg(id);
}

void CenterWidget::addDevice(QTreeWidgetItem *deviceItem, int index)
{
    Q_UNUSED(index)
    TRACE();
    // Only controller items carry a record; the top-level item opens nothing.
    const auto *item = dynamic_cast<DeviceTreeItem *>(deviceItem);
    if (item && item->deviceInfo.deviceType == DEVICE_TYPE_TQD2810)
        openDeviceView(item->deviceInfo);
}

void CenterWidget::openDeviceView(const DEVICE_INFO &info)
{
    QTabWidget *tabs = getTabWidget();
    const QString title = deviceLabel(info);

    // A tab is found by its view's controller id: a controller whose id was
    // given out again finds the tab that is still open for that id.
    if (TQD2810View *open = viewOf(info.id)) {
        emit debugMessage(QObject::tr("Device Operater Opened"), black);
        tabs->setCurrentWidget(open);
        return;
    }

    auto *view = new TQD2810View;
    view->initView();
    // The view takes the id even before a controller object exists; the
    // controller object it keeps is the first one it is given.
    view->setDevice(info.id, controller);
    view->initCurves();
    view->setObjectName(title);
    view->getVersionInfo();
    connect(view, &TQD2810View::debugMessage, this, &CenterWidget::debugMessage);
    connect(view, &TQD2810View::status, this, &CenterWidget::status);
    connect(view, &TQD2810View::programFileUsed, this, &CenterWidget::programFileUsed);
    emit debugMessage(QObject::tr("Open TQD2810-%1Device Operater").arg(info.id), black);
    tabs->addTab(view, title);
    // The page in front is the one the double click chose: its buttons act
    // on the controller the tree shows chosen.
    tabs->setCurrentWidget(view);
}

void CenterWidget::removeTabFromTabWidget(int index)
{
    TRACE();
    QWidget *view = tabWidget ? tabWidget->widget(index) : nullptr;
    if (!view)
        return;
    // The view's changed programs go with it only as the operator answers,
    // and a controller at work is not left without its controls unasked.
    auto *deviceView = qobject_cast<TQD2810View *>(view);
    if (deviceView && !closequestion::settleChangedPrograms(tabWidget->window(), {deviceView}))
        return;
    TQD2810 *viewController = deviceView ? deviceView->attachedController() : nullptr;
    if (viewController && closequestion::reportsMotion(deviceView->deviceId)) {
        const QString device = tabWidget->tabText(index);
        const auto answer = closequestion::ask(tabWidget->window(), {device});
        if (answer == closequestion::Cancel)
            return;
        // The stops go out on the controller's link whether or not the tab
        // is still there when they answer; their line comes from here.
        if (answer == closequestion::StopAndClose) {
            stoppedTabs.insert(deviceView->deviceId, device);
            stops.send(*viewController, deviceView->deviceId);
        }
    }
    // The questions may have let other tabs open or close meanwhile.
    index = tabWidget->indexOf(view);
    if (index < 0)
        return;
    tabWidget->removeTab(index);
    delete view;
}

TQD2810View *CenterWidget::viewOf(int id) const
{
    for (TQD2810View *view : views())
        if (view->deviceId == id)
            return view;
    return nullptr;
}

QList<TQD2810View *> CenterWidget::views() const
{
    QList<TQD2810View *> open;
    for (int i = 0; tabWidget && i < tabWidget->count(); ++i)
        if (auto *view = qobject_cast<TQD2810View *>(tabWidget->widget(i)))
            open.append(view);
    return open;
}

void CenterWidget::stopResult(int id, LinkCommand command, int result)
{
    Q_UNUSED(id)
    if (const auto outcome = stops.take(command, result))
        emit debugMessage(StopRound::line(stoppedTabs.value(outcome->id), *outcome), outcome->ok ? black : red);
}

void CenterWidget::refreshTabPollFailed(int Id, int result)
{
    if (!tabWidget)
        return;
    for (int i = 0; i < tabWidget->count(); ++i) {
        auto *view = qobject_cast<TQD2810View *>(tabWidget->widget(i));
        if (view && view->deviceId == Id)
            view->pollFailed(result);
    }
}

void CenterWidget::refreshTabMachinePara(int Id, machine_status ms)
{
    if (!tabWidget)
        return;
    for (int i = 0; i < tabWidget->count(); ++i) {
        auto *view = qobject_cast<TQD2810View *>(tabWidget->widget(i));
        if (view && view->deviceId == Id)
            view->refreshMachineData(ms);
    }
}
