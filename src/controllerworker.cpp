#include "controllerworker.h"

#include <algorithm>
#include <iterator>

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
}

void ControllerWorker::send(const LinkCommand &command)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto place = queue_.end();
        if (command.isStop()) {
            while (place != queue_.begin() && !std::prev(place)->isStop() && !std::prev(place)->startsMotion())
                --place;
        }
        queue_.insert(place, command);
    }
    wake_.notify_one();
}

bool ControllerWorker::pollIfDue(std::chrono::milliseconds period)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ending_ || pollWanted_ || (busy_ && !commandRunning_))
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
    return int(queue_.size()) + (commandRunning_ ? 1 : 0);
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

ControllerWorker::Work ControllerWorker::takeNext(LinkCommand &command)
{
    // Owed stops sit at the front once the controller has answered a poll
    // (poll()), so they go out ahead of the next poll as well.
    const bool stopFirst = !queue_.empty() && queue_.front().isStop();
    if (ending_) {
        // Only the stops still go out, in their order; the rest is dropped.
        const auto stop = std::find_if(queue_.begin(), queue_.end(),
                                       [](const LinkCommand &waiting) { return waiting.isStop(); });
        if (stop == queue_.end())
            return Work::None;
        command = *stop;
        queue_.erase(stop);
        return Work::Command;
    }
    if (pollWanted_ && !stopFirst) {
        pollWanted_ = false;
        lastPollStart_ = Clock::now();
        return Work::Poll;
    }
    if (queue_.empty())
        return Work::None;
    command = queue_.front();
    queue_.pop_front();
    return Work::Command;
}

void ControllerWorker::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return ending_ || pollWanted_ || !queue_.empty(); });
        LinkCommand command;
        const Work work = takeNext(command);
        if (work == Work::None)
            break;
        busy_ = true;
        commandRunning_ = work == Work::Command;
        lock.unlock();
        if (work == Work::Poll) {
            poll();
        } else {
            const int result = command.execute(id_);
            reports_.done(id_, command, result);
        }
        lock.lock();
        busy_ = false;
        commandRunning_ = false;
    }
    std::deque<LinkCommand> dropped;
    dropped.swap(queue_);
    lock.unlock();
    for (const LinkCommand &command : dropped)
        reports_.done(id_, command, TQD_ERR_NOT_OPEN);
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
