// The controller object: the one object through which the workbench reaches
// the controller library. It opens and closes controllers, keeps the
// process-wide list of open ids, forwards every library operation, and
// carries a polling pass (run) for a worker thread.
#ifndef TQD2810_H
#define TQD2810_H

#include "tqd2810library.h"

#include <QAtomicInt>
#include <QList>
#include <QMutex>
#include <QObject>

class TQD2810 : public QObject {
    Q_OBJECT
public:
    explicit TQD2810(QObject *parent = nullptr);
    ~TQD2810() override;

    // Ids of the controllers opened through open() and not yet closed, in
    // order of opening; shared by every instance.
    static QList<int> deviceIdList();
    // Condition of the polling pass; cleared before the object is deleted.
    static QAtomicInt runFlag;

    int open(int id, const char *ip, int port);
    int close(int id);

    int Get_Machine_Status(int id, machine_status *status);
    int Get_Device_Para(int id, device_para *para);
    int Set_Device_Para(int id, const device_para *para);
    int Get_Version_Info(int id, version_info *info);
    int Jog_Single_Axis(int id, int axis, float position, float speed, float acceleration, float deceleration,
                        int mode);
    int Home_Single_Axis(int id, int axis, float speed, float acceleration, float fall, int direction);
    int Stop_Single_Axis(int id, int axis, int mode);
    int Pause_Run(int id, int axis);
    int Resume_Run(int id, int axis);
    int Set_Output(int id, int output, int level);
    int Line_2Axis(int id, int axisMask, float end1, float end2, float speed, float acceleration,
                   float deceleration);
    int Line_3Axis(int id, int axisMask, float endX, float endY, float endZ, float speed, float acceleration,
                   float deceleration);
    int Arc_2Axis(int id, int axisMask, float end1, float end2, float centre1, float centre2, float radius,
                  float speed, float acceleration, float deceleration, int direction);
    int Download_File(int id, const char *path, int kind);
    int Start_Auto_Run(int id, const char *name);
    int Stop_Auto_Run(int id);
    int Delete_Script_File(int id, const char *name);
    int Check_Axis_Is_Stop(int id, int axis);

signals:
    void machinePara(int id, machine_status status);

public slots:
    // Polls every open controller in turn and publishes each status record
    // with machinePara, until runFlag is cleared.
    void run();

private:
    static void sleepMs(int ms);
    static QMutex s_listLock;
    static QList<int> s_deviceIdList;
};

Q_DECLARE_METATYPE(machine_status)

#endif
