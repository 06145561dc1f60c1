/*
 * Walks the program rows once and records each doubtful cell as a CompileWarning, which holds only
 * position, kind and text; message() words it later, in the language then active. Both messages
 * and summary run check afresh and differ only in the cap on the number of lines. The rows
 * themselves are never changed.
 */
#include "compilewarnings.h"

#include "commandcatalogue.h"
#include "programcompiler.h"

#include <QObject>

namespace {

using Kind = CommandCatalogue::Kind;

// The compiler's own conversions, so that a warning means exactly that the
// compiled record carries 0.
bool converts(Kind kind, const QString &text)
{
    // The converted value is dropped; only the flag counts.
    bool ok = false;
    if (kind == Kind::Int)
        ProgramCompiler::intParameter(text, &ok);
    else
        ProgramCompiler::realParameter(text, &ok);
    return ok;
}

} // namespace

QString CompileWarnings::columnTitle(int column)
{
    switch (column) {
    case 0: return QObject::tr("Func");
    case 1: return QObject::tr("Para1");
    case 2: return QObject::tr("Para2");
    case 3: return QObject::tr("Para3");
    case 4: return QObject::tr("Para4");
    default: return QObject::tr("Remarks");
    }
}

QVector<CompileWarning> CompileWarnings::check(const ProgramRows &rows)
{
    QVector<CompileWarning> warnings;
    for (int r = 0; r < rows.size(); ++r) {
        const ProgramRow &row = rows[r];
        // Rows with code 0 are passed over, whatever their parameter cells hold.
        if (row.code == 0)
            continue;
        const CommandCatalogue::Entry *entry = CommandCatalogue::find(row.code);
        if (!entry) {
            // Without an entry the kinds of the parameters are unknown, so the row gets this one
            // warning, on column 0, and its cells stay unchecked.
            warnings.append({r, 0, CompileWarning::Kind::UnknownCode, QString::number(row.code)});
            continue;
        }
        for (int k = 0; k < ProgramRow::ParameterCount; ++k) {
            const Kind kind = entry->kinds[std::size_t(k)];
            if (kind == Kind::Unused)
                continue;
            const QString &text = row.parameter(k);
            // Blanks count as empty. The continue below covers optional parameters too, so an
            // empty cell is never also reported as failing to convert.
            if (text.trimmed().isEmpty()) {
                if (!entry->optional[std::size_t(k)])
                    warnings.append({r, k + 1, CompileWarning::Kind::Empty, text});
                continue;
            }
            if (!converts(kind, text)) {
                warnings.append({r, k + 1,
                                 kind == Kind::Int ? CompileWarning::Kind::NotAWholeNumber
                                                   : CompileWarning::Kind::NotANumber,
                                 text});
                continue;
            }
            // Only text that converted gets here, so a cell has at most one warning. In a program
            // of 10 rows the targets 0 to 9 pass, while -1 and 10 are reported.
            if (k == entry->target) {
                const int32_t value = ProgramCompiler::intParameter(text);
                if (value < 0 || value >= rows.size())
                    warnings.append({r, k + 1, CompileWarning::Kind::TargetOutside, text.trimmed()});
            }
        }
    }
    return warnings;
}

QStringList CompileWarnings::messages(const ProgramRows &rows)
{
    QStringList lines;
    for (const CompileWarning &warning : check(rows))
        lines << warning.message(rows.size());
    return lines;
}

QStringList CompileWarnings::summary(const ProgramRows &rows)
{
    const QVector<CompileWarning> warnings = check(rows);
    QStringList lines;
    // 130 warnings give 100 lines and one more that counts the other 30; exactly 100 give no
    // counting line.
    for (int i = 0; i < warnings.size() && i < MaxShown; ++i)
        lines << warnings.at(i).message(rows.size());
    if (warnings.size() > MaxShown)
        lines << QObject::tr("and %L1 more warnings; the first %L2 are shown")
                     .arg(warnings.size() - MaxShown)
                     .arg(MaxShown);
    return lines;
}

QString CompileWarning::message(int rowCount) const
{
    // The local title hides the member of the same name, hence this->column.
    const QString column = CompileWarnings::columnTitle(this->column);
    switch (kind) {
    case Kind::NotAWholeNumber:
        return QObject::tr("Row %1, %2: \"%3\" is not a whole number in the controller's range; the controller gets 0").arg(row).arg(column, text);
    case Kind::NotANumber:
        return QObject::tr("Row %1, %2: \"%3\" is not a number in the controller's range; the controller gets 0").arg(row).arg(column, text);
    case Kind::Empty:
        return QObject::tr("Row %1, %2: the parameter is empty; the controller gets 0").arg(row).arg(column);
    case Kind::UnknownCode:
        return QObject::tr("Row %1, %2: command code %3 is not in the command list").arg(row).arg(column, text);
    case Kind::TargetOutside:
        return QObject::tr("Row %1, %2: row %3 is outside the program (rows 0 to %4)")
            .arg(row)
            .arg(column, text)
            .arg(rowCount - 1);
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // that checks enum switches can point out a new kind that lacks a message.
    return QString();
}
