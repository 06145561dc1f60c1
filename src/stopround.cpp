#include "stopround.h"

#include "tqd2810.h"
#include "viewvalues.h"

#include <QObject>


void StopRound::send(TQD2810 &controller, int id, int tag)
{
    // Handed over together, so that the link sends them together.
    const std::vector<quint64> sent = controller.send(
        id, {LinkCommand::stopProgram(), LinkCommand::stop(viewvalues::AxisX, viewvalues::StopMode),
             LinkCommand::stop(viewvalues::AxisY, viewvalues::StopMode),
             LinkCommand::stop(viewvalues::AxisZ, viewvalues::StopMode)});
    for (const quint64 ticket : sent)
        tickets.insert(ticket, sent.front());
    Controller &entry = controllers[sent.front()];
    entry.outcome.id = id;
    entry.outcome.tag = tag;
    entry.left = int(sent.size());
}

std::optional<StopRound::Outcome> StopRound::take(const LinkCommand &command, int result)
{
    const auto ticket = tickets.constFind(command.ticket);
    if (ticket == tickets.constEnd())
        return std::nullopt;
    const quint64 first = ticket.value();
    tickets.erase(ticket);
    Controller &entry = controllers[first];
    // A link carries out its stops in the order they were sent, so the
    // first failure to come back is the first in call order.
    if (result != 0 && entry.outcome.ok) {
        entry.outcome.ok = false;
        entry.outcome.call = QLatin1String(command.callName());
        entry.outcome.code = result;
    }
    if (--entry.left > 0)
        return std::nullopt;
    return controllers.take(first).outcome;
}

QString StopRound::line(const QString &device, const Outcome &outcome)
{
    if (outcome.ok)
        return QObject::tr("%1: axes, interpolated move and program stopped").arg(device);
    return QObject::tr("%1: stop failed, %2 returned %3").arg(device, outcome.call, QString::number(outcome.code));
}
