// The program file: a UTF-8 text file (no byte-order mark, CR LF line ends)
// with the header "row;<n>;device;TQD2810" and one line per program row, six
// fields each followed by ";": the command code in decimal, then the texts
// of Para1 to Para4 and the remark. Widget-free: rows in, bytes out, and back.
#ifndef PROGRAMFILE_H
#define PROGRAMFILE_H

#include "programrow.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class ProgramFile {
public:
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
        // Whether bytes that are not UTF-8 were replaced while decoding.
        bool invalidUtf8 = false;

        // Whether the header's count disagrees with the row lines held.
        bool countMismatch() const { return !countReadable || announcedCount != rowLines; }
        // What the operator should hear about the shape of the file at
        // `filePath`, one text per finding (translated, context "QObject");
        // empty for a sound file.
        QStringList notes(const QString &filePath) const;
    };

    static QByteArray header(int rowCount);
    static QByteArray write(const ProgramRows &rows);
    // Rows are taken as the header announces, never more than the file's
    // lines; fields are taken by position, missing ones are empty.
    static ReadResult read(const QByteArray &bytes);

    // Writes the file whole to a temporary file beside `filePath` and then
    // replaces `filePath` with it; on failure the previous file stays as it
    // was and `error` (if given) says why.
    static bool save(const QString &filePath, const ProgramRows &rows, QString *error = nullptr);
    // Reads a file whole; false with `error` set when it cannot be read.
    static bool load(const QString &filePath, ReadResult *result, QString *error = nullptr);
};

#endif
