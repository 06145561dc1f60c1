/*
 * Listens on a TCP port and makes a ClientSession of every connection it keeps. The notifier on
 * the listening socket calls acceptClients(), which empties the backlog in one go. A failed accept
 * switches the notifier off and starts a timer, whose end switches it on and accepts again.
 * Sessions stay in sessions_, which the connection limit counts, until their finished signal
 * brings them to endSession().
 */
#include "simulatorserver.h"

#include "clientsession.h"
#include "consoleprinter.h"

#include <QTcpSocket>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace sim {

SimulatorServer::SimulatorServer(RequestDispatcher &dispatcher, SimulationClock &clock, const FaultPlan &faults,
                                 const ServerLimits &limits, QObject *parent)
    : QObject(parent), dispatcher_(dispatcher), clock_(clock), faults_(faults), limits_(limits)
{
    acceptPause_.setSingleShot(true);
    connect(&acceptPause_, &QTimer::timeout, this, &SimulatorServer::resumeAccepting);
}

bool SimulatorServer::listen(const QHostAddress &address, quint16 port)
{
    if (!server_.listen(address, port))
        return false;
    // QTcpServer's own notifier has to be off, or it would take the connections before
    // acceptClients() sees them.
    server_.pauseAccepting();
    incoming_ = std::make_unique<QSocketNotifier>(server_.socketDescriptor(), QSocketNotifier::Read);
    connect(incoming_.get(), &QSocketNotifier::activated, this, &SimulatorServer::acceptClients);
    return true;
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
    for (;;) {
        // Qt makes the listening socket non-blocking, so an empty backlog ends the loop with
        // EAGAIN. Accepted sockets do not inherit that flag on Linux, hence SOCK_NONBLOCK.
        const int fd = ::accept4(int(server_.socketDescriptor()), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            // An interrupted call, or a client that left while waiting, says nothing about the
            // next connection.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                acceptFailed(errno);
            return;
        }
        if (acceptFailing_) {
            acceptFailing_ = false;
            acceptPauseMs_ = kFirstAcceptPauseMs;
            printLine(QStringLiteral("accepting connections again"));
        }
        auto *socket = new QTcpSocket;
        if (!socket->setSocketDescriptor(fd)) {
            ::close(fd);
            delete socket;
            continue;
        }
        // Refused only after the accept, so that the line can name the peer. With a limit of 256,
        // the 257th connection is closed; it uses up no connection number.
        if (sessions_.size() >= limits_.maxConnections) {
            printLine(QStringLiteral("connection from %1:%2 refused: %3 connections open")
                          .arg(socket->peerAddress().toString())
                          .arg(socket->peerPort())
                          .arg(sessions_.size()));
            socket->abort();
            delete socket;
            continue;
        }
        auto *session = new ClientSession(nextNumber_++, socket, dispatcher_, clock_, faults_, limits_, stalled_, this);
        sessions_.insert(session);
        connect(session, &ClientSession::finished, this, &SimulatorServer::endSession);
        printLine(QStringLiteral("connection %1 from %2").arg(session->number()).arg(session->peer()));
    }
}

void SimulatorServer::acceptFailed(int error)
{
    // Typically out of descriptors: the waiting connection stays in the
    // backlog and would fail again at once. Try again after a pause.
    if (!acceptFailing_)
        printLine(QStringLiteral("cannot accept connections (%1), trying again").arg(QString::fromLocal8Bit(std::strerror(error))));
    acceptFailing_ = true;
    // The waiting connection keeps the socket readable, so an enabled notifier would fire without
    // end.
    incoming_->setEnabled(false);
    acceptPause_.start(acceptPauseMs_);
    // Kept for the next failure: the pauses run 50, 100, 200, 400, 800, then 1000 ms, until a
    // successful accept resets them.
    acceptPauseMs_ = std::min(acceptPauseMs_ * 2, kLastAcceptPauseMs);
}

void SimulatorServer::resumeAccepting()
{
    // Enabled before accepting: another failure switches it off again, which the opposite order
    // would undo.
    incoming_->setEnabled(true);
    acceptClients();
}

void SimulatorServer::endSession(ClientSession *session)
{
    // A session already removed is ignored, so none is reported or deleted twice.
    if (!sessions_.remove(session))
        return;
    printLine(QStringLiteral("connection %1 ended").arg(session->number()));
    // The session is still emitting finished at this point, so it must outlive this call.
    session->deleteLater();
}

} // namespace sim
