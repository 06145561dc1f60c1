#include "commandcatalogue.h"

#include <QCoreApplication>

namespace {

using Kind = CommandCatalogue::Kind;
constexpr Kind I = Kind::Int;
constexpr Kind R = Kind::Real;
constexpr Kind _ = Kind::Unused;

// The chooser order is not the code order: this table is the mapping.
const CommandCatalogue::Entry entries[CommandCatalogue::Count] = {
    {"---", 0x0000, {_, _, _, _}},
    {QT_TRANSLATE_NOOP("QObject", "Set Single Para"), 0x0103, {I, R, R, R}},
    {QT_TRANSLATE_NOOP("QObject", "Set Home Para"), 0x0104, {I, R, R, I}},
    {QT_TRANSLATE_NOOP("QObject", "Set Line Para"), 0x0101, {R, R, R, _}},
    {QT_TRANSLATE_NOOP("QObject", "Set Arc Para"), 0x0102, {I, R, R, R}},
    {QT_TRANSLATE_NOOP("QObject", "Start Single Rel"), 0x0201, {I, R, R, R}},
    {QT_TRANSLATE_NOOP("QObject", "Start Single Abs"), 0x0202, {I, R, R, R}},
    {QT_TRANSLATE_NOOP("QObject", "Start Single Home"), 0x020A, {I, R, _, _}},
    {QT_TRANSLATE_NOOP("QObject", "Start 2Line Inter"), 0x0203, {I, R, R, _}},
    {QT_TRANSLATE_NOOP("QObject", "Start 3Line Inter"), 0x0204, {R, R, R, _}},
    {QT_TRANSLATE_NOOP("QObject", "Start 2Arc CW"), 0x0205, {R, R, R, R}},
    {QT_TRANSLATE_NOOP("QObject", "Start 2Arc CCW"), 0x020B, {R, R, R, R}},
    {QT_TRANSLATE_NOOP("QObject", "Pause Run"), 0x0206, {I, I, I, _}},
    {QT_TRANSLATE_NOOP("QObject", "Resume Run"), 0x0207, {I, I, I, _}},
    {QT_TRANSLATE_NOOP("QObject", "Stop Run"), 0x0208, {I, I, I, _}},
    {QT_TRANSLATE_NOOP("QObject", "Wait Axis Done"), 0x0209, {I, I, I, _}},
    {QT_TRANSLATE_NOOP("QObject", "Sleep"), 0x0301, {I, _, _, _}},
    {QT_TRANSLATE_NOOP("QObject", "Wait"), 0x0302, {_, _, _, _}},
    {QT_TRANSLATE_NOOP("QObject", "Jump"), 0x0303, {I, _, _, _}},
    {QT_TRANSLATE_NOOP("QObject", "Cycle"), 0x0304, {I, I, _, _}},
    {QT_TRANSLATE_NOOP("QObject", "Local Input Jump"), 0x0305, {I, I, I, _}},
    {QT_TRANSLATE_NOOP("QObject", "Ex Input Jump"), 0x0306, {I, I, I, I}},
    {QT_TRANSLATE_NOOP("QObject", "Exit"), 0x0307, {_, _, _, _}},
    {QT_TRANSLATE_NOOP("QObject", "Local Output Op"), 0x0401, {I, I, _, _}},
    {QT_TRANSLATE_NOOP("QObject", "Ex Output Op"), 0x0402, {I, I, I, _}},
    {QT_TRANSLATE_NOOP("QObject", "Wait Axis Home Done"), 0x020C, {I, I, I, _}},
};

} // namespace

const CommandCatalogue::Entry &CommandCatalogue::at(int index)
{
    Q_ASSERT(index >= 0 && index < Count);
    return entries[index];
}

int CommandCatalogue::indexOfCode(uint16_t code)
{
    for (int i = 0; i < Count; ++i)
        if (entries[i].code == code)
            return i;
    return -1;
}

const CommandCatalogue::Entry *CommandCatalogue::find(uint16_t code)
{
    const int index = indexOfCode(code);
    return index < 0 ? nullptr : &entries[index];
}

QString CommandCatalogue::displayName(const Entry &entry)
{
    if (entry.code == 0)
        return QString::fromLatin1(entry.name);
    return QCoreApplication::translate("QObject", entry.name);
}

QStringList CommandCatalogue::displayNames()
{
    QStringList names;
    names.reserve(Count);
    for (const Entry &entry : entries)
        names << displayName(entry);
    return names;
}

QString CommandCatalogue::displayNameOfCode(uint16_t code)
{
    const Entry *entry = find(code);
    return entry ? displayName(*entry) : QString();
}

int CommandCatalogue::codeOfName(const QString &name)
{
    for (const Entry &entry : entries)
        if (name == QLatin1String(entry.name) || name == displayName(entry))
            return entry.code;
    return -1;
}
