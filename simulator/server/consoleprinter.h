// Lines the simulator prints on standard output. Each is flushed at once:
// tests and scripts read the output of a running simulator line by line.
#ifndef SIM_CONSOLEPRINTER_H
#define SIM_CONSOLEPRINTER_H

#include <QString>

#include <string>

namespace sim {

void printLine(const std::string &line);
void printLine(const QString &line);

} // namespace sim

#endif
