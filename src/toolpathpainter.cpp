#include "toolpathpainter.h"

#include <QPainter>
#include <QPainterPath>

void ToolPathPainter::paint(QPainter &painter, const ToolPathProjection &projection, const QRectF &area,
                            double labelLeft)
{
    painter.save();
    painter.setPen(QColor(160, 160, 160));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
    const QVector<QPointF> &points = projection.points();
    if (points.isEmpty() || area.width() < 4 || area.height() < 4) {
        painter.restore();
        return;
    }
    const ToolPathProjection::Fit fit = projection.fit(area);
    painter.setPen(QColor(90, 90, 90));
    for (const ToolPathProjection::Fit::Label &label : fit.edgeLabels(labelLeft))
        painter.drawText(label.box, label.alignment, label.text);

    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath line;
    line.moveTo(fit.toArea(points.first()));
    for (int i = 1; i < points.size(); ++i)
        line.lineTo(fit.toArea(points[i]));
    painter.setPen(QPen(QColor(30, 90, 200), 1.5));
    painter.drawPath(line);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 160, 0));
    painter.drawEllipse(fit.toArea(points.first()), 4, 4);
    painter.setBrush(QColor(210, 0, 0));
    painter.drawEllipse(fit.toArea(points.last()), 3.5, 3.5);
    painter.restore();
}
