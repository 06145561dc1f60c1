#include "consoleprinter.h"

#include <QTextCodec>

#include <cstdio>

namespace sim {

std::string escapeLine(const std::string &line)
{
    // Bytes that are not UTF-8 decode to NUL, which is escaped with the
    // other controls (a raw 0x9B is CSI to a terminal of 8-bit controls).
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    QString text = QTextCodec::codecForName("UTF-8")->toUnicode(line.data(), int(line.size()), &state);
    text += QString(state.remainingChars, QLatin1Char('\0')); // the bytes of a character cut at the end
    for (QChar &c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029)
            c = QLatin1Char('?');
    }
    return text.toStdString();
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
