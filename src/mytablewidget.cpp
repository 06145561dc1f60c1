#include "mytablewidget.h"

#include "mytablewidgetitem.h"
#include "programcelldelegate.h"
#include "trace.h"

#include <QHeaderView>
#include <QMouseEvent>

MyTableWidget::MyTableWidget(const QString &programName, QWidget *parent)
    : QTableWidget(parent)
{
    setColumnCount(ColumnCount);
    setColumnWidth(0, 180);
    const char *const titles[ColumnCount] = {
        QT_TRANSLATE_NOOP("QObject", "Func"),  QT_TRANSLATE_NOOP("QObject", "Para1"),
        QT_TRANSLATE_NOOP("QObject", "Para2"), QT_TRANSLATE_NOOP("QObject", "Para3"),
        QT_TRANSLATE_NOOP("QObject", "Para4"), QT_TRANSLATE_NOOP("QObject", "Remarks")};
    for (int column = 0; column < ColumnCount; ++column) {
        auto *header = new QTableWidgetItem(QObject::tr(titles[column]));
        header->setTextAlignment(Qt::AlignCenter);
        setHorizontalHeaderItem(column, header);
    }
    setEditTriggers(QAbstractItemView::DoubleClicked);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    horizontalHeader()->setStretchLastSection(true);
    setObjectName(programName);
    setItemDelegate(new ProgramCellDelegate(this));

    connect(this, &QTableWidget::itemChanged, this, [this] {
        if (!filling)
            setModified(true);
    });
}

void MyTableWidget::setModified(bool changed)
{
    if (!filling)
        modified = changed;
}

MyTableWidgetItem *MyTableWidget::newCell(int column)
{
    auto *cell = new MyTableWidgetItem;
    cell->setColumnIndex(qint16(column));
    return cell;
}

ProgramRows MyTableWidget::rows() const
{
    ProgramRows result(rowCount());
    for (int r = 0; r < result.size(); ++r) {
        ProgramRow &row = result[r];
        if (auto *func = dynamic_cast<MyTableWidgetItem *>(item(r, 0)))
            row.code = func->commandCode();
        for (int k = 0; k < int(row.texts.size()); ++k)
            if (const QTableWidgetItem *cell = item(r, k + 1))
                row.texts[std::size_t(k)] = cell->text();
    }
    return result;
}

void MyTableWidget::setRows(const ProgramRows &rows)
{
    filling = true;
    const bool sorting = isSortingEnabled();
    setSortingEnabled(false);
    setRowCount(0);
    setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const ProgramRow &row = rows.at(r);
        MyTableWidgetItem *func = newCell(0);
        func->setCommandCode(row.code);
        func->setTextFromCode(row.code);
        setItem(r, 0, func);
        for (int k = 0; k < int(row.texts.size()); ++k) {
            MyTableWidgetItem *cell = newCell(k + 1);
            cell->setText(row.texts[std::size_t(k)]);
            setItem(r, k + 1, cell);
        }
    }
    setSortingEnabled(sorting);
    filling = false;
    modified = false;
}

void MyTableWidget::insertEmptyRow(int row)
{
    if (row < 0 || row > rowCount())
        return;
    insertRow(row);
    for (int column = 0; column < ColumnCount; ++column)
        setItem(row, column, newCell(column));
    setModified(true);
}

void MyTableWidget::removeProgramRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    removeRow(row);
    setModified(true);
}

bool MyTableWidget::moveProgramRow(int from, int to)
{
    if (from < 0 || from >= rowCount() || to < 0 || to >= rowCount() || from == to)
        return false;
    const int column = currentColumn();
    QList<QTableWidgetItem *> moving;
    for (int c = 0; c < ColumnCount; ++c)
        moving << takeItem(from, c);
    removeRow(from);
    insertRow(to);
    for (int c = 0; c < ColumnCount; ++c)
        setItem(to, c, moving.at(c));
    setCurrentCell(to, column < 0 ? 0 : column);
    setModified(true);
    return true;
}

void MyTableWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    TRACE() << "mouseDoubleClickEvent";
    QTableWidgetItem *cell = currentItem();
    if (!cell)
        return;
    emit itemInfo(cell, event->screenPos().toPoint());
}
