#include "tqd2810view.h"

#include "tqd2810.h"
#include "trace.h"

#include <QEvent>
#include <QTimer>

TQD2810View::TQD2810View(QWidget *parent)
    : QWidget(parent)
{
    refreshTimer = new QTimer;
    refreshTimer->setTimerType(Qt::PreciseTimer);
    connect(refreshTimer, &QTimer::timeout, this, &TQD2810View::refreshData);
    qRegisterMetaType<machine_status>("struct machine_status");
    refreshTimer->start(200);
}

TQD2810View::~TQD2810View()
{
    TRACE();
    controller = nullptr;
    refreshTimer->stop();
    delete refreshTimer;
}

void TQD2810View::initView()
{
}

void TQD2810View::setDevice(int id, TQD2810 *controllerObject)
{
    deviceId = id;
    if (!controller)
        controller = controllerObject;
}

void TQD2810View::refreshData()
{
    if (!controller)
        return;
    machine_status record{};
    if (controller->Get_Machine_Status(deviceId, &record) > 0)
        refreshMachineData(record);
    else
        emit status(objectName(), 0, 0, 0, 0, 0);
}

void TQD2810View::refreshMachineData(machine_status info)
{
    emit status(objectName(), 1, info.machine_run_status, info.axis_status[0], info.axis_status[1],
                info.axis_status[2]);
}

void TQD2810View::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
}
