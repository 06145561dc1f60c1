#include "consoleprinter.h"

#include <cstdio>

namespace sim {

void printLine(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void printLine(const QString &line)
{
    printLine(line.toStdString());
}

} // namespace sim
