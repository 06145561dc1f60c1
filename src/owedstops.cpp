/*
 * Keeps a list of stops without duplicates. owe adds a stop at the end, settle takes out those a
 * status record shows as arrived, and what joins the names of those left. The order in which stops
 * were owed survives each step.
 */
#include "owedstops.h"

#include <QObject>
#include <QStringList>

#include <algorithm>

namespace {

bool sameStop(const LinkCommand &a, const LinkCommand &b)
{
    // Two program stops are equal whatever their axis fields hold.
    return a.op == b.op && (a.op == LinkCommand::StopProgram || a.axis == b.axis);
}

bool axisAtRest(const machine_status &record, int axis)
{
    return !(record.axis_status[axis] & (TQD_AXIS_RUNNING | TQD_AXIS_PAUSED | TQD_AXIS_HOMING));
}

bool arrived(const LinkCommand &stop, const machine_status &record)
{
    if (stop.op == LinkCommand::StopProgram)
        return !(record.machine_run_status & TQD_RUN_AUTO);
    if (stop.axis != 0)
        return axisAtRest(record, stop.axis);
    // Axis 0 also stops an interpolated move, whichever axes it drives.
    for (int axis = 0; axis < 3; ++axis)
        if (!axisAtRest(record, axis))
            return false;
    return true;
}

} // namespace

bool OwedStops::owe(const LinkCommand &stop)
{
    // sameStop ignores the ticket, so the same stop sent again under another ticket is not added
    // twice.
    if (std::any_of(owed.begin(), owed.end(), [&stop](const LinkCommand &o) { return sameStop(o, stop); }))
        return false;
    LinkCommand kept = stop;
    kept.ticket = 0;
    owed.push_back(kept);
    return true;
}

QStringList OwedStops::settle(const machine_status &record)
{
    QStringList names;
    // Stops still owed move to the front and settled points at the first arrived one. With X, Y
    // and program owed and only Y at rest, the list becomes X, program, Y.
    const auto settled = std::stable_partition(owed.begin(), owed.end(), [&record](const LinkCommand &stop) {
        return !arrived(stop, record);
    });
    // The arrived stops are still intact behind settled, so they must be named before the erase.
    for (auto stop = settled; stop != owed.end(); ++stop)
        names << name(*stop);
    owed.erase(settled, owed.end());
    return names;
}

QString OwedStops::what() const
{
    QStringList names;
    for (const LinkCommand &stop : owed)
        names << name(stop);
    return names.join(QStringLiteral(", "));
}

QString OwedStops::name(const LinkCommand &stop)
{
    static const char *const axisNames[] = {"X", "Y", "Z"};
    if (stop.op == LinkCommand::StopProgram)
        return QObject::tr("program");
    // An axis without a letter is shown by its number, so 3 gives "3" instead of reading past
    // axisNames.
    return stop.axis >= 0 && stop.axis < 3 ? QString::fromLatin1(axisNames[stop.axis]) : QString::number(stop.axis);
}
