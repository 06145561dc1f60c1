#include "toolpathplot.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

const char *const AxisNames[] = {"X", "Y", "Z"};
constexpr int Margin = 28;

} // namespace

ToolPathPlot::ToolPathPlot(int horizontal, int vertical, QWidget *parent)
    : QWidget(parent), horizontalAxis(horizontal), verticalAxis(vertical)
{
    setObjectName(QStringLiteral("plot%1%2").arg(AxisNames[horizontal], AxisNames[vertical]));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ToolPathPlot::setPath(const QVector<DryRunPoint> &path)
{
    projected.clear();
    projected.reserve(path.size());
    for (const DryRunPoint &point : path)
        projected.append(QPointF(point.position[std::size_t(horizontalAxis)],
                                 point.position[std::size_t(verticalAxis)]));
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
                     QString::fromLatin1(AxisNames[horizontalAxis]));
    painter.save();
    painter.translate(2, area.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-50, 0, 100, Margin - 4), Qt::AlignHCenter | Qt::AlignTop,
                     QString::fromLatin1(AxisNames[verticalAxis]));
    painter.restore();
    if (projected.isEmpty() || area.width() < 4 || area.height() < 4)
        return;

    // Bounds with a little room, the same scale on both axes.
    double left = projected.first().x(), right = left, bottom = projected.first().y(), top = bottom;
    for (const QPointF &p : projected) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        bottom = std::min(bottom, p.y());
        top = std::max(top, p.y());
    }
    const double span = std::max({right - left, top - bottom, 1.0}) * 1.08;
    const double scale = std::min(area.width(), area.height()) / span;
    const QPointF middle((left + right) / 2, (bottom + top) / 2);
    const auto toScreen = [&](const QPointF &p) {
        return QPointF(area.center().x() + (p.x() - middle.x()) * scale,
                       area.center().y() - (p.y() - middle.y()) * scale);
    };

    QFont small = font();
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
    painter.setFont(small);
    painter.setPen(QColor(90, 90, 90));
    const double halfWidth = area.width() / 2 / scale, halfHeight = area.height() / 2 / scale;
    painter.drawText(QRectF(area.left(), area.bottom() + 2, area.width(), 14), Qt::AlignLeft,
                     QString::number(middle.x() - halfWidth, 'g', 5));
    painter.drawText(QRectF(area.left(), area.bottom() + 2, area.width(), 14), Qt::AlignRight,
                     QString::number(middle.x() + halfWidth, 'g', 5));
    painter.drawText(QRectF(0, area.top(), Margin - 2, 14), Qt::AlignRight,
                     QString::number(middle.y() + halfHeight, 'g', 4));
    painter.drawText(QRectF(0, area.bottom() - 14, Margin - 2, 14), Qt::AlignRight,
                     QString::number(middle.y() - halfHeight, 'g', 4));

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(area);
    QPainterPath line;
    line.moveTo(toScreen(projected.first()));
    for (int i = 1; i < projected.size(); ++i)
        line.lineTo(toScreen(projected[i]));
    painter.setPen(QPen(QColor(30, 90, 200), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 160, 0));
    painter.drawEllipse(toScreen(projected.first()), 4, 4);
    painter.setBrush(QColor(210, 0, 0));
    painter.drawEllipse(toScreen(projected.last()), 3.5, 3.5);
}
