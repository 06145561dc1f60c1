/*
 * Draws a projection in two steps. layout() wraps the metrics of two fonts as measuring functions
 * and lets the projection place everything; paint() then draws at the places it got back. Texts
 * are drawn in the fonts they were measured in, for the same device, so that they fit their
 * rectangles. Nothing is kept between calls, and the painter gets its state back.
 */
#include "toolpathpainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The returned function holds its own copy of the metrics, so it stays valid after this call.
ToolPathProjection::TextMeasure measureOf(const QFont &font, const QPaintDevice *device)
{
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    return {[metrics](const QString &text) { return metrics.horizontalAdvance(text); }, metrics.height()};
}

} // namespace

QFont ToolPathPainter::labelFont(const QFont &font)
{
    QFont small = font;
    // A font sized in pixels reports a point size of -1 and takes the other branch. 10 pt gives 8
    // pt, and 7 pt gives 5.6, raised to 6; 9 px gives 7, raised to 8.
    if (small.pointSizeF() > 0)
        small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
    else
        small.setPixelSize(std::max(8, small.pixelSize() * 4 / 5));
    return small;
}

ToolPathProjection::Layout ToolPathPainter::layout(const ToolPathProjection &projection, const QRectF &bounds,
                                                   const QFont &font, const QPaintDevice *device)
{
    return projection.layout(bounds, measureOf(labelFont(font), device), measureOf(font, device));
}

void ToolPathPainter::paint(QPainter &painter, const ToolPathProjection &projection, const QRectF &bounds)
{
    // Read before any setFont(), because the label font is derived from it again below and must
    // match the measured one.
    const QFont font = painter.font();
    const ToolPathProjection::Layout layout = ToolPathPainter::layout(projection, bounds, font, painter.device());
    painter.save();
    painter.fillRect(bounds, Qt::white);
    painter.setBrush(Qt::NoBrush);

    painter.setPen(QColor(232, 232, 232));
    for (const ToolPathProjection::Tick &tick : layout.horizontalTicks)
        painter.drawLine(QPointF(tick.position, layout.area.top()), QPointF(tick.position, layout.area.bottom()));
    for (const ToolPathProjection::Tick &tick : layout.verticalTicks)
        painter.drawLine(QPointF(layout.area.left(), tick.position), QPointF(layout.area.right(), tick.position));
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(layout.area);

    painter.setPen(Qt::black);
    painter.drawText(layout.horizontalName, Qt::AlignCenter,
                     ToolPathProjection::axisName(projection.horizontalAxis()));
    painter.save();
    painter.translate(layout.verticalName.center());
    painter.rotate(-90);
    // Turned by -90 degrees around its centre, a name rectangle 15 wide and 8 high must be filled
    // by text laid out 8 wide and 15 high.
    const QSizeF upright = layout.verticalName.size().transposed();
    painter.drawText(QRectF(QPointF(-upright.width() / 2, -upright.height() / 2), upright), Qt::AlignCenter,
                     ToolPathProjection::axisName(projection.verticalAxis()));
    painter.restore();

    painter.setFont(labelFont(font));
    painter.setPen(QColor(90, 90, 90));
    for (const ToolPathProjection::Tick &tick : layout.horizontalTicks)
        if (!tick.textRect.isNull())
            painter.drawText(tick.textRect, Qt::AlignCenter, tick.text);
    for (const ToolPathProjection::Tick &tick : layout.verticalTicks)
        if (!tick.textRect.isNull())
            painter.drawText(tick.textRect, Qt::AlignRight | Qt::AlignVCenter, tick.text);

    // showsPath implies at least one point, so first() and last() are valid below.
    if (layout.showsPath) {
        const QVector<QPointF> &points = projection.points();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(layout.area, Qt::IntersectClip);
        QPainterPath line;
        line.moveTo(layout.toArea(points.first()));
        for (int i = 1; i < points.size(); ++i)
            line.lineTo(layout.toArea(points[i]));
        painter.setPen(QPen(QColor(30, 90, 200), 1.5));
        painter.drawPath(line);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 160, 0));
        painter.drawEllipse(layout.toArea(points.first()), 4, 4);
        painter.setBrush(QColor(210, 0, 0));
        // Drawn last and slightly smaller, so a path that ends where it starts still shows a green
        // rim.
        painter.drawEllipse(layout.toArea(points.last()), 3.5, 3.5);
    }
    painter.restore();
}
