// What the compiler passes to the controller without complaint but an
// operator most likely did not mean: a parameter text that is not a number of
// its kind (the controller gets 0), a required parameter left empty, a
// command code outside the catalogue, a jump or cycle target outside the
// program. A pure function of the rows; the compile goes on regardless.
#ifndef COMPILEWARNINGS_H
#define COMPILEWARNINGS_H

#include "programrow.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct CompileWarning {
    enum class Kind {
        NotAWholeNumber, // an int parameter's text
        NotANumber,      // a real parameter's text
        Empty,           // a required parameter without text
        UnknownCode,     // the row's command code
        TargetOutside,   // a row target of Jump, Cycle, Local Input Jump, Ex Input Jump
    };

    int row = 0;    // counted from 0, as the controller and row targets count
    int column = 0; // 0 "Func", 1 to 4 "Para1" to "Para4"
    Kind kind = Kind::NotANumber;
    QString text;   // the cell's text, the code or the target, as typed

    // One line for the print dock, naming the row and the column.
    QString message(int rowCount) const;

    bool operator==(const CompileWarning &other) const
    {
        return row == other.row && column == other.column && kind == other.kind && text == other.text;
    }
};

class CompileWarnings {
public:
    static QVector<CompileWarning> check(const ProgramRows &rows);
    // The messages of check(rows), in row and column order.
    static QStringList messages(const ProgramRows &rows);
    // Warnings shown one by one for a compile; the rest are counted.
    static constexpr int MaxShown = 100;
    // The messages of the first MaxShown warnings and, when there are more,
    // one line counting the others.
    static QStringList summary(const ProgramRows &rows);
    // The title of a program table's column ("Func", "Para1", ...).
    static QString columnTitle(int column);
};

#endif
