#include "programeditcommands.h"

#include <utility>

namespace {
// The id under which a chooser's opening reset and the pick that follows it
// join into one step.
constexpr int ChooserStepId = 0x5eed;
} // namespace

// ---------------------------------------------------------------- insert

InsertRowsCommand::InsertRowsCommand(ProgramEditTarget *table, int at, QVector<RowContent> contents)
    : ProgramEditCommand(table)
    , at(at)
    , contents(std::move(contents))
{
}

void InsertRowsCommand::redo()
{
    placeRows(at, contents);
    showRow(at);
    done = true;
}

void InsertRowsCommand::undo()
{
    dropRows(at, contents.size());
    showRow(at - 1);
}

// ---------------------------------------------------------------- remove

RemoveRowsCommand::RemoveRowsCommand(ProgramEditTarget *table, const QVector<int> &rows)
    : ProgramEditCommand(table)
    , rows(rows)
{
    contents.reserve(rows.size());
    for (int row : rows)
        contents.append(table->rowContent(row));
}

void RemoveRowsCommand::redo()
{
    // From the bottom up, so the rows above keep their numbers; runs of
    // neighbouring rows go at once.
    int end = rows.size();
    while (end > 0) {
        int begin = end - 1;
        while (begin > 0 && rows.at(begin - 1) == rows.at(begin) - 1)
            --begin;
        dropRows(rows.at(begin), end - begin);
        end = begin;
    }
    showRow(rows.first());
    done = true;
}

void RemoveRowsCommand::undo()
{
    int begin = 0;
    while (begin < rows.size()) {
        int end = begin + 1;
        while (end < rows.size() && rows.at(end) == rows.at(end - 1) + 1)
            ++end;
        placeRows(rows.at(begin), contents.mid(begin, end - begin));
        begin = end;
    }
    showRow(rows.first());
}

// ---------------------------------------------------------------- move

MoveRowCommand::MoveRowCommand(ProgramEditTarget *table, int from, int to)
    : ProgramEditCommand(table)
    , from(from)
    , to(to)
{
}

void MoveRowCommand::redo()
{
    shiftRow(from, to);
    done = true;
}

void MoveRowCommand::undo() { shiftRow(to, from); }

// ---------------------------------------------------------------- cells

SetCellsCommand::SetCellsCommand(ProgramEditTarget *table, QVector<Change> changes, Source source)
    : ProgramEditCommand(table)
    , changes(std::move(changes))
    , source(source)
{
}

void SetCellsCommand::redo()
{
    for (const Change &change : qAsConst(changes))
        putCell(change.row, change.column, change.after);
    if (!changes.isEmpty())
        showRow(changes.first().row);
    done = true;
}

void SetCellsCommand::undo()
{
    for (auto change = changes.crbegin(); change != changes.crend(); ++change)
        putCell(change->row, change->column, change->before);
    if (!changes.isEmpty())
        showRow(changes.first().row);
}

int SetCellsCommand::id() const { return source == Source::Edit ? -1 : ChooserStepId; }

bool SetCellsCommand::mergeWith(const QUndoCommand *other)
{
    // Only the chooser's reset is joined, and only by a change of the same
    // Func cell that follows it directly.
    const auto *next = dynamic_cast<const SetCellsCommand *>(other);
    if (source != Source::ChooserOpening || !next || changes.size() != 1 || next->changes.size() != 1)
        return false;
    const Change &mine = changes.first();
    const Change &theirs = next->changes.first();
    if (mine.row != theirs.row || mine.column != theirs.column)
        return false;
    changes.first().after = theirs.after;
    source = next->source;
    // Opened and closed again without a net change: no step at all.
    setObsolete(changes.first().before == changes.first().after);
    return true;
}
