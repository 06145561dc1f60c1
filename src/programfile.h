// The program file: a UTF-8 text file (no byte-order mark, CR LF line ends)
// with the header "row;<n>;device;TQD2810" and one line per program row, six
// fields each followed by ";": the command code in decimal, then the texts
// of Para1 to Para4 and the remark. Widget-free: rows in, bytes out, and back.
#ifndef PROGRAMFILE_H
#define PROGRAMFILE_H

#include "programrow.h"
#include "tqd2810library.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class ProgramFile {
public:
    // The controller holds at most this many rows; the reader takes no more.
    static constexpr int MaxRows = TQD_MAX_PROGRAM_BYTES / TQD_PROGRAM_RECORD_BYTES;
    // Far more than 10,000 rows of any reasonable length take: a larger
    // file is refused unread.
    static constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
    // A cell takes at most this many characters from the file, far more
    // than any parameter or remark needs (a cell of millions of characters
    // would take the table seconds and gigabytes to paint).
    static constexpr int MaxFieldChars = 4096;

    struct ReadResult {
        ProgramRows rows;
        // The row count the header announces; 0 when it is not a number.
        qint64 announcedCount = 0;
        // Whether the header's count field is a decimal number.
        bool countReadable = false;
        // Row lines the file holds after the header (a line end closing the
        // last line opens no further line).
        int rowLines = 0;
        // Row lines read that hold fewer than six fields.
        int shortLines = 0;
        // Row lines read that hold text after the Remarks field.
        int longLines = 0;
        // Row lines read whose code field is not a decimal number from 0 to
        // 65535 as the writer writes it ("0x209", "abc", "66305", "-1").
        int oddCodes = 0;
        // Fields read that were longer than MaxFieldChars and were cut.
        int longFields = 0;
        // Carriage returns read that do not end a line with the LF after
        // them (a file with CR line ends reads as one line).
        int loneCarriageReturns = 0;
        // Whether bytes that are not UTF-8 were replaced while decoding.
        bool invalidUtf8 = false;
        // Saving the rows read would change the file in a way none of the
        // findings above explains (text the reader does not keep).
        bool otherwiseChanged = false;

        // Whether the header's count disagrees with the row lines held.
        bool countMismatch() const { return !countReadable || announcedCount != rowLines; }
        // Rows the file announces and holds beyond MaxRows, which were not read.
        qint64 rowsBeyondLimit() const;
        // Whether the file was read whole and exactly: saving the rows read
        // gives the same program back, up to line ends (CR LF or LF), a
        // byte-order mark and a line end after the last row.
        bool complete() const;
        // What the operator should hear about the shape of the file at
        // `filePath`, one text per finding (translated, context "QObject");
        // empty for a sound file.
        QStringList notes(const QString &filePath) const;
    };

    // The longest program name in bytes of a file name: with ".tqd" or
    // ".elo" after it, it stays well within what a file system takes.
    static constexpr int MaxNameBytes = 200;
    // Why `programName` cannot name the program's files on this system (a
    // "/", a NUL, "." or "..", longer than MaxNameBytes bytes), translated
    // (context "QObject"); empty when it can. An empty name is not judged.
    static QString nameFault(const QString &programName);

    // <directory>/<program name>.tqd
    static QString path(const QString &directory, const QString &programName);
    // Whether two paths name the same file (directories resolved, links in
    // them followed).
    static bool samePath(const QString &a, const QString &b);

    static QByteArray header(int rowCount);
    // One row's line without its line end: the code and the five texts,
    // each followed by ";".
    static QByteArray line(const ProgramRow &row);
    static QByteArray write(const ProgramRows &rows);
    // Rows are taken as the header announces, never more than the file's
    // lines nor more than MaxRows; fields are taken by position, missing
    // ones are empty.
    static ReadResult read(const QByteArray &bytes);

    // Writes the file whole to a temporary file beside `filePath` and then
    // replaces `filePath` with it; on failure the previous file stays as it
    // was and `error` (if given) says why.
    static bool save(const QString &filePath, const ProgramRows &rows, QString *error = nullptr);
    // Reads a file whole; false with `error` set when it cannot be read or
    // is larger than MaxFileBytes (then nothing of it is read).
    static bool load(const QString &filePath, ReadResult *result, QString *error = nullptr);
};

#endif
