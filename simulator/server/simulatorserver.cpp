#include "simulatorserver.h"

#include "clientsession.h"
#include "consoleprinter.h"

#include <QTcpSocket>

#include <algorithm>

namespace sim {

SimulatorServer::SimulatorServer(RequestDispatcher &dispatcher, SimulationClock &clock, const FaultPlan &faults,
                                 const ServerLimits &limits, QObject *parent)
    : QObject(parent), dispatcher_(dispatcher), clock_(clock), faults_(faults), limits_(limits)
{
    // Sessions are created as soon as Qt accepts; none wait in Qt's queue.
    server_.setMaxPendingConnections(1);
    acceptPause_.setSingleShot(true);
    connect(&server_, &QTcpServer::newConnection, this, &SimulatorServer::acceptClients);
    connect(&server_, &QTcpServer::acceptError, this, &SimulatorServer::acceptFailed);
    connect(&acceptPause_, &QTimer::timeout, &server_, &QTcpServer::resumeAccepting);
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
    if (acceptFailing_) {
        acceptFailing_ = false;
        acceptPauseMs_ = kFirstAcceptPauseMs;
        printLine(QStringLiteral("accepting connections again"));
    }
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        if (sessions_.size() >= limits_.maxConnections) {
            printLine(QStringLiteral("connection from %1:%2 refused: %3 connections open")
                          .arg(socket->peerAddress().toString())
                          .arg(socket->peerPort())
                          .arg(sessions_.size()));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto *session = new ClientSession(nextNumber_++, socket, dispatcher_, clock_, faults_, limits_, this);
        sessions_.insert(session);
        connect(session, &ClientSession::finished, this, &SimulatorServer::endSession);
        printLine(QStringLiteral("connection %1 from %2").arg(session->number()).arg(session->peer()));
    }
}

void SimulatorServer::acceptFailed(QAbstractSocket::SocketError)
{
    // Typically out of descriptors: the waiting connection stays in the
    // backlog and would fail again at once. Try again after a pause.
    if (!acceptFailing_)
        printLine(QStringLiteral("cannot accept connections (%1), trying again").arg(server_.errorString()));
    acceptFailing_ = true;
    server_.pauseAccepting();
    acceptPause_.start(acceptPauseMs_);
    acceptPauseMs_ = std::min(acceptPauseMs_ * 2, kLastAcceptPauseMs);
}

void SimulatorServer::endSession(ClientSession *session)
{
    if (!sessions_.remove(session))
        return;
    printLine(QStringLiteral("connection %1 ended").arg(session->number()));
    session->deleteLater();
}

} // namespace sim
