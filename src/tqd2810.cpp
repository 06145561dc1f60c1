/*
 * Routes commands, polls and results between callers and one link per controller id, through
 * tables that all instances share. send() numbers commands and passes them to the id's link; the
 * link's callbacks hand results to the registered receivers and emit the signals. registryLock
 * guards the open ids and the links, receiversLock the receivers. The plain library operations
 * skip all this and run on the calling thread.
 */
#include "tqd2810.h"

#include "controllerworker.h"
#include "trace.h"

#include <QEventLoop>
#include <QMetaType>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// Shared by all instances, so clearing it ends every running pass; an interruption request ends
// just one.
QAtomicInt TQD2810::runFlag(1);

namespace {
// Process-wide, like the library's own table of ids: every instance opens,
// closes and sends through the same lists.
struct LinkEntry {
    std::unique_ptr<ControllerWorker> link;
    TQD2810 *owner; // reports through its signals; ends the link when it goes
};
std::mutex registryLock;
QList<int> openIds;
std::map<int, LinkEntry> links;
// Shared by all ids and instances, so a ticket identifies a command across controllers. It is
// incremented before use, so the first ticket is 1.
std::atomic<quint64> lastTicket{0};

// Who takes the results of each controller id. Read on the links' threads,
// changed on the receivers' own.
std::mutex receiversLock;
// Several receivers may share an id. One registered twice under the same id is called twice for
// each result.
std::multimap<int, std::pair<QObject *, TQD2810::ResultHandler>> resultReceivers;

void deliverResult(int id, const LinkCommand &command, int result)
{
    // Posted under the lock: a receiver that has withdrawn gets nothing, and
    // one still registered is alive; a call posted to it is dropped if it
    // goes before the call runs.
    std::lock_guard<std::mutex> lock(receiversLock);
    const auto range = resultReceivers.equal_range(id);
    for (auto entry = range.first; entry != range.second; ++entry) {
        const TQD2810::ResultHandler &handler = entry->second.second;
        // Handler and command are copied into the call, because the registration and the caller's
        // command may be gone when it runs on the receiver's thread.
        QMetaObject::invokeMethod(
            entry->second.first, [handler, id, command, result] { handler(id, command, result); },
            Qt::QueuedConnection);
    }
}
} // namespace

TQD2810::TQD2810(QObject *parent)
    : QObject(parent)
{
    // Registered under the record's C name; Qt normalises it to machine_status,
    // the name the signal and slot signatures use.
    qRegisterMetaType<machine_status>("struct machine_status");
    // Queued signals can carry only types known to Qt's meta-type system, so this must happen
    // before the first signal crosses threads.
    qRegisterMetaType<machine_status>("machine_status");
    qRegisterMetaType<LinkCommand>("LinkCommand");
}

TQD2810::~TQD2810()
{
    TRACE() << deviceIdList().size();
    // The links this object reports for end with it; the controllers stay
    // open, and another instance starts their links again when it needs them.
    std::vector<std::unique_ptr<ControllerWorker>> own;
    {
        std::lock_guard<std::mutex> lock(registryLock);
        for (auto entry = links.begin(); entry != links.end();) {
            if (entry->second.owner == this) {
                // Moved out under the lock but ended after it is released, so that other instances
                // can use the registry while the links finish.
                own.push_back(std::move(entry->second.link));
                entry = links.erase(entry);
            } else {
                ++entry;
            }
        }
    }
    // All asked first, so they end side by side.
    for (const auto &link : own)
        link->end();
    // The links' callbacks use this object, so the links must be gone before its destruction goes
    // any further.
    own.clear();
}

QList<int> TQD2810::deviceIdList()
{
    std::lock_guard<std::mutex> lock(registryLock);
    return openIds;
}

int TQD2810::open(int id, const char *ip, int port)
{
    // Called without the lock, so the registry stays usable while the library connects.
    const int result = TQD2810_Open_Device(id, ip, port);
    if (result == 0) {
        int count;
        {
            std::lock_guard<std::mutex> lock(registryLock);
            openIds.append(id);
            count = openIds.size();
            // Started along with the listing, under one lock. Otherwise a polling pass of another
            // instance could start the link first and become its owner.
            linkLocked(id);
        }
        TRACE() << count;
    }
    return result;
}

int TQD2810::close(int id)
{
    std::unique_ptr<ControllerWorker> link;
    {
        std::lock_guard<std::mutex> lock(registryLock);
        const auto entry = links.find(id);
        if (entry != links.end()) {
            // Taken out of the table under the lock and ended outside it, since ending waits for
            // the call under way.
            link = std::move(entry->second.link);
            links.erase(entry);
        }
    }
    // The stops still queued go out before the controller is closed.
    link.reset();
    const int result = TQD2810_Close_Device(id);
    // If the library refuses, the id stays listed, and the next pass or send() starts a new link
    // for it.
    if (result == 0) {
        std::lock_guard<std::mutex> lock(registryLock);
        openIds.removeOne(id);
    }
    return result;
}

quint64 TQD2810::send(int id, LinkCommand command)
{
    return send(id, std::vector<LinkCommand>{std::move(command)}).front();
}

std::vector<quint64> TQD2810::send(int id, std::vector<LinkCommand> commands)
{
    std::vector<quint64> tickets;
    for (LinkCommand &command : commands) {
        // The ticket travels inside the command and comes back with its result. Tickets rise
        // within one call but may skip numbers when another thread sends at the same time.
        command.ticket = ++lastTicket;
        tickets.push_back(command.ticket);
    }
    std::lock_guard<std::mutex> lock(registryLock);
    // An id without a link gets one here, which is how a command for a controller that is not open
    // still receives an answer. Results reach receivers queued, so one living on the calling
    // thread cannot be called before it has the tickets.
    linkLocked(id)->send(commands);
    return tickets;
}

void TQD2810::setOwed(int id, std::vector<LinkCommand> commands)
{
    std::lock_guard<std::mutex> lock(registryLock);
    linkLocked(id)->setOwed(std::move(commands));
}

void TQD2810::addResultReceiver(int id, QObject *receiver, ResultHandler handler)
{
    std::lock_guard<std::mutex> lock(receiversLock);
    resultReceivers.emplace(id, std::make_pair(receiver, std::move(handler)));
}

void TQD2810::removeResultReceiver(int id, QObject *receiver)
{
    std::lock_guard<std::mutex> lock(receiversLock);
    const auto range = resultReceivers.equal_range(id);
    // Drops every registration of this receiver under this id; those under other ids stay and must
    // be withdrawn separately. erase() returns the next entry, so the loop advances by itself only
    // when it keeps one.
    for (auto entry = range.first; entry != range.second;)
        entry = entry->second.first == receiver ? resultReceivers.erase(entry) : std::next(entry);
}

int TQD2810::commandsPending(int id)
{
    std::lock_guard<std::mutex> lock(registryLock);
    const auto entry = links.find(id);
    // Only looks: unlike send(), asking about an id without a link starts none.
    return entry == links.end() ? 0 : entry->second.link->pending();
}

std::optional<machine_status> TQD2810::latestStatus(int id, qint64 *ageMs)
{
    std::lock_guard<std::mutex> lock(registryLock);
    const auto entry = links.find(id);
    // Without a link, ageMs is left untouched.
    return entry == links.end() ? std::nullopt : entry->second.link->latest(ageMs);
}

// The instance that first needs a link becomes its owner. Polls and stop results are then
// signalled by that instance, even for commands another one sent, and the link ends with it.
ControllerWorker *TQD2810::linkLocked(int id)
{
    auto entry = links.find(id);
    if (entry == links.end()) {
        // Called on the link's thread: the signals reach receivers on other
        // threads queued.
        ControllerWorker::Reports reports;
        reports.polled = [this](int id, int result, const machine_status &record) {
            // A poll succeeds with a positive result, whereas open and close succeed with 0. Zero
            // therefore counts as a failed poll here.
            if (result > 0)
                emit machinePara(id, record);
            else
                emit pollFailed(id, result);
        };
        reports.done = [this](int id, const LinkCommand &command, int result) {
            // A stop is reported twice: to the receivers of its id first, then through stopDone.
            deliverResult(id, command, result);
            if (command.isStop())
                emit stopDone(id, command, result);
        };
        entry = links.emplace(id, LinkEntry{std::make_unique<ControllerWorker>(id, std::move(reports)), this}).first;
    }
    return entry->second.link.get();
}

// This and the operations below, down to Check_Axis_Is_Stop, call the library directly. The caller
// waits for the call and gets its result as the return value, and the id's link takes no part, so
// they are not ordered against commands sent with send().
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

// Unlike a stop handed to send(), this one has no ticket, and neither stopDone nor any receiver
// hears of it.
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
    // The thread that executes the pass, which need not be the one this object belongs to;
    // interruption is requested on that thread.
    QThread *const pass = QThread::currentThread();
    while (runFlag.loadAcquire() != 0 && !pass->isInterruptionRequested()) {
        {
            std::lock_guard<std::mutex> lock(registryLock);
            // The list may share its data with copies given out by deviceIdList(); iterating it as
            // const avoids an needless deep copy.
            for (int id : qAsConst(openIds))
                linkLocked(id)->pollIfDue(std::chrono::milliseconds(PollPeriodMs));
        }
        // Outside the lock's scope, so that opening, closing and sending get their turn between
        // rounds. A poll that falls due just after a round waits about 5 ms for the next.
        sleepMs(5);
    }
}

void TQD2810::sleepMs(int ms)
{
    // A local event loop instead of a plain sleep, so that events for this thread are still
    // handled during the wait.
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
