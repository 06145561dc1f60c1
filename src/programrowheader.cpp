/*
 * Draws each section of a table's vertical header with the text from rowLabel() in place of the
 * header text a model would supply. The style still paints the section; the code here only fills
 * the option it is given and picks the font.
 */
#include "programrowheader.h"

#include <QPainter>
#include <QStyleOptionHeader>

ProgramRowHeader::ProgramRowHeader(QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
{
    setSectionsClickable(true);
    setHighlightSections(true);
}

void ProgramRowHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.text = rowLabel(logicalIndex);
    option.textAlignment = defaultAlignment();
    option.orientation = Qt::Vertical;
    if (isEnabled())
        option.state |= QStyle::State_Enabled;
    if (window()->isActiveWindow())
        option.state |= QStyle::State_Active;
    // restore() takes back the bold font, so a selected row's font does not carry over to the next
    // section painted.
    painter->save();
    // The rows of the selected cells show their numbers in bold, as the
    // standard header does.
    if (highlightSections() && selectionModel()
        && selectionModel()->rowIntersectsSelection(logicalIndex, rootIndex())) {
        option.state |= QStyle::State_On;
        QFont bold = painter->font();
        bold.setBold(true);
        painter->setFont(bold);
    }
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
}
