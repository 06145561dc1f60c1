#include "toolpathplot.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int Margin = 28;

} // namespace

ToolPathPlot::ToolPathPlot(int horizontal, int vertical, QWidget *parent)
    : QWidget(parent), projection(horizontal, vertical)
{
    setObjectName(QStringLiteral("plot%1%2").arg(ToolPathProjection::axisName(horizontal),
                                                 ToolPathProjection::axisName(vertical)));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ToolPathPlot::setPath(const QVector<DryRunPoint> &path)
{
    projection.setPath(path);
    update();
}

void ToolPathPlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QRectF area = QRectF(rect()).adjusted(Margin, Margin / 2, -Margin / 2, -Margin);
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(area);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, area.bottom() + 2, width(), Margin - 2), Qt::AlignHCenter | Qt::AlignTop,
                     ToolPathProjection::axisName(projection.horizontalAxis()));
    painter.save();
    painter.translate(2, area.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-50, 0, 100, Margin - 4), Qt::AlignHCenter | Qt::AlignTop,
                     ToolPathProjection::axisName(projection.verticalAxis()));
    painter.restore();
    const QVector<QPointF> &projected = projection.points();
    if (projected.isEmpty() || area.width() < 4 || area.height() < 4)
        return;
    const ToolPathProjection::Fit fit = projection.fit(area);

    QFont small = font();
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
    painter.setFont(small);
    painter.setPen(QColor(90, 90, 90));
    painter.drawText(QRectF(area.left(), area.bottom() + 2, area.width(), 14), Qt::AlignLeft,
                     QString::number(fit.left(), 'g', 5));
    painter.drawText(QRectF(area.left(), area.bottom() + 2, area.width(), 14), Qt::AlignRight,
                     QString::number(fit.right(), 'g', 5));
    painter.drawText(QRectF(0, area.top(), Margin - 2, 14), Qt::AlignRight,
                     QString::number(fit.top(), 'g', 4));
    painter.drawText(QRectF(0, area.bottom() - 14, Margin - 2, 14), Qt::AlignRight,
                     QString::number(fit.bottom(), 'g', 4));

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(area);
    QPainterPath line;
    line.moveTo(fit.toArea(projected.first()));
    for (int i = 1; i < projected.size(); ++i)
        line.lineTo(fit.toArea(projected[i]));
    painter.setPen(QPen(QColor(30, 90, 200), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 160, 0));
    painter.drawEllipse(fit.toArea(projected.first()), 4, 4);
    painter.setBrush(QColor(210, 0, 0));
    painter.drawEllipse(fit.toArea(projected.last()), 3.5, 3.5);
}
