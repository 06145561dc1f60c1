// The TCP side of the simulator: accepts clients and gives each a session
// that talks to the one shared controller.
#ifndef SIM_SIMULATORSERVER_H
#define SIM_SIMULATORSERVER_H

#include "serveroptions.h"

#include <QObject>
#include <QSet>
#include <QTcpServer>

namespace sim {

class ClientSession;
class RequestDispatcher;
class SimulationClock;

class SimulatorServer : public QObject {
    Q_OBJECT
public:
    SimulatorServer(RequestDispatcher &dispatcher, SimulationClock &clock, const FaultPlan &faults,
                    QObject *parent = nullptr);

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
    void endSession(ClientSession *session);

    RequestDispatcher &dispatcher_;
    SimulationClock &clock_;
    const FaultPlan faults_;
    QTcpServer server_;
    QSet<ClientSession *> sessions_;
    int nextNumber_ = 1;
    bool stalled_ = false;
};

} // namespace sim

#endif
