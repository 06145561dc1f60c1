// The tool path of a dry run seen in one plane (X-Y, X-Z or Y-Z): the path
// as a line, its start and end marked, both axes at the same scale, with
// labelled ticks at round values along the bottom and the left edge. The
// margins grow with the labels, so no label is cut at any size.
#ifndef TOOLPATHPLOT_H
#define TOOLPATHPLOT_H

#include "dryrun.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>
#include <QWidget>

class ToolPathPlot : public QWidget {
    Q_OBJECT
public:
    // One labelled tick: its value, its place along the frame's edge (x for
    // the horizontal axis, y for the vertical one), its label and where the
    // label goes (a null rectangle where neighbours leave it no room).
    struct Tick {
        double value;
        qreal position;
        QString text;
        QRectF textRect;
    };
    // Where everything goes at the plot's present size, font and path.
    struct Layout {
        QRectF area; // the frame the path is drawn in
        QPointF middle; // the path's point at the frame's centre
        double scale = 1; // pixels per unit, the same on both axes
        QVector<Tick> horizontalTicks;
        QVector<Tick> verticalTicks;
        QRectF horizontalName;
        QRectF verticalName; // as drawn, turned upright
        QPointF toScreen(const QPointF &point) const;
    };

    // horizontal and vertical: axis numbers 0 (X), 1 (Y), 2 (Z).
    ToolPathPlot(int horizontal, int vertical, QWidget *parent = nullptr);

    void setPath(const QVector<DryRunPoint> &path);
    const QVector<QPointF> &points() const { return projected; }
    Layout plotLayout() const;
    QSize sizeHint() const override { return QSize(300, 300); }
    QSize minimumSizeHint() const override { return QSize(160, 160); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    int horizontalAxis;
    int verticalAxis;
    QVector<QPointF> projected;
};

#endif
