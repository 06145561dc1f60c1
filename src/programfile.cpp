#include "programfile.h"

#include "filereplacer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTextCodec>

#include <algorithm>
#include <cstring>

namespace {

const char LineEnd[] = "\r\n";
const char ByteOrderMark[] = "\xEF\xBB\xBF";

QTextCodec *utf8Codec()
{
    static QTextCodec *const codec = QTextCodec::codecForMib(106); // UTF-8
    return codec;
}

// A stretch of the file's bytes.
struct Span {
    const char *data = nullptr;
    int size = 0;

    int indexOf(char c, int from = 0) const
    {
        const void *at = from < size ? std::memchr(data + from, c, std::size_t(size - from)) : nullptr;
        return at ? int(static_cast<const char *>(at) - data) : -1;
    }
    Span mid(int from, int length) const { return {data + from, length}; }
    Span mid(int from) const { return {data + from, size - from}; }
    QByteArray bytes() const { return QByteArray::fromRawData(data, size); }
    QString text() const { return QString::fromUtf8(data, size); }
    // The text, cut to MaxFieldChars characters; `cut` tells whether it was,
    // `invalid` whether bytes of it that are not UTF-8 were replaced.
    QString fieldText(bool &cut, bool &invalid) const
    {
        constexpr int most = ProgramFile::MaxFieldChars;
        // UTF-8 takes at most four bytes a character: enough bytes for one
        // more whole character than are kept, so no cut character shows.
        const int taken = std::min(size, 4 * (most + 1));
        QTextCodec::ConverterState state;
        QString text = utf8Codec()->toUnicode(data, taken, &state);
        cut = text.size() > most || taken < size;
        invalid = state.invalidChars > 0 || (!cut && state.remainingChars > 0);
        if (text.size() > most)
            text.truncate(text.at(most - 1).isHighSurrogate() ? most - 1 : most);
        return text;
    }
};

// The fields of a line, split at every ";", empty ones kept.
QVector<Span> fieldsOf(Span line)
{
    QVector<Span> fields;
    int from = 0;
    for (int at = line.indexOf(';'); at >= 0; at = line.indexOf(';', from)) {
        fields.append(line.mid(from, at - from));
        from = at + 1;
    }
    fields.append(line.mid(from));
    return fields;
}

// Reads the text line by line: LF ends a line, a CR right before it belongs
// to the line end.
class LineReader {
public:
    explicit LineReader(Span text) : text_(text) {}

    bool atEnd() const { return position_ >= text_.size; }
    Span next()
    {
        const int start = position_;
        int newline = text_.indexOf('\n', start);
        if (newline < 0)
            newline = text_.size;
        position_ = newline + 1;
        int stop = newline;
        if (stop > start && text_.data[stop - 1] == '\r')
            --stop;
        return text_.mid(start, stop - start);
    }
    // Lines from here on; a line end closing the last line opens none.
    int linesLeft() const
    {
        if (atEnd())
            return 0;
        int newlines = 0;
        for (int at = text_.indexOf('\n', position_); at >= 0; at = text_.indexOf('\n', at + 1))
            ++newlines;
        return newlines + (text_.data[text_.size - 1] == '\n' ? 0 : 1);
    }
    int position() const { return position_; }

private:
    Span text_;
    int position_ = 0;
};

int count(Span span, char c)
{
    return int(std::count(span.data, span.data + span.size, c));
}

// Whether the bytes are UTF-8 throughout, checked in pieces so that a large
// line is never held twice.
bool isUtf8(Span span)
{
    constexpr int Piece = 1 << 20;
    QTextCodec::ConverterState state;
    for (int from = 0; from < span.size; from += Piece)
        utf8Codec()->toUnicode(span.data + from, std::min(Piece, span.size - from), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

// A code field as the writer writes it: decimal, no sign, no leading zero,
// within 16 bits.
bool isWrittenCode(Span field)
{
    if (field.size < 1 || field.size > 5 || (field.size > 1 && field.data[0] == '0'))
        return false;
    for (int i = 0; i < field.size; ++i)
        if (field.data[i] < '0' || field.data[i] > '9')
            return false;
    return field.bytes().toInt() <= 0xFFFF;
}

} // namespace

QString ProgramFile::nameFault(const QString &programName)
{
    if (programName.contains(QLatin1Char('/')))
        return QObject::tr("Program Name %1 Refused: A File Name Cannot Hold \"/\"").arg(programName);
    if (programName.contains(QChar(0)))
        return QObject::tr("Program Name %1 Refused: A File Name Cannot Hold A NUL Character").arg(programName);
    if (programName == QLatin1String(".") || programName == QLatin1String(".."))
        return QObject::tr("Program Name %1 Refused: \".\" And \"..\" Name Folders, Not Files").arg(programName);
    const int bytes = QFile::encodeName(programName).size();
    if (bytes > MaxNameBytes)
        return QObject::tr("Program Name Refused: It Is %1 Bytes Long, A Program Name Holds At Most %2 Bytes")
            .arg(bytes)
            .arg(MaxNameBytes);
    return QString();
}

QString ProgramFile::path(const QString &directory, const QString &programName)
{
    return directory + QLatin1Char('/') + programName + QStringLiteral(".tqd");
}

bool ProgramFile::samePath(const QString &a, const QString &b)
{
    const auto resolved = [](const QString &path) {
        const QFileInfo info(path);
        const QString dir = QFileInfo(info.absolutePath()).canonicalFilePath();
        return QDir::cleanPath((dir.isEmpty() ? info.absolutePath() : dir) + QLatin1Char('/') + info.fileName());
    };
    return !a.isEmpty() && !b.isEmpty() && resolved(a) == resolved(b);
}

QByteArray ProgramFile::header(int rowCount)
{
    return QStringLiteral("row;%1;device;TQD2810").arg(rowCount).toUtf8();
}

QByteArray ProgramFile::line(const ProgramRow &row)
{
    QByteArray bytes = QByteArray::number(row.code);
    bytes += ';';
    for (const QString &text : row.texts) {
        bytes += text.toUtf8();
        bytes += ';';
    }
    return bytes;
}

QByteArray ProgramFile::write(const ProgramRows &rows)
{
    QByteArray bytes = header(rows.size());
    bytes += LineEnd;
    for (const ProgramRow &row : rows) {
        bytes += line(row);
        bytes += LineEnd;
    }
    return bytes;
}

ProgramFile::ReadResult ProgramFile::read(const QByteArray &bytes)
{
    ReadResult result;
    Span text{bytes.constData(), int(std::min<qint64>(bytes.size(), MaxFileBytes))};
    // A byte-order mark written by another editor is not part of the header.
    if (bytes.startsWith(ByteOrderMark))
        text = text.mid(int(std::strlen(ByteOrderMark)));
    if (text.size == 0)
        return result;

    LineReader lines(text);
    const Span headerLine = lines.next();
    result.loneCarriageReturns = count(headerLine, '\r');
    result.invalidUtf8 = !isUtf8(headerLine);
    const QVector<Span> headerFields = fieldsOf(headerLine);
    if (headerFields.size() > 1) {
        const qint64 announced = headerFields.at(1).bytes().toLongLong(&result.countReadable, 10);
        result.announcedCount = result.countReadable ? announced : 0;
    }
    result.rowLines = lines.linesLeft();

    const int rowsToRead = int(std::clamp<qint64>(result.announcedCount, 0, std::min(result.rowLines, MaxRows)));
    result.rows.resize(rowsToRead);
    for (ProgramRow &row : result.rows) {
        const Span line = lines.next();
        result.loneCarriageReturns += count(line, '\r');
        const QVector<Span> fields = fieldsOf(line);
        if (fields.size() < 6)
            ++result.shortLines;
        // A seventh field is the empty one after the final ";".
        if (fields.size() > 7 || (fields.size() == 7 && fields.at(6).size > 0))
            ++result.longLines;
        if (!isWrittenCode(fields.at(0)))
            ++result.oddCodes;
        // A field longer than any int is no number (and is not decoded).
        bool isNumber = false;
        const int code = fields.at(0).size <= 32 ? fields.at(0).text().toInt(&isNumber, 10) : 0;
        row.code = isNumber ? uint16_t(uint32_t(code) & 0xFFFFu) : 0;
        for (int k = 0; k < int(row.texts.size()) && k + 1 < fields.size(); ++k) {
            bool cut = false, invalid = false;
            row.texts[std::size_t(k)] = fields.at(k + 1).fieldText(cut, invalid);
            result.longFields += cut ? 1 : 0;
            result.invalidUtf8 = result.invalidUtf8 || invalid;
        }
    }

    // A row line the findings above leave alone is what the writer writes
    // (or lacks only the final ";"); the header is compared whole, for
    // words of another tool or a count written "+3". Told only when nothing
    // else explains it. Bytes beyond MaxFileBytes were not looked at.
    const bool asWritten = headerLine.bytes() == header(result.rows.size()) && bytes.size() <= MaxFileBytes;
    result.otherwiseChanged = !asWritten && result.complete();
    return result;
}

qint64 ProgramFile::ReadResult::rowsBeyondLimit() const
{
    return std::max<qint64>(0, std::min<qint64>(announcedCount, rowLines) - MaxRows);
}

bool ProgramFile::ReadResult::complete() const
{
    return !countMismatch() && rowsBeyondLimit() == 0 && shortLines == 0 && longLines == 0 && oddCodes == 0
        && longFields == 0 && loneCarriageReturns == 0 && !invalidUtf8 && !otherwiseChanged;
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
    if (rowsBeyondLimit() > 0)
        found << QObject::tr("The Controller Holds At Most %1 Rows: The First %1 Rows Read, %2 More Not Read, "
                             "File Path：%3")
                     .arg(MaxRows)
                     .arg(rowsBeyondLimit())
                     .arg(filePath);
    if (shortLines > 0)
        found << QObject::tr("%1 Row Lines Have Fewer Than Six Fields, File Path：%2").arg(shortLines).arg(filePath);
    if (longLines > 0)
        found << QObject::tr("%1 Row Lines Have Text After The Remarks Field, Not Read, File Path：%2")
                     .arg(longLines)
                     .arg(filePath);
    if (oddCodes > 0)
        found << QObject::tr("%1 Row Lines Have A Command Code That Is Not A Number From 0 To 65535, Read As "
                             "Another Code Or None, File Path：%2")
                     .arg(oddCodes)
                     .arg(filePath);
    if (longFields > 0)
        found << QObject::tr("%1 Fields Longer Than %2 Characters, Cut, File Path：%3")
                     .arg(longFields)
                     .arg(MaxFieldChars)
                     .arg(filePath);
    if (loneCarriageReturns > 0)
        found << QObject::tr("%1 Carriage Returns Without A Line Feed (Line Ends Other Than CR LF Or LF), Read As "
                             "Text, File Path：%2")
                     .arg(loneCarriageReturns)
                     .arg(filePath);
    if (invalidUtf8)
        found << QObject::tr("File Is Not UTF-8 Text, Unreadable Bytes Replaced, File Path：%1").arg(filePath);
    if (otherwiseChanged)
        found << QObject::tr("File Holds Text The Program Does Not Keep, Saving Would Change It, File Path：%1")
                     .arg(filePath);
    return found;
}

bool ProgramFile::save(const QString &filePath, const ProgramRows &rows, QString *error)
{
    return FileReplacer::write(filePath, write(rows), error);
}

bool ProgramFile::load(const QString &filePath, ReadResult *result, QString *error)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Read in pieces: what the reader takes (the header and up to MaxRows
    // row lines) is kept, the lines after it are only counted, and a file
    // that turns out larger than a program file may be is refused, however
    // large it is.
    constexpr qint64 Piece = 1 << 20;
    QByteArray kept, piece(int(Piece), '\0');
    int linesKept = 0; // line ends kept: the header's and the row lines'
    int linesAfter = 0;
    bool lastEndsLine = true;
    qint64 total = file.size() > MaxFileBytes ? file.size() : 0;
    if (total == 0)
        kept.reserve(int(file.size()));
    while (total <= MaxFileBytes) {
        const qint64 n = file.read(piece.data(), Piece);
        if (n <= 0)
            break;
        total += n;
        int from = 0;
        while (linesKept <= MaxRows && from < n) {
            const char *end =
                static_cast<const char *>(std::memchr(piece.constData() + from, '\n', std::size_t(n - from)));
            const int to = end ? int(end - piece.constData()) + 1 : int(n);
            kept.append(piece.constData() + from, to - from);
            from = to;
            linesKept += end ? 1 : 0;
        }
        for (const char *at = piece.constData() + from;
             (at = static_cast<const char *>(std::memchr(at, '\n', std::size_t(piece.constData() + n - at))));
             ++at)
            ++linesAfter;
        if (from < n)
            lastEndsLine = piece.at(int(n - 1)) == '\n';
    }
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (total > MaxFileBytes) {
        if (error)
            *error = QObject::tr("The File Is Larger Than %1 MiB (%2 Bytes): Not A Program File Of At Most %3 Rows")
                         .arg(MaxFileBytes / (1024 * 1024))
                         .arg(std::max(total, file.size()))
                         .arg(MaxRows);
        return false;
    }
    *result = read(kept);
    // A last line after the kept ones without a line end of its own is a
    // line all the same.
    result->rowLines += linesAfter + (lastEndsLine ? 0 : 1);
    return true;
}
