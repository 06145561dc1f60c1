// Lines the simulator prints on standard output. Each is flushed at once:
// tests and scripts read the output of a running simulator line by line.
// A printed line is one line whatever it carries: control characters in it
// (a program name from a client, say) are shown as '?', so nothing a client
// sends can forge a line of its own.
#ifndef SIM_CONSOLEPRINTER_H
#define SIM_CONSOLEPRINTER_H

#include <QString>

#include <string>

namespace sim {

// line with every control character (0x00-0x1f, 0x7f) replaced by '?'.
std::string escapeLine(const std::string &line);

void printLine(const std::string &line);
void printLine(const QString &line);
// Several lines of the simulator's own text (the help), printed as they are.
void printText(const QString &text);

} // namespace sim

#endif
