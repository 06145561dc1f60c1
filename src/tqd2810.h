// The controller object: the one object through which the workbench reaches
// the controller library. It opens and closes controllers, keeps the
// process-wide list of open ids, forwards every library operation, and
// carries the polling pass (run) for a thread of its own.
//
// Every open controller has a link (ControllerWorker): a worker thread that
// makes the calls on that controller, one at a time (stops waiting together
// go out together). The pass asks each link for a status poll every 200 ms;
// commands sent with send() go through the same link (a stop ahead of the
// waiting commands that start no motion).
// Records, failed polls and stop results are signals emitted on the links'
// threads, so receivers on the user-interface thread get them queued and
// never wait on a controller. A command's result goes, queued, only to the
// receivers registered for its controller id (addResultReceiver): one call
// per interested receiver, not one per open view.
#ifndef TQD2810_H
#define TQD2810_H

#include "linkcommand.h"
#include "tqd2810library.h"

#include <QAtomicInt>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class ControllerWorker;

class TQD2810 : public QObject {
    Q_OBJECT
public:
    explicit TQD2810(QObject *parent = nullptr);
    ~TQD2810() override;

    // Ids of the controllers opened through open() and not yet closed, in
    // order of opening; shared by every instance.
    static QList<int> deviceIdList();
    // Condition of the polling pass; cleared before the pass's thread is
    // asked to quit.
    static QAtomicInt runFlag;
    // How often the pass polls each open controller.
    static constexpr int PollPeriodMs = 200;

    // Opens the controller and starts its link. Callable from any thread.
    int open(int id, const char *ip, int port);
    // Ends the controller's link (its queued stops still go out, the other
    // commands are dropped), then closes it. Waits for the call under way on
    // the link, so the user-interface thread leaves it to a thread of its
    // own. Callable from any thread.
    int close(int id);

    // Hands a command to the link of controller `id` and returns its ticket.
    // Its result comes back exactly once to each receiver registered for
    // `id` (and through stopDone for a stop), carrying the command with that
    // ticket; for an id that is not open the library answers
    // TQD_ERR_NOT_OPEN. Never waits on the controller.
    quint64 send(int id, LinkCommand command);
    // Hands several commands to the link at once (stops that are to go out
    // together); returns their tickets in their order.
    std::vector<quint64> send(int id, std::vector<LinkCommand> commands);
    // The stops controller `id` owes (not confirmed when sent): its link
    // sends them first after every poll the controller answers, their
    // results coming back to the receivers of `id` with `owed` set, until
    // another set replaces them (an empty one withdraws them).
    void setOwed(int id, std::vector<LinkCommand> commands);
    // Receivers of the command results of controller `id`: `handler` runs on
    // the receiver's thread, queued, once for every result of that
    // controller, whichever controller object sent the command. A receiver
    // withdraws (removeResultReceiver) before it is destroyed; a result
    // already queued to it is dropped with it. Callable from any thread;
    // the list is process-wide, like the links.
    using ResultHandler = std::function<void(int id, const LinkCommand &command, int result)>;
    static void addResultReceiver(int id, QObject *receiver, ResultHandler handler);
    static void removeResultReceiver(int id, QObject *receiver);
    // Commands of controller `id` queued or under way.
    static int commandsPending(int id);
    // The latest record the pass obtained for `id` and its age in ms; none
    // before its first successful poll.
    static std::optional<machine_status> latestStatus(int id, qint64 *ageMs = nullptr);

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
    // A successful poll of controller `id`.
    void machinePara(int id, machine_status status);
    // A poll of controller `id` that failed, with the library's result.
    void pollFailed(int id, int result);
    // A stop's result (LinkCommand::isStop), with the command as it was
    // sent: for whoever stops several controllers at once.
    void stopDone(int id, LinkCommand command, int result);

public slots:
    // The polling pass: every 5 ms it asks the link of each open controller
    // for a poll once PollPeriodMs have passed since that link's last one;
    // the links poll on their own threads and publish each record with
    // machinePara (or the failure with pollFailed), so a slow controller
    // delays no other. Runs until runFlag is cleared, or until its thread
    // is asked to stop (QThread::requestInterruption), which ends this one
    // pass and leaves any other running.
    void run();

private:
    // The link of `id`, started (owned by this object) when there is none;
    // the registry's lock is held.
    ControllerWorker *linkLocked(int id);
    static void sleepMs(int ms);
};

Q_DECLARE_METATYPE(machine_status)

#endif
