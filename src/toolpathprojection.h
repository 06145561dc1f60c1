// A dry run's tool path seen in one plane (X-Y, X-Z or Y-Z), and where its
// drawing goes in a rectangle: the path fitted with both axes at one scale,
// labelled ticks at round values along the bottom and the left edge, the
// axis names, and margins that grow with the labels, so that no label is
// cut at any size. Widget-free: texts are measured through TextMeasure,
// which the painter fills from its font. The dry run window's plots and the
// command line's SVG both draw from this layout.
#ifndef TOOLPATHPROJECTION_H
#define TOOLPATHPROJECTION_H

#include "dryrun.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

#include <functional>

class ToolPathProjection {
public:
    // The planes a dry run is shown in, left to right, as axis numbers
    // {horizontal, vertical}: X-Y, X-Z, Y-Z.
    static const int Planes[3][2];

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
        double scale = 1; // drawing units per axis unit, the same on both axes
        QPointF toArea(const QPointF &point) const;
        // The axis values at the area's edges.
        double left() const { return middle.x() - area.width() / 2 / scale; }
        double right() const { return middle.x() + area.width() / 2 / scale; }
        double bottom() const { return middle.y() - area.height() / 2 / scale; }
        double top() const { return middle.y() + area.height() / 2 / scale; }
    };
    // The path fitted into `area`, with 8 % of room; a path shorter than one
    // unit is shown at one unit's span. Without points: scale 1 around 0.
    Fit fit(const QRectF &area) const;

    // How much room a text takes in one font: its width and the height of
    // a line.
    struct TextMeasure {
        std::function<qreal(const QString &)> width;
        qreal height = 0;
    };
    // One labelled tick: its value, its place along the area's edge (x for
    // the horizontal axis, y for the vertical one), its label and where the
    // label goes (a null rectangle where neighbours leave it no room).
    struct Tick {
        double value;
        qreal position;
        QString text;
        QRectF textRect;
    };
    // Everything of the drawing placed inside a rectangle: the fit of the
    // path into its frame (the area), the ticks and the axis names.
    struct Layout : Fit {
        QVector<Tick> horizontalTicks;
        QVector<Tick> verticalTicks;
        QRectF horizontalName;
        QRectF verticalName; // as drawn, turned upright
        // A path, and room enough in the frame to draw it.
        bool showsPath = false;
    };
    // The drawing laid out in `bounds`, the tick labels measured with
    // `labels`, the axis names with `names`.
    Layout layout(const QRectF &bounds, const TextMeasure &labels, const TextMeasure &names) const;

    // "X", "Y" or "Z".
    static QString axisName(int axis);

private:
    int horizontal;
    int vertical;
    QVector<QPointF> projected;
};

#endif
