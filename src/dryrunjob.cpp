#include "dryrunjob.h"

#include <QMetaObject>

DryRunJob::DryRunJob(QObject *parent) : QObject(parent) {}

DryRunJob::~DryRunJob()
{
    cancel();
    if (worker.joinable())
        worker.join();
}

void DryRunJob::start(const QByteArray &program, const DryRunStart &start, double timeLimit)
{
    if (running || worker.joinable())
        return;
    running = true;
    limit = timeLimit;
    worker = std::thread([this, program, start, timeLimit] {
        const auto progress = [this](double seconds) {
            QMetaObject::invokeMethod(this, [this, seconds] { emit progressed(seconds); }, Qt::QueuedConnection);
        };
        DryRunResult result = DryRun::run(program, start, timeLimit, &cancelled, progress);
        // Delivered on the job's thread; dropped if the job is gone by then
        // (its destructor waits for this thread, so `this` is still valid here).
        QMetaObject::invokeMethod(
            this,
            [this, result = std::move(result)]() mutable {
                outcome = std::move(result);
                running = false;
                if (worker.joinable())
                    worker.join();
                emit finished();
            },
            Qt::QueuedConnection);
    });
}

void DryRunJob::cancel()
{
    cancelled.store(true, std::memory_order_relaxed);
}
