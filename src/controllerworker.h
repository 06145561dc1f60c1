// The worker of one controller: a thread of its own that makes every call
// on that controller, one at a time (stops waiting together excepted, see
// below), so that a controller that answers slowly, or not at all, holds up
// nothing but its own link.
//
// Order of work: commands go out in the order they were sent, except that
// a stop overtakes the waiting commands that start no motion (it never
// overtakes another stop, nor a move sent before it, which it then stops as
// well), and that a due status poll goes ahead of everything but a stop at
// the front. A stop therefore waits at most behind the call under way and
// the moves sent before it. Owed commands (stops the controller did not
// confirm) go out first whenever a poll gets an answer.
//
// Stops that wait together at the front go out together, each from a
// thread of its own, so that none waits for the answer to another (the
// library sends a request without waiting for earlier replies): the
// program's stop and three axis stops reach the controller within one
// round trip instead of four. Stops that would be first in the queue while
// the call under way starts no motion (a poll, a download, a parameter
// read) do not wait for its answer either: they go out beside it at once,
// and the next call waits for them.
#ifndef CONTROLLERWORKER_H
#define CONTROLLERWORKER_H

#include "linkcommand.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class ControllerWorker {
public:
    // What the link reports, called on its own thread.
    struct Reports {
        // After every status poll: the library's result and, when that is
        // above 0, the record.
        std::function<void(int id, int result, const machine_status &record)> polled;
        // After every command: carried out, or dropped when the link ended
        // first (TQD_ERR_NOT_OPEN: it never went out).
        std::function<void(int id, const LinkCommand &command, int result)> done;
    };

    ControllerWorker(int id, Reports reports);
    // Ends the link (end()) and waits for its thread.
    ~ControllerWorker();
    ControllerWorker(const ControllerWorker &) = delete;
    ControllerWorker &operator=(const ControllerWorker &) = delete;

    int id() const { return id_; }

    // Queues a command: a stop behind the last waiting stop or move, any
    // other behind everything. Not after end().
    void send(const LinkCommand &command);
    // Queues commands all at once, each as send() would: stops sent this way
    // are sure to wait together, so they go out together.
    void send(const std::vector<LinkCommand> &commands);
    // Queues a status poll unless one is queued or running, or the last one
    // began less than `period` ago; true when it queued one.
    bool pollIfDue(std::chrono::milliseconds period);
    // Commands queued or being carried out.
    int pending() const;
    // The latest record a poll obtained and its age in ms; none before the
    // first successful poll.
    std::optional<machine_status> latest(qint64 *ageMs = nullptr) const;

    // The commands owed from earlier calls that were not confirmed (stops):
    // after every poll the controller answers they go out first, ahead of
    // everything waiting, until another set replaces them (an empty one
    // withdraws them).
    void setOwed(std::vector<LinkCommand> commands);

    // Asks the link to end: the call under way finishes, the stops still
    // queued go out (a stop is never dropped), every other command is
    // reported as dropped. Returns at once.
    void end();

private:
    using Clock = std::chrono::steady_clock;
    enum class Work { None, Poll, Command, Stops };

    void run();
    void queueLocked(const LinkCommand &command);
    // Whether a stop sent now may go out beside the call under way.
    bool stopGoesAtOnceLocked() const;
    // Sends stops beside the call under way; false when no thread is to
    // be had (they are then queued as usual).
    bool sendBesideLocked(std::vector<LinkCommand> stops);
    // The one place that decides what goes out next (under the lock): a
    // poll, one command, or the stops waiting together at the front.
    Work takeNext(std::vector<LinkCommand> &commands);
    void poll();
    // Sends stops together and returns their results in their order.
    std::vector<int> sendStops(std::vector<LinkCommand> &stops);
    std::vector<int> sendTogether(std::vector<LinkCommand *> commands);

    const int id_;
    const Reports reports_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<LinkCommand> queue_;
    std::vector<LinkCommand> owed_;
    bool pollWanted_ = false;
    bool busy_ = false; // a poll or commands are under way
    int commandsRunning_ = 0;
    bool motionUnderWay_ = false; // what is under way may start motion
    int besideRunning_ = 0; // stops going out beside the call under way
    bool ending_ = false;
    std::optional<Clock::time_point> lastPollStart_;
    std::optional<machine_status> latest_;
    Clock::time_point latestAt_;

    // The thread of the latest stops sent beside a call (joined before the
    // next one starts, and at the end).
    std::thread beside_;
    // Started last, once every member above exists.
    std::thread thread_;
};

#endif
