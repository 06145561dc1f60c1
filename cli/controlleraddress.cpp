/*
 * Splits the operator's text into host and port, refusing what does not fit, and joins the two
 * again for messages.
 */
#include "controlleraddress.h"

std::optional<ControllerAddress> ControllerAddress::parse(const QString &text, QString *error)
{
    const auto refuse = [&](const QString &why) -> std::optional<ControllerAddress> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    ControllerAddress address;
    // The last colon splits, so "a:b:80" gives host "a:b" and port 80; without a colon the default
    // port stays.
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    address.host = colon < 0 ? text : text.left(colon);
    if (address.host.isEmpty())
        return refuse(QStringLiteral("\"%1\" names no controller (ADDR or ADDR:PORT)").arg(text));
    if (colon >= 0) {
        const QString port = text.mid(colon + 1);
        // Five digits at most keep toInt() within range. "99999" passes here and fails the range
        // check below; "+80" or an empty port becomes 0 and fails there too.
        bool digits = !port.isEmpty() && port.size() <= 5;
        for (const QChar c : port)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        address.port = digits ? port.toInt() : 0;
        if (address.port < 1 || address.port > 65535)
            return refuse(QStringLiteral("\"%1\" is not a port from 1 to 65535").arg(port));
    }
    return address;
}

QString ControllerAddress::text() const
{
    return QStringLiteral("%1:%2").arg(host).arg(port);
}
