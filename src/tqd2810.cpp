#include "tqd2810.h"

#include "trace.h"

#include <QEventLoop>
#include <QMetaType>
#include <QMutexLocker>
#include <QTimer>

QAtomicInt TQD2810::runFlag(1);
QMutex TQD2810::s_listLock;
QList<int> TQD2810::s_deviceIdList;

TQD2810::TQD2810(QObject *parent)
    : QObject(parent)
{
    {
        QMutexLocker lock(&s_listLock);
        s_deviceIdList.clear();
    }
    // Registered under the record's C name; Qt normalises it to machine_status,
    // the name the signal and slot signatures use.
    qRegisterMetaType<machine_status>("struct machine_status");
    qRegisterMetaType<machine_status>("machine_status");
}

TQD2810::~TQD2810()
{
    TRACE() << deviceIdList().size();
}

QList<int> TQD2810::deviceIdList()
{
    QMutexLocker lock(&s_listLock);
    return s_deviceIdList;
}

int TQD2810::open(int id, const char *ip, int port)
{
    const int result = TQD2810_Open_Device(id, ip, port);
    if (result == 0) {
        int count;
        {
            QMutexLocker lock(&s_listLock);
            s_deviceIdList.append(id);
            count = s_deviceIdList.size();
        }
        TRACE() << count;
    }
    return result;
}

int TQD2810::close(int id)
{
    const int result = TQD2810_Close_Device(id);
    if (result == 0) {
        QMutexLocker lock(&s_listLock);
        s_deviceIdList.removeOne(id);
    }
    return result;
}

int TQD2810::Get_Machine_Status(int id, machine_status *status)
{
    return TQD2810_Get_Machine_Status(id, status);
}

int TQD2810::Get_Device_Para(int id, device_para *para)
{
    return TQD2810_Get_Device_Para(id, para);
}

int TQD2810::Set_Device_Para(int id, const device_para *para)
{
    return TQD2810_Set_Device_Para(id, para);
}

int TQD2810::Get_Version_Info(int id, version_info *info)
{
    return TQD2810_Get_Version_Info(id, info);
}

int TQD2810::Jog_Single_Axis(int id, int axis, float position, float speed, float acceleration,
                             float deceleration, int mode)
{
    return TQD2810_Jog_Single_Axis(id, axis, position, speed, acceleration, deceleration, mode);
}

int TQD2810::Home_Single_Axis(int id, int axis, float speed, float acceleration, float fall, int direction)
{
    return TQD2810_Home_Single_Axis(id, axis, speed, acceleration, fall, direction);
}

int TQD2810::Stop_Single_Axis(int id, int axis, int mode)
{
    return TQD2810_Stop_Single_Axis(id, axis, mode);
}

int TQD2810::Pause_Run(int id, int axis)
{
    return TQD2810_Pause_Run(id, axis);
}

int TQD2810::Resume_Run(int id, int axis)
{
    return TQD2810_Resume_Run(id, axis);
}

int TQD2810::Set_Output(int id, int output, int level)
{
    return TQD2810_Set_Output(id, output, level);
}

int TQD2810::Line_2Axis(int id, int axisMask, float end1, float end2, float speed, float acceleration,
                        float deceleration)
{
    return TQD2810_Line_2Axis(id, axisMask, end1, end2, speed, acceleration, deceleration);
}

int TQD2810::Line_3Axis(int id, int axisMask, float endX, float endY, float endZ, float speed,
                        float acceleration, float deceleration)
{
    return TQD2810_Line_3Axis(id, axisMask, endX, endY, endZ, speed, acceleration, deceleration);
}

int TQD2810::Arc_2Axis(int id, int axisMask, float end1, float end2, float centre1, float centre2, float radius,
                       float speed, float acceleration, float deceleration, int direction)
{
    return TQD2810_Arc_2Axis(id, axisMask, end1, end2, centre1, centre2, radius, speed, acceleration,
                             deceleration, direction);
}

int TQD2810::Download_File(int id, const char *path, int kind)
{
    return TQD2810_Download_File(id, path, kind);
}

int TQD2810::Start_Auto_Run(int id, const char *name)
{
    return TQD2810_Start_Auto_Run(id, name);
}

int TQD2810::Stop_Auto_Run(int id)
{
    return TQD2810_Stop_Auto_Run(id);
}

int TQD2810::Delete_Script_File(int id, const char *name)
{
    return TQD2810_Delete_Script_File(id, name);
}

int TQD2810::Check_Axis_Is_Stop(int id, int axis)
{
    return TQD2810_Check_Axis_Is_Stop(id, axis);
}

void TQD2810::run()
{
    while (runFlag.loadAcquire() != 0) {
        // The GUI thread opens and closes controllers while the pass runs,
        // so each cycle works on a copy of the list taken under the lock.
        const QList<int> ids = deviceIdList();
        for (int id : ids) {
            machine_status status{};
            if (TQD2810_Get_Machine_Status(id, &status) > 0)
                emit machinePara(id, status);
        }
        sleepMs(5);
    }
}

void TQD2810::sleepMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
