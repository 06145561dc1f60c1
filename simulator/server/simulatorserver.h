// The TCP side of the simulator: accepts clients and gives each a session
// that talks to the one shared controller. Connections beyond the limit are
// closed as soon as they are accepted; when accepting fails (the process is
// out of descriptors) it pauses and tries again later instead of spinning.
// It accepts through its own notifier on the listening socket: QTcpServer
// reports such a failure only when it is the first error its socket ever
// had, and otherwise retries at once, for as long as the failure lasts.
#ifndef SIM_SIMULATORSERVER_H
#define SIM_SIMULATORSERVER_H

#include "serveroptions.h"

#include <QObject>
#include <QSet>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTimer>

#include <memory>

namespace sim {

class ClientSession;
class RequestDispatcher;
class SimulationClock;

class SimulatorServer : public QObject {
    Q_OBJECT
public:
    SimulatorServer(RequestDispatcher &dispatcher, SimulationClock &clock, const FaultPlan &faults,
                    const ServerLimits &limits = ServerLimits(), QObject *parent = nullptr);

    // Pause before accepting again after a failed accept: doubles from the
    // first to the last value while failures go on.
    static constexpr int kFirstAcceptPauseMs = 50;
    static constexpr int kLastAcceptPauseMs = 1000;

    bool listen(const QHostAddress &address, quint16 port);
    QString errorString() const { return server_.errorString(); }
    // "ADDR:PORT" with the port actually bound.
    QString listeningAddress() const;
    int connectionCount() const { return sessions_.size(); }
    // The controller stops answering (on every connection, new ones too)
    // while stalled, and answers again afterwards.
    void setStalled(bool stalled) { stalled_ = stalled; }
    bool isStalled() const { return stalled_; }

private:
    void acceptClients();
    void acceptFailed(int error);
    void resumeAccepting();
    void endSession(ClientSession *session);

    RequestDispatcher &dispatcher_;
    SimulationClock &clock_;
    const FaultPlan faults_;
    const ServerLimits limits_;
    QTcpServer server_; // binds and listens; accepting is done here
    std::unique_ptr<QSocketNotifier> incoming_;
    QTimer acceptPause_;
    int acceptPauseMs_ = kFirstAcceptPauseMs;
    bool acceptFailing_ = false;
    QSet<ClientSession *> sessions_;
    int nextNumber_ = 1;
    bool stalled_ = false;
};

} // namespace sim

#endif
