#include "consoleprinter.h"

#include <cstdio>

namespace sim {

std::string escapeLine(const std::string &line)
{
    std::string out = line;
    for (char &c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7f)
            c = '?';
    }
    return out;
}

void printLine(const std::string &line)
{
    const std::string safe = escapeLine(line);
    std::fwrite(safe.data(), 1, safe.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void printLine(const QString &line)
{
    printLine(line.toStdString());
}

void printText(const QString &text)
{
    const std::string bytes = text.toStdString();
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    if (bytes.empty() || bytes.back() != '\n')
        std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace sim
