#include "controllerworker.h"

#include <algorithm>
#include <iterator>
#include <system_error>

ControllerWorker::ControllerWorker(int id, Reports reports)
    : id_(id)
    , reports_(std::move(reports))
    , thread_([this] { run(); })
{
}

ControllerWorker::~ControllerWorker()
{
    end();
    thread_.join();
    // The link's thread ended only once the stops beside it were answered.
    if (beside_.joinable())
        beside_.join();
}

void ControllerWorker::send(const LinkCommand &command)
{
    send(std::vector<LinkCommand>{command});
}

void ControllerWorker::send(const std::vector<LinkCommand> &commands)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<LinkCommand> beside;
        for (const LinkCommand &command : commands) {
            if (command.isStop() && stopGoesAtOnceLocked())
                beside.push_back(command);
            else
                queueLocked(command);
        }
        if (!beside.empty() && !sendBesideLocked(beside)) {
            // No thread: first in the queue, as they would have been.
            queue_.insert(queue_.begin(), beside.begin(), beside.end());
        }
    }
    wake_.notify_one();
}

bool ControllerWorker::stopGoesAtOnceLocked() const
{
    // An idle link sends it next anyway. A call that may start motion
    // could still be on its way out, and the stop must not overtake it;
    // nor may it overtake a stop or a move still waiting.
    if (ending_ || !busy_ || motionUnderWay_ || besideRunning_ > 0)
        return false;
    return std::none_of(queue_.begin(), queue_.end(),
                        [](const LinkCommand &waiting) { return waiting.isStop() || waiting.startsMotion(); });
}

bool ControllerWorker::sendBesideLocked(std::vector<LinkCommand> stops)
{
    // The thread before has cleared besideRunning_ and needs the lock no more.
    if (beside_.joinable())
        beside_.join();
    try {
        beside_ = std::thread([this, stops]() mutable {
            const std::vector<int> results = sendStops(stops);
            for (std::size_t i = 0; i < stops.size(); ++i)
                reports_.done(id_, stops[i], results[i]);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                besideRunning_ = 0;
            }
            wake_.notify_all();
        });
    } catch (const std::system_error &) {
        return false;
    }
    besideRunning_ = int(stops.size());
    return true;
}

void ControllerWorker::queueLocked(const LinkCommand &command)
{
    auto place = queue_.end();
    if (command.isStop()) {
        while (place != queue_.begin() && !std::prev(place)->isStop() && !std::prev(place)->startsMotion())
            --place;
    }
    queue_.insert(place, command);
}

bool ControllerWorker::pollIfDue(std::chrono::milliseconds period)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ending_ || pollWanted_ || (busy_ && commandsRunning_ == 0))
            return false;
        if (lastPollStart_ && Clock::now() - *lastPollStart_ < period)
            return false;
        pollWanted_ = true;
    }
    wake_.notify_one();
    return true;
}

int ControllerWorker::pending() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return int(queue_.size()) + commandsRunning_ + besideRunning_;
}

std::optional<machine_status> ControllerWorker::latest(qint64 *ageMs) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (latest_ && ageMs)
        *ageMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - latestAt_).count();
    return latest_;
}

void ControllerWorker::setOwed(std::vector<LinkCommand> commands)
{
    for (LinkCommand &command : commands)
        command.owed = true;
    std::lock_guard<std::mutex> lock(mutex_);
    owed_ = std::move(commands);
}

void ControllerWorker::end()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    wake_.notify_one();
}

ControllerWorker::Work ControllerWorker::takeNext(std::vector<LinkCommand> &commands)
{
    commands.clear();
    if (ending_) {
        // Only the stops still go out, in their order; the rest is dropped.
        for (auto waiting = queue_.begin(); waiting != queue_.end();) {
            if (waiting->isStop()) {
                commands.push_back(*waiting);
                waiting = queue_.erase(waiting);
            } else {
                ++waiting;
            }
        }
        return commands.empty() ? Work::None : Work::Stops;
    }
    // Owed stops sit at the front once the controller has answered a poll
    // (poll()), so they go out ahead of the next poll as well.
    if (!queue_.empty() && queue_.front().isStop()) {
        while (!queue_.empty() && queue_.front().isStop()) {
            commands.push_back(queue_.front());
            queue_.pop_front();
        }
        return Work::Stops;
    }
    if (pollWanted_) {
        pollWanted_ = false;
        lastPollStart_ = Clock::now();
        return Work::Poll;
    }
    if (queue_.empty())
        return Work::None;
    commands.push_back(queue_.front());
    queue_.pop_front();
    return Work::Command;
}

void ControllerWorker::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Nothing goes out while stops sent beside the last call are under way.
        wake_.wait(lock, [this] { return besideRunning_ == 0 && (ending_ || pollWanted_ || !queue_.empty()); });
        std::vector<LinkCommand> commands;
        const Work work = takeNext(commands);
        if (work == Work::None)
            break;
        busy_ = true;
        commandsRunning_ = int(commands.size());
        motionUnderWay_ = work == Work::Command && commands.front().startsMotion();
        lock.unlock();
        if (work == Work::Poll) {
            poll();
        } else if (work == Work::Stops) {
            const std::vector<int> results = sendStops(commands);
            for (std::size_t i = 0; i < commands.size(); ++i)
                reports_.done(id_, commands[i], results[i]);
        } else {
            const int result = commands.front().execute(id_);
            reports_.done(id_, commands.front(), result);
        }
        lock.lock();
        busy_ = false;
        commandsRunning_ = 0;
        motionUnderWay_ = false;
    }
    std::deque<LinkCommand> dropped;
    dropped.swap(queue_);
    lock.unlock();
    for (const LinkCommand &command : dropped)
        reports_.done(id_, command, TQD_ERR_NOT_OPEN);
}

std::vector<int> ControllerWorker::sendStops(std::vector<LinkCommand> &stops)
{
    std::vector<LinkCommand *> all;
    for (LinkCommand &stop : stops)
        all.push_back(&stop);
    std::vector<int> results = sendTogether(all);

    // Sent together, the stops may reach the controller in any order. An
    // axis stop carried out just before the program's stop would leave a
    // move that the program started in between running, so once the
    // program's stop is confirmed the axis stops go out once more. A stop
    // counts as delivered only when both of its sends were answered.
    bool programStopped = false;
    std::vector<LinkCommand *> axes;
    std::vector<std::size_t> where;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        if (results[i] != TQD_OK)
            continue;
        if (stops[i].op == LinkCommand::StopProgram) {
            programStopped = true;
        } else if (stops[i].op == LinkCommand::Stop) {
            axes.push_back(&stops[i]);
            where.push_back(i);
        }
    }
    if (!programStopped || axes.empty())
        return results;
    const std::vector<int> again = sendTogether(axes);
    for (std::size_t k = 0; k < axes.size(); ++k)
        results[where[k]] = again[k];
    return results;
}

std::vector<int> ControllerWorker::sendTogether(std::vector<LinkCommand *> commands)
{
    std::vector<int> results(commands.size(), TQD_ERR_NOT_OPEN);
    if (commands.size() == 1) {
        results[0] = commands[0]->execute(id_);
        return results;
    }
    // Every command but the last on a thread of its own, started in their
    // order; the last on this one. A command for which no thread can be had
    // goes out from here, after the last.
    std::vector<std::thread> helpers;
    std::size_t threaded = 0;
    for (; threaded + 1 < commands.size(); ++threaded) {
        try {
            helpers.emplace_back([&commands, &results, threaded, this] {
                results[threaded] = commands[threaded]->execute(id_);
            });
        } catch (const std::system_error &) {
            break;
        }
    }
    results.back() = commands.back()->execute(id_);
    for (std::size_t i = threaded; i + 1 < commands.size(); ++i)
        results[i] = commands[i]->execute(id_);
    for (std::thread &helper : helpers)
        helper.join();
    return results;
}

void ControllerWorker::poll()
{
    machine_status record{};
    const int result = TQD2810_Get_Machine_Status(id_, &record);
    if (result > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        latest_ = record;
        latestAt_ = Clock::now();
        // The controller answers: what it owes goes out before anything
        // else, once (a copy still waiting from the last answer is replaced).
        queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [](const LinkCommand &c) { return c.owed; }),
                     queue_.end());
        queue_.insert(queue_.begin(), owed_.begin(), owed_.end());
    }
    reports_.polled(id_, result, record);
}
