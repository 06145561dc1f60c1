// Lines the simulator prints on standard output. Each is flushed at once:
// tests and scripts read the output of a running simulator line by line.
// A printed line is one line whatever it carries: control characters in it
// (a program name from a client, say), C1 controls, the Unicode line and
// paragraph separators and bytes that are not UTF-8 are shown as '?', so
// nothing a client sends can forge a line of its own or steer the terminal.
#ifndef SIM_CONSOLEPRINTER_H
#define SIM_CONSOLEPRINTER_H

#include <QString>

#include <string>

namespace sim {

// line, read as UTF-8, with every control character (U+0000-U+001F, U+007F,
// U+0080-U+009F), U+2028, U+2029 and every byte that is not UTF-8 replaced
// by '?'.
std::string escapeLine(const std::string &line);

void printLine(const std::string &line);
void printLine(const QString &line);
// Several lines of the simulator's own text (the help), printed as they are.
void printText(const QString &text);

} // namespace sim

#endif
