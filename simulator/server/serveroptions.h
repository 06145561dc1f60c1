// Command line of the simulator: where it listens, where it keeps its flash,
// whether it prints requests, and the faults it injects for tests.
#ifndef SIM_SERVEROPTIONS_H
#define SIM_SERVEROPTIONS_H

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace sim {

// Faults injected on every connection; -1 switches a count off.
struct FaultPlan {
    int delayMs = 0;     // every reply leaves this much later
    int stallAfter = -1; // after this many requests the connection goes silent
    int dropAfter = -1;  // after this many requests (answered) it is closed
    QList<QPair<quint16, qint32>> refusals; // operation code, answer code
};

// What one client may hold of the simulator.
struct ServerLimits {
    int maxConnections = 256;  // further connections are closed at once
    int frameTimeoutMs = 10000; // a frame begun and not completed by then ends its connection; 0: no limit
    int maxWaitingReplies = 64; // delayed replies per connection before it is no longer read
};

struct ServerOptions {
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 8088;
    QString stateDir;
    bool logRequests = false;
    FaultPlan faults;
    ServerLimits limits;
};

QString defaultStateDir();

// "ADDR:PORT" (an IPv6 address in brackets); false when malformed.
bool parseListenAddress(const QString &text, QHostAddress &address, quint16 &port);
// "OP=CODE" with an operation name of the link protocol and a negative code.
bool parseRefusal(const QString &text, quint16 &op, qint32 &code);

// Parses the arguments (program name first). On --help or --version fills
// message and returns true with exitNow set; on an error returns false with
// the reason in message.
bool parseServerOptions(const QStringList &arguments, ServerOptions &options, QString &message, bool &exitNow);

} // namespace sim

#endif
