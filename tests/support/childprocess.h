// A QProcess whose child dies with the test: a test that crashes or is
// killed by a time-out must not leave simulators, brokers or agents behind.
#ifndef CHILDPROCESS_H
#define CHILDPROCESS_H

#include <QProcess>

#include <csignal>

#include <sys/prctl.h>
#include <sys/resource.h>

class ChildProcess : public QProcess {
public:
    // descriptorLimit: descriptors the child may open at once (0: the test's own limit).
    explicit ChildProcess(int descriptorLimit = 0) : m_descriptorLimit(descriptorLimit) {}

protected:
    void setupChildProcess() override
    {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (m_descriptorLimit > 0) {
            const rlimit limit{rlim_t(m_descriptorLimit), rlim_t(m_descriptorLimit)};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    }

private:
    int m_descriptorLimit;
};

#endif
