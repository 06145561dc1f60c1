/*
 * Turns messages, text and JSON into complete byte strings and sends each to one of two streams.
 * The printing methods all end in write(), the one place that touches a stream; notes and failures
 * go to err, which keeps out for results. libraryFailure() derives an exit code and a text from a
 * library result and hands both to fail().
 */
#include "console.h"

#include "resultcode.h"

#include <QJsonDocument>
#include <QMutexLocker>

Console::Console(std::FILE *out, std::FILE *err) : out(out), err(err) {}

void Console::write(std::FILE *stream, const QByteArray &bytes)
{
    // The lock covers the write and the flush together, so lines from several threads cannot mix.
    // This holds only because callers append the newline before calling.
    QMutexLocker locker(&lock);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void Console::print(const QString &line)
{
    write(out, line.toUtf8() + '\n');
}

void Console::printJson(const QJsonObject &document)
{
    write(out, QJsonDocument(document).toJson(QJsonDocument::Compact) + '\n');
}

void Console::printText(const QString &text)
{
    // Text that already ends in a newline gets no second one, while empty text still prints an
    // empty line.
    write(out, text.endsWith(QLatin1Char('\n')) ? text.toUtf8() : text.toUtf8() + '\n');
}

void Console::note(const QString &line)
{
    write(err, line.toUtf8() + '\n');
}

int Console::fail(exitcode::Code code, const QString &message)
{
    // One line whatever the message holds.
    QString line = message;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    write(err, "tqd2810: " + line.toUtf8() + '\n');
    return code;
}

int Console::libraryFailure(const QString &where, const char *operation, int result)
{
    return fail(exitcode::ofLibraryResult(result), where + QStringLiteral(": ") + libraryFailureText(operation, result));
}

QString Console::libraryFailureText(const char *operation, int result)
{
    const QString name = ResultCode::name(result);
    // A result without a name reads "result -7"; a named one shows the name with the number in
    // brackets.
    const QString code = name.isEmpty() ? QStringLiteral("result %1").arg(result)
                                        : QStringLiteral("%1 (%2)").arg(name).arg(result);
    return QStringLiteral("%1 failed: %2: %3").arg(QLatin1String(operation), code, ResultCode::meaning(result));
}
