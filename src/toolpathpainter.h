// Paints a tool path projection as its layout places it: a white ground,
// light grid lines at the ticks, the frame, the axis names, the tick labels
// and the path as one line with its start (green) and end (red) marked.
// Qt Gui, no widgets: the dry run window's plots and the command line's SVG
// drawing paint with it.
#ifndef TOOLPATHPAINTER_H
#define TOOLPATHPAINTER_H

#include "toolpathprojection.h"

#include <QRectF>

class QFont;
class QPaintDevice;
class QPainter;

class ToolPathPainter {
public:
    // The layout of `projection` in `bounds`: the axis names in `font`, the
    // tick labels in labelFont(font), both measured for `device` (the screen
    // when null).
    static ToolPathProjection::Layout layout(const ToolPathProjection &projection, const QRectF &bounds,
                                             const QFont &font, const QPaintDevice *device = nullptr);
    // Paints `projection` into `bounds` in the painter's font, laid out as
    // layout() places it for the painter's device.
    static void paint(QPainter &painter, const ToolPathProjection &projection, const QRectF &bounds);
    // The smaller font of the tick labels.
    static QFont labelFont(const QFont &font);
};

#endif
