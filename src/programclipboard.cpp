/*
 * Turns program rows into tab-separated lines and back, using the command catalogue to go between
 * codes and names. Writing blanks out tabs and line breaks inside the texts, so reading can split
 * at line ends and then at tabs without any quoting. Reading rejects nothing: an unknown command
 * becomes code 0, and a ";" stays in the text and is only reported by a flag.
 */
#include "programclipboard.h"

#include "commandcatalogue.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

QString oneLine(QString text)
{
    for (QChar &c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return text;
}

} // namespace

QString ProgramClipboard::write(const ProgramRows &rows)
{
    QString text;
    for (const ProgramRow &row : rows) {
        const CommandCatalogue::Entry *entry = CommandCatalogue::find(row.code);
        text += entry ? QString::fromLatin1(entry->name) : QString();
        for (const QString &field : row.texts)
            text += QLatin1Char('\t') + oneLine(field);
        text += QLatin1Char('\n');
    }
    return text;
}

int ProgramClipboard::codeOfField(const QString &field)
{
    const QString name = field.trimmed();
    if (name.isEmpty())
        return -1;
    // The first entry that matches under either name wins.
    for (int i = 0; i < CommandCatalogue::Count; ++i) {
        const CommandCatalogue::Entry &entry = CommandCatalogue::at(i);
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0
            || name.compare(CommandCatalogue::displayName(entry), Qt::CaseInsensitive) == 0)
            return entry.code;
    }
    return -1;
}

ProgramClipboard::ReadResult ProgramClipboard::read(const QString &text)
{
    ReadResult result;
    // CR LF must come before the lone CR, or each such pair would count as two line ends and add
    // an empty row.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineEnd);
    // "a\n" splits into "a" and an empty string, which is dropped; "a\n\n" still gives one empty
    // row after "a".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    result.rows.reserve(lines.size());
    for (const QString &line : qAsConst(lines)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        ProgramRow row;
        const int code = codeOfField(fields.at(0));
        row.code = code < 0 ? 0 : uint16_t(code);
        for (int k = 0; k < int(row.texts.size()) && k + 1 < fields.size(); ++k) {
            row.texts[std::size_t(k)] = fields.at(k + 1);
            if (fields.at(k + 1).contains(QLatin1Char(';')))
                result.holdsSeparator = true;
        }
        result.rows.append(row);
    }
    return result;
}
