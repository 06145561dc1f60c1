/*
 * Loads a motion program into the form the commands need, with the file extension choosing the
 * route. A source file fills the rows, the notes and the script compiled from them, while a
 * compiled file fills only the script. The two line builders then put the path in front of what
 * was found, ready for printing.
 */
#include "programinput.h"

#include "compilewarnings.h"
#include "programcompiler.h"
#include "programfile.h"

#include <QFile>
#include <QFileInfo>

ProgramInput::Kind ProgramInput::kindOf(const QString &path)
{
    // Only the part after the last dot counts: "PART.TQD" is a source, and "part.tqd.elo" is
    // compiled.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("tqd"))
        return Kind::Source;
    if (suffix == QLatin1String("elo"))
        return Kind::Compiled;
    return Kind::Unknown;
}

bool ProgramInput::load(const QString &path, QString *error)
{
    kind = kindOf(path);
    if (kind == Kind::Source) {
        ProgramFile::ReadResult read;
        if (!ProgramFile::load(path, &read, error))
            return false;
        rows = read.rows;
        notes = read.notes(path);
        compiled = ProgramCompiler::compile(rows);
        return true;
    }
    // `rows` and `notes` are not touched on this route, so they stay empty in a fresh object.
    if (kind == Kind::Compiled) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = file.errorString();
            return false;
        }
        compiled = file.readAll();
        // readAll() cannot report a failure itself and returns what it got so far. Without this
        // test a partly read script would pass as complete.
        if (file.error() != QFileDevice::NoError) {
            *error = file.errorString();
            return false;
        }
        return true;
    }
    *error = QStringLiteral("not a program file (.tqd) nor a compiled program (.elo)");
    return false;
}

QStringList ProgramInput::warningLines(const QString &path) const
{
    QStringList lines;
    for (const CompileWarning &warning : CompileWarnings::check(rows))
        lines << QStringLiteral("%1:%2:%3: warning: %4")
                     .arg(path, QString::number(warning.row), QString::number(warning.column),
                          warning.message(rows.size()));
    return lines;
}

QStringList ProgramInput::noteLines(const QString &path) const
{
    QStringList lines;
    for (const QString &note : notes)
        lines << QStringLiteral("%1: warning: %2").arg(path, note);
    return lines;
}
