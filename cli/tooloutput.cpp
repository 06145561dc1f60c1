/*
 * Formats results and failures and sends them through write, the one place that touches the
 * streams. Each caller there hands over its text with the newline already attached, so a line goes
 * out in one piece.
 */
#include "tooloutput.h"

#include "resultcode.h"

#include <QJsonDocument>
#include <QMutexLocker>

ToolOutput::ToolOutput(std::FILE *out, std::FILE *err) : out(out), err(err) {}

void ToolOutput::write(std::FILE *stream, const QByteArray &bytes)
{
    // Held over both the write and the flush, so lines from threads sharing this object do not
    // mix.
    QMutexLocker locker(&lock);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void ToolOutput::print(const QString &line)
{
    write(out, line.toUtf8() + '\n');
}

void ToolOutput::printJson(const QJsonObject &document)
{
    write(out, QJsonDocument(document).toJson(QJsonDocument::Compact) + '\n');
}

void ToolOutput::printText(const QString &text)
{
    // Adds a newline only when the text lacks one, so ready-made documents get no extra empty
    // line.
    write(out, text.endsWith(QLatin1Char('\n')) ? text.toUtf8() : text.toUtf8() + '\n');
}

void ToolOutput::note(const QString &line)
{
    write(err, line.toUtf8() + '\n');
}

int ToolOutput::fail(exitcode::Code code, const QString &message)
{
    // One line whatever the message holds.
    QString line = message;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    write(err, "tqd2810: " + line.toUtf8() + '\n');
    return code;
}

int ToolOutput::libraryFailure(const QString &where, const char *operation, int result)
{
    return fail(exitcode::ofLibraryResult(result),
                where + QStringLiteral(": ") + libraryFailureText(operation, result));
}

QString ToolOutput::libraryFailureText(const char *operation, int result)
{
    // A result without a name is shown by number alone: 7 becomes "result 7", while -6 becomes its
    // name followed by "(-6)".
    const QString name = ResultCode::name(result);
    const QString code = name.isEmpty() ? QStringLiteral("result %1").arg(result)
                                        : QStringLiteral("%1 (%2)").arg(name).arg(result);
    return QStringLiteral("%1 failed: %2: %3").arg(QLatin1String(operation), code, ResultCode::meaning(result));
}
