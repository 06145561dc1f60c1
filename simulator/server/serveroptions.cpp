/*
 * Turns the program's arguments into a ServerOptions. The small parsers read one value each and
 * write their results only once the whole text has been accepted. parseServerOptions() declares
 * the options, lets Qt split the arguments, then checks value by value into a local ServerOptions
 * that starts from the defaults. It stops at the first error and leaves the reason in message;
 * printing it and ending the process are left to the caller.
 */
#include "serveroptions.h"

#include "wire.h"

#include <QCommandLineParser>
#include <QDir>
#include <QRegularExpression>

namespace sim {

namespace {

// Negative numbers are refused, so the -1 that switches a count off in FaultPlan cannot be typed;
// leaving the option out keeps it.
bool parseCount(const QString &text, int &out)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0)
        return false;
    out = value;
    return true;
}

QString operationNames()
{
    QStringList names;
    // The counter is wider than an operation code on purpose: a uint16_t would wrap from 0xffff to
    // 0 and the loop would never end.
    for (uint32_t op = 0; op <= 0xffff; ++op) {
        const std::string name = tqd::wire::opName(static_cast<uint16_t>(op));
        if (!name.empty())
            names << QString::fromStdString(name);
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

QString defaultStateDir()
{
    return QDir::homePath() + QStringLiteral("/.local/share/tqd2810-sim");
}

bool parseListenAddress(const QString &text, QHostAddress &address, quint16 &port)
{
    // Group 1 is a bracketed host, group 2 a bare one, group 3 the port. A bare host may hold no
    // colon, so "[::1]:8088" gives "::1" and "8088" while "::1:8088" does not match.
    static const QRegularExpression form(QStringLiteral("^(?:\\[([^\\]]+)\\]|([^:\\[\\]]+)):(\\d{1,5})$"));
    const auto match = form.match(text);
    if (!match.hasMatch())
        return false;
    const QString host = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    QHostAddress parsed;
    // Takes numeric addresses only; a host name is not looked up and counts as malformed.
    if (!parsed.setAddress(host))
        return false;
    const uint value = match.captured(3).toUInt();
    // Five digits still allow 65536 to 99999, which the cast below would wrap: 65537 would become
    // port 1.
    if (value > 65535)
        return false;
    address = parsed;
    port = static_cast<quint16>(value);
    return true;
}

bool parseRefusal(const QString &text, quint16 &op, qint32 &code)
{
    const int eq = text.indexOf(QLatin1Char('='));
    // Covers both a missing '=' (-1) and an empty operation name (0).
    if (eq <= 0)
        return false;
    uint16_t parsedOp = 0;
    if (!tqd::wire::opFromName(text.left(eq).toStdString(), parsedOp))
        return false;
    bool ok = false;
    // The text is split at its first '=', so a second one ends up in the number and makes it fail.
    // Zero is refused along with the positive numbers, because a refusal has to be a negative
    // answer.
    const qint32 parsedCode = text.mid(eq + 1).toInt(&ok);
    if (!ok || parsedCode >= 0)
        return false;
    op = parsedOp;
    code = parsedCode;
    return true;
}

bool parseServerOptions(const QStringList &arguments, ServerOptions &options, QString &message, bool &exitNow)
{
    exitNow = false;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "TQD2810 controller simulator: serves the controller library's link protocol over TCP.\n"
        "Standard input takes operator commands (type \"help\")."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address and port to listen on (default 127.0.0.1:8088; "
                                                   "port 0 picks a free one)."),
                                    QStringLiteral("ADDR:PORT"));
    const QCommandLineOption state(QStringLiteral("state"),
                                   QStringLiteral("Directory of the controller's flash (default %1).")
                                       .arg(defaultStateDir()),
                                   QStringLiteral("DIR"));
    const QCommandLineOption logRequests(QStringLiteral("log-requests"),
                                         QStringLiteral("Prints one line per request (except get-status and "
                                                        "hello) before carrying it out."));
    const QCommandLineOption delay(QStringLiteral("delay-ms"),
                                   QStringLiteral("Fault: delays every reply by N ms."), QStringLiteral("N"));
    const QCommandLineOption stall(QStringLiteral("stall-after"),
                                   QStringLiteral("Fault: after N requests on a connection, stops answering "
                                                  "(the connection stays open)."),
                                   QStringLiteral("N"));
    const QCommandLineOption drop(QStringLiteral("drop-after"),
                                  QStringLiteral("Fault: closes a connection after answering N requests."),
                                  QStringLiteral("N"));
    // The operation list is built on every start, not only for the help text, because the
    // description is part of the option.
    const QCommandLineOption refuse(QStringLiteral("refuse"),
                                    QStringLiteral("Fault: answers operation OP with the negative CODE "
                                                   "(repeatable). Operations: %1.")
                                        .arg(operationNames()),
                                    QStringLiteral("OP=CODE"));
    const QCommandLineOption maxConnections(QStringLiteral("max-connections"),
                                            QStringLiteral("Closes connections beyond N at once (default %1).")
                                                .arg(ServerLimits().maxConnections),
                                            QStringLiteral("N"));
    const QCommandLineOption frameTimeout(QStringLiteral("frame-timeout-ms"),
                                          QStringLiteral("Closes a connection whose frame is not complete N ms "
                                                         "after it began (default %1; 0: no limit).")
                                              .arg(ServerLimits().frameTimeoutMs),
                                          QStringLiteral("N"));
    parser.addOptions({help, listen, state, logRequests, maxConnections, frameTimeout, delay, stall, drop, refuse});

    // parse() only reports, whereas process() would print and end the program itself. An unknown
    // option or a missing value fails here, even when --help is given too.
    if (!parser.parse(arguments)) {
        message = parser.errorText();
        return false;
    }
    // Looked at before the values, so --help works next to a stray argument or a bad count. The
    // caller's options stay as they were.
    if (parser.isSet(help)) {
        message = parser.helpText();
        exitNow = true;
        return true;
    }
    if (!parser.positionalArguments().isEmpty()) {
        message = QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());
        return false;
    }

    // Everything is collected here and handed over at the end, so an error halfway through leaves
    // the caller's options untouched.
    ServerOptions out;
    out.stateDir = defaultStateDir();
    if (parser.isSet(listen) && !parseListenAddress(parser.value(listen), out.address, out.port)) {
        message = QStringLiteral("--listen wants ADDR:PORT, got \"%1\"").arg(parser.value(listen));
        return false;
    }
    if (parser.isSet(state))
        out.stateDir = parser.value(state);
    out.logRequests = parser.isSet(logRequests);
    // Each row ties an option to the field of out it fills, by reference; an option that is not
    // given leaves its field at the default.
    const struct {
        const QCommandLineOption &option;
        int &target;
    } counts[] = {{delay, out.faults.delayMs}, {stall, out.faults.stallAfter}, {drop, out.faults.dropAfter}};
    for (const auto &count : counts) {
        if (parser.isSet(count.option) && !parseCount(parser.value(count.option), count.target)) {
            // Both texts go into one arg() call: with two chained calls, a "%2" typed by the user
            // would be taken for a placeholder. names() holds the name without its dashes, hence
            // the "--" in the text.
            message = QStringLiteral("--%1 wants a count of 0 or more, got \"%2\"")
                          .arg(count.option.names().first(), parser.value(count.option));
            return false;
        }
    }
    // parseCount() accepts 0 and has stored it by the time the second test refuses it; that only
    // touches the local copy. For the frame timeout below, 0 is valid and means no limit.
    if (parser.isSet(maxConnections)
        && (!parseCount(parser.value(maxConnections), out.limits.maxConnections) || out.limits.maxConnections < 1)) {
        message = QStringLiteral("--max-connections wants a count of 1 or more, got \"%1\"")
                      .arg(parser.value(maxConnections));
        return false;
    }
    if (parser.isSet(frameTimeout) && !parseCount(parser.value(frameTimeout), out.limits.frameTimeoutMs)) {
        message = QStringLiteral("--frame-timeout-ms wants a count of 0 or more, got \"%1\"")
                      .arg(parser.value(frameTimeout));
        return false;
    }
    // values() yields every --refuse in the order given, where value() would yield only the last
    // one. An operation named twice is appended twice.
    for (const QString &value : parser.values(refuse)) {
        quint16 op = 0;
        qint32 code = 0;
        if (!parseRefusal(value, op, code)) {
            message = QStringLiteral("--refuse wants OP=CODE with a known operation and a negative code, "
                                     "got \"%1\"").arg(value);
            return false;
        }
        out.faults.refusals.append({op, code});
    }
    options = out;
    return true;
}

} // namespace sim
