// The command catalogue of motion programs: the 26 choices of a program row
// in chooser order, each with its name, its 16-bit command code and the kind
// of each of its four parameters. One table serves the program cells, the
// program file, the compiler, its warnings and the dry run.
#ifndef COMMANDCATALOGUE_H
#define COMMANDCATALOGUE_H

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class CommandCatalogue {
public:
    // How the compiler encodes a parameter: a 32-bit signed int, a 32-bit
    // IEEE float, or four zero bytes for a parameter the command does not use.
    enum class Kind : uint8_t { Unused, Int, Real };

    struct Entry {
        const char *name; // untranslated; "---" is never translated
        uint16_t code;
        std::array<Kind, 4> kinds;
    };

    static constexpr int Count = 26;

    // Entry at a chooser index (0 to 25); index 0 is "---" with code 0.
    static const Entry &at(int index);
    // Chooser index of a code, or -1 for a code outside the catalogue.
    static int indexOfCode(uint16_t code);
    // The entry of a code, or null for a code outside the catalogue.
    static const Entry *find(uint16_t code);
    // Whether a code names an entry (0, "---", included).
    static bool contains(uint16_t code) { return indexOfCode(code) >= 0; }

    // The name shown for an entry: "---" as it is, the others through the
    // translation lookup (context "QObject") in the language active now.
    static QString displayName(const Entry &entry);
    // The names of all entries in chooser order, as displayName gives them.
    static QStringList displayNames();
    // displayName of a code; an empty text for a code outside the catalogue.
    static QString displayNameOfCode(uint16_t code);
    // The code whose untranslated or displayed name is `name` exactly; -1 if
    // there is none.
    static int codeOfName(const QString &name);
};

#endif
