// The compiler of motion programs: program rows in, the controller's script
// bytes out. Each row becomes one 20-byte little-endian record: the command
// code, the row index, and the four parameters encoded by the kinds the
// command catalogue gives (32-bit int, IEEE single, or four zero bytes).
// Parameter texts are read in "C" notation whatever the locale; text that is
// not a number of its kind becomes 0. Widget-free.
#ifndef PROGRAMCOMPILER_H
#define PROGRAMCOMPILER_H

#include "programrow.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class ProgramCompiler {
public:
    static constexpr int RecordBytes = 20;

    // The script of a whole program: one record per row, in row order, no
    // header; an empty program gives no bytes. A row's index is stored
    // modulo 65536. A code outside the catalogue is kept with its row index
    // and four zero parameter fields.
    static QByteArray compile(const ProgramRows &rows);
    // The record of one row at table index `index`.
    static QByteArray compileRow(const ProgramRow &row, int index);

    // An int parameter: a decimal integer with an optional sign, surrounding
    // white space ignored, no group separators, within the signed 32-bit
    // range. Anything else gives 0 and, when `ok` is given, sets it false.
    static int32_t intParameter(const QString &text, bool *ok = nullptr);
    // A real parameter: a decimal number with a point, exponent allowed, read
    // as a double and rounded to single precision. Empty or unreadable text,
    // "1,5", and magnitudes beyond the single range give 0.0 and, when `ok`
    // is given, set it false.
    static float realParameter(const QString &text, bool *ok = nullptr);

    // Where a program's script lives: <directory>/<program name>.elo.
    static QString scriptPath(const QString &directory, const QString &programName);

    // Compiles `rows` and writes the script to `path` whole: the bytes go to
    // a temporary file beside it that replaces `path` only once everything
    // is written, so a failure leaves the earlier file (or none) untouched.
    // On failure returns false and gives the reason in `error`.
    static bool compileToFile(const ProgramRows &rows, const QString &path, QString *error = nullptr);
};

#endif
