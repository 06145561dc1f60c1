#include "simulatorserver.h"

#include "clientsession.h"
#include "consoleprinter.h"

namespace sim {

SimulatorServer::SimulatorServer(RequestDispatcher &dispatcher, SimulationClock &clock, const FaultPlan &faults,
                                 QObject *parent)
    : QObject(parent), dispatcher_(dispatcher), clock_(clock), faults_(faults)
{
    connect(&server_, &QTcpServer::newConnection, this, &SimulatorServer::acceptClients);
}

bool SimulatorServer::listen(const QHostAddress &address, quint16 port)
{
    return server_.listen(address, port);
}

QString SimulatorServer::listeningAddress() const
{
    const QHostAddress address = server_.serverAddress();
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(address.toString())
                             : address.toString();
    return QStringLiteral("%1:%2").arg(host).arg(server_.serverPort());
}

void SimulatorServer::acceptClients()
{
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        auto *session = new ClientSession(nextNumber_++, socket, dispatcher_, clock_, faults_, stalled_, this);
        sessions_.insert(session);
        connect(session, &ClientSession::finished, this, &SimulatorServer::endSession);
        printLine(QStringLiteral("connection %1 from %2").arg(session->number()).arg(session->peer()));
    }
}

void SimulatorServer::endSession(ClientSession *session)
{
    if (!sessions_.remove(session))
        return;
    printLine(QStringLiteral("connection %1 ended").arg(session->number()));
    session->deleteLater();
}

} // namespace sim
