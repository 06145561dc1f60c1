// A dry run's tool path seen in one plane (X-Y, X-Z or Y-Z), and how it is
// fitted into a drawing area: both axes at the same scale, a little room
// around the path, the visible range of each axis for the edge labels.
// Widget-free: the dry run window's plots and the command line's SVG draw
// from it.
#ifndef TOOLPATHPROJECTION_H
#define TOOLPATHPROJECTION_H

#include "dryrun.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

class ToolPathProjection {
public:
    // horizontal and vertical: axis numbers 0 (X), 1 (Y), 2 (Z).
    ToolPathProjection(int horizontal, int vertical);

    int horizontalAxis() const { return horizontal; }
    int verticalAxis() const { return vertical; }
    void setPath(const QVector<DryRunPoint> &path);
    const QVector<QPointF> &points() const { return projected; }

    // Where the projected points land in a drawing area (y grows downwards).
    struct Fit {
        QRectF area;
        QPointF middle; // the path's centre, drawn at the area's centre
        double scale = 1;
        QPointF toArea(const QPointF &point) const;
        // The axis values at the area's edges.
        double left() const { return middle.x() - area.width() / 2 / scale; }
        double right() const { return middle.x() + area.width() / 2 / scale; }
        double bottom() const { return middle.y() - area.height() / 2 / scale; }
        double top() const { return middle.y() + area.height() / 2 / scale; }

        // The edge values as a drawing writes them: the horizontal axis's
        // below the area, the vertical axis's beside it, right-aligned
        // between `left` and the area.
        struct Label {
            QRectF box;
            Qt::Alignment alignment;
            QString text;
        };
        QVector<Label> edgeLabels(double left) const;
    };
    // The path fitted into `area`, with 8 % of room; a path shorter than one
    // unit is shown at one unit's span. Only for a path with points.
    Fit fit(const QRectF &area) const;

    // "X", "Y" or "Z".
    static QString axisName(int axis);

private:
    int horizontal;
    int vertical;
    QVector<QPointF> projected;
};

#endif
