// What the undo steps of a program table work on: the table's raw row
// operations, which change the rows without making steps of their own. The
// program table implements it; the steps (programeditcommands.h) see only
// this, so the table and its steps do not depend on each other.
#ifndef PROGRAMEDITTARGET_H
#define PROGRAMEDITTARGET_H

#include "programrow.h"

#include <QString>
#include <QVector>

class ProgramEditTarget {
public:
    // What one cell holds: its text and, for a Func cell, the command code.
    struct CellState {
        QString text;
        quint16 code = 0;
        bool operator==(const CellState &o) const { return text == o.text && code == o.code; }
        bool operator!=(const CellState &o) const { return !(*this == o); }
    };
    // A row as the table shows it: the program row and the text of its Func
    // cell (which may differ from the command's name: a typed text, another
    // language, an empty new cell).
    struct RowContent {
        ProgramRow row;
        QString command;
        bool operator==(const RowContent &o) const { return row == o.row && command == o.command; }
    };

    virtual RowContent rowContent(int row) const = 0;
    // Inserts rows made of `contents` at `at`.
    virtual void placeRows(int at, const QVector<RowContent> &contents) = 0;
    virtual void dropRows(int at, int count) = 0;
    // Moves row `from` to `to` with its cells, and makes it the current row.
    virtual void shiftRow(int from, int to) = 0;
    virtual void putCell(int row, int column, const CellState &state) = 0;
    // Makes `row` (bounded to the table) the current row, in the current column.
    virtual void showRow(int row) = 0;

protected:
    ~ProgramEditTarget() = default;
};

#endif
