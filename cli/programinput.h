// A motion program named on the command line: a program file (.tqd), read
// and compiled as the workbench does, or a compiled program (.elo), taken
// byte for byte.
#ifndef PROGRAMINPUT_H
#define PROGRAMINPUT_H

#include "programrow.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class ProgramInput {
public:
    enum class Kind { Source, Compiled, Unknown };

    Kind kind = Kind::Unknown;
    ProgramRows rows;     // a program file's rows
    QStringList notes;    // what reading the program file noticed about its shape
    QByteArray compiled;  // the controller's script

    // By the file name's extension, in any case.
    static Kind kindOf(const QString &path);
    // Reads a .tqd or .elo file; false with `error` set when the file cannot
    // be read or its kind is unknown.
    bool load(const QString &path, QString *error);
    // The compile warnings of a program file's rows, one line each as the
    // check command prints them: "FILE:ROW:COLUMN: warning: TEXT".
    QStringList warningLines(const QString &path) const;
    // The notes as lines "FILE: warning: NOTE".
    QStringList noteLines(const QString &path) const;
};

#endif
