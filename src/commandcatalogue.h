// The command catalogue of motion programs as the workbench shows it: the 26
// choices of a program row in chooser order, each with its name, its 16-bit
// command code and the kind of each of its four parameters. The rows are the
// programs' command table (programcommands.h); this class adds the names in
// the language of the moment. It serves the program cells, the program file,
// the compiler, its warnings and the dry run.
#ifndef COMMANDCATALOGUE_H
#define COMMANDCATALOGUE_H

#include "programcommands.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class CommandCatalogue {
public:
    using Kind = tqd::program::Kind;
    using Entry = tqd::program::Command;

    static constexpr int Count = tqd::program::commandCount;

    // Entry at a chooser index (0 to 25); index 0 is "---" with code 0.
    static const Entry &at(int index);
    // Chooser index of a code, or -1 for a code outside the catalogue.
    static int indexOfCode(uint16_t code) { return tqd::program::indexOf(code); }
    // The entry of a code, or null for a code outside the catalogue.
    static const Entry *find(uint16_t code) { return tqd::program::find(code); }
    // Whether a code names an entry (0, "---", included).
    static bool contains(uint16_t code) { return indexOfCode(code) >= 0; }

    // The name shown for an entry: "---" as it is, the others through the
    // translation lookup (context "QObject") in the language active now.
    static QString displayName(const Entry &entry);
    // The names of all entries in chooser order, as displayName gives them.
    static QStringList displayNames();
    // displayName of a code; an empty text for a code outside the catalogue.
    static QString displayNameOfCode(uint16_t code);
};

#endif
