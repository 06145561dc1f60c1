// The stops of one controller that the controller has not confirmed: a stop
// whose call failed is owed until a status record shows what it stops at
// rest (the axis neither running, paused nor homing; for axis 0, which also
// ends an interpolated move, every axis; the program not running). The
// link sends the owed stops again after every poll the controller answers,
// and motion commands are refused while any is owed.
#ifndef OWEDSTOPS_H
#define OWEDSTOPS_H

#include "linkcommand.h"

#include <QString>
#include <QStringList>

#include <vector>

class OwedStops {
public:
    // Takes a stop as owed; false when an equal one is owed already.
    bool owe(const LinkCommand &stop);
    // Drops the stops that `record` shows to have arrived and names them.
    QStringList settle(const machine_status &record);
    bool any() const { return !owed.empty(); }
    const std::vector<LinkCommand> &commands() const { return owed; }
    // What the owed stops stop, for the mark and the lines: "X, program".
    QString what() const;
    // What one stop stops: "X", "program".
    static QString name(const LinkCommand &stop);

private:
    std::vector<LinkCommand> owed;
};

#endif
