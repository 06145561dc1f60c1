// The row header of a program table. It numbers the rows from 0, as the
// controller counts them: jump and cycle targets, compile warnings and the
// controller's errors all name rows by these numbers.
#ifndef PROGRAMROWHEADER_H
#define PROGRAMROWHEADER_H

#include <QHeaderView>

class ProgramRowHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit ProgramRowHeader(QWidget *parent = nullptr);

    // The number shown for a row.
    static QString rowLabel(int row) { return QString::number(row); }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

#endif
