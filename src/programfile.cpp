#include "programfile.h"

#include <QFile>
#include <QObject>
#include <QSaveFile>
#include <QTextCodec>

#include <algorithm>

namespace {

const char LineEnd[] = "\r\n";

// One line of the text without its line end (LF or CR LF); `position`
// moves to the start of the next line.
QStringRef nextLine(const QString &text, int &position)
{
    const int start = position;
    int newline = text.indexOf(QLatin1Char('\n'), start);
    if (newline < 0)
        newline = text.size();
    position = newline + 1;
    int stop = newline;
    if (stop > start && text.at(stop - 1) == QLatin1Char('\r'))
        --stop;
    return text.midRef(start, stop - start);
}

// Lines from `position` on; a line end closing the last line opens none.
int countLines(const QString &text, int position)
{
    if (position >= text.size())
        return 0;
    const QStringRef rest = text.midRef(position);
    return rest.count(QLatin1Char('\n')) + (rest.endsWith(QLatin1Char('\n')) ? 0 : 1);
}

} // namespace

QByteArray ProgramFile::header(int rowCount)
{
    return QStringLiteral("row;%1;device;TQD2810").arg(rowCount).toUtf8();
}

QByteArray ProgramFile::write(const ProgramRows &rows)
{
    QByteArray bytes = header(rows.size());
    bytes += LineEnd;
    for (const ProgramRow &row : rows) {
        bytes += QByteArray::number(row.code);
        bytes += ';';
        for (const QString &text : row.texts) {
            bytes += text.toUtf8();
            bytes += ';';
        }
        bytes += LineEnd;
    }
    return bytes;
}

ProgramFile::ReadResult ProgramFile::read(const QByteArray &bytes)
{
    ReadResult result;
    QTextCodec::ConverterState state;
    QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    result.invalidUtf8 = state.invalidChars > 0;
    // A byte-order mark written by another editor is not part of the header.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    int position = 0;
    if (text.isEmpty())
        return result;
    const QStringRef headerLine = nextLine(text, position);
    const QVector<QStringRef> headerFields = headerLine.split(QLatin1Char(';'));
    if (headerFields.size() > 1) {
        const qint64 count = headerFields.at(1).toLongLong(&result.countReadable, 10);
        result.announcedCount = result.countReadable ? count : 0;
    }
    result.rowLines = countLines(text, position);

    const int rowsToRead = int(std::clamp<qint64>(result.announcedCount, 0, result.rowLines));
    result.rows.resize(rowsToRead);
    for (ProgramRow &row : result.rows) {
        const QStringRef line = nextLine(text, position);
        const QVector<QStringRef> fields = line.split(QLatin1Char(';'));
        if (fields.size() < 6)
            ++result.shortLines;
        bool isNumber = false;
        const int code = fields.at(0).toInt(&isNumber, 10);
        row.code = isNumber ? uint16_t(uint32_t(code) & 0xFFFFu) : 0;
        for (int k = 0; k < int(row.texts.size()); ++k)
            if (k + 1 < fields.size())
                row.texts[std::size_t(k)] = fields.at(k + 1).toString();
    }
    return result;
}

QStringList ProgramFile::ReadResult::notes(const QString &filePath) const
{
    QStringList found;
    if (!countReadable)
        found << QObject::tr("Header Has No Row Count, %1 Row Lines Not Read, File Path：%2")
                     .arg(rowLines)
                     .arg(filePath);
    else if (announcedCount != rowLines)
        found << QObject::tr("Header Announces %1 Rows, File Holds %2 Row Lines, %3 Rows Read, File Path：%4")
                     .arg(announcedCount)
                     .arg(rowLines)
                     .arg(rows.size())
                     .arg(filePath);
    if (shortLines > 0)
        found << QObject::tr("%1 Row Lines Have Fewer Than Six Fields, File Path：%2").arg(shortLines).arg(filePath);
    if (invalidUtf8)
        found << QObject::tr("File Is Not UTF-8 Text, Unreadable Bytes Replaced, File Path：%1").arg(filePath);
    return found;
}

bool ProgramFile::save(const QString &filePath, const ProgramRows &rows, QString *error)
{
    const QByteArray bytes = write(rows);
    QSaveFile file(filePath);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok)
        ok = file.write(bytes) == bytes.size() && file.flush();
    if (ok)
        ok = file.commit();
    else
        file.cancelWriting();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

bool ProgramFile::load(const QString &filePath, ReadResult *result, QString *error)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    *result = read(bytes);
    return true;
}
