// Paints a tool path projection into a drawing area: the area's frame, the
// axes' values at its edges, the path as one line, its start (green) and
// end (red) marked. Qt Gui, no widgets: the dry run window's plots and the
// command line's SVG drawing paint with it.
#ifndef TOOLPATHPAINTER_H
#define TOOLPATHPAINTER_H

#include "toolpathprojection.h"

#include <QRectF>

class QPainter;

class ToolPathPainter {
public:
    // The edge values are written with the painter's font, the vertical
    // axis's right-aligned between `labelLeft` and the area.
    static void paint(QPainter &painter, const ToolPathProjection &projection, const QRectF &area, double labelLeft);
};

#endif
