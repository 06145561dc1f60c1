#include "toolpathplot.h"

#include "toolpathpainter.h"

#include <QPainter>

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
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, area.bottom() + 2, width(), Margin - 2), Qt::AlignHCenter | Qt::AlignTop,
                     ToolPathProjection::axisName(projection.horizontalAxis()));
    painter.save();
    painter.translate(2, area.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-50, 0, 100, Margin - 4), Qt::AlignHCenter | Qt::AlignTop,
                     ToolPathProjection::axisName(projection.verticalAxis()));
    painter.restore();

    QFont small = font();
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
    painter.setFont(small);
    ToolPathPainter::paint(painter, projection, area, 0);
}
