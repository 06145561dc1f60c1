// Runs a dry run on a thread of its own, so that the user interface and the
// views' polls go on while it runs. Progress and the result arrive as
// signals on the thread that owns the job. Cancelling, or destroying the
// job, stops the run at its next tick.
#ifndef DRYRUNJOB_H
#define DRYRUNJOB_H

#include "dryrun.h"

#include <QObject>

#include <atomic>
#include <thread>

class DryRunJob : public QObject {
    Q_OBJECT
public:
    explicit DryRunJob(QObject *parent = nullptr);
    ~DryRunJob() override;

    // Starts the run; a job runs once.
    void start(const QByteArray &program, const DryRunStart &start, double timeLimit = DryRun::DefaultTimeLimit);
    void cancel();
    bool isRunning() const { return running; }
    double timeLimit() const { return limit; }
    const DryRunResult &result() const { return outcome; }

signals:
    void progressed(double simulatedSeconds);
    void finished();

private:
    std::thread worker;
    std::atomic_bool cancelled{false};
    bool running = false;
    double limit = DryRun::DefaultTimeLimit;
    DryRunResult outcome;
};

#endif
