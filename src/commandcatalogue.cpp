/*
 * Looks entries up in the constant command table and translates their names on each call, keeping
 * no copy, so a change of language shows in the next names asked for.
 */
#include "commandcatalogue.h"

#include <QCoreApplication>

const CommandCatalogue::Entry &CommandCatalogue::at(int index)
{
    // Builds without assertions do not check the index; callers keep it in range.
    Q_ASSERT(index >= 0 && index < Count);
    return tqd::program::commands[std::size_t(index)];
}

QString CommandCatalogue::displayName(const Entry &entry)
{
    if (entry.code == tqd::program::NoCommand)
        return QString::fromLatin1(entry.name);
    return QCoreApplication::translate("QObject", entry.name);
}

QStringList CommandCatalogue::displayNames()
{
    QStringList names;
    names.reserve(Count);
    for (const Entry &entry : tqd::program::commands)
        names << displayName(entry);
    return names;
}

QString CommandCatalogue::displayNameOfCode(uint16_t code)
{
    const Entry *entry = find(code);
    return entry ? displayName(*entry) : QString();
}
