#include "toolpathplot.h"

#include "chartticks.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

const char *const AxisNames[] = {"X", "Y", "Z"};
// Space between the frame, the tick labels, the axis names and the edges.
constexpr qreal Gap = 4;
// Space between two neighbouring tick labels.
constexpr qreal LabelSpacing = 12;
// The margins depend on the widths of the labels, which depend on the
// scale, which depends on the margins: a few passes settle them.
constexpr int LayoutPasses = 4;

// The labelled ticks of a visible range [low, high] spread over `length`
// pixels: as many as their labels leave room for. Positions and label
// rectangles are left to the caller.
QVector<ToolPathPlot::Tick> ticksAlong(double low, double high, qreal length, Qt::Orientation orientation,
                                       const QFontMetricsF &metrics)
{
    const auto widthOf = [&](const QString &text) { return metrics.horizontalAdvance(text); };
    qreal extent = orientation == Qt::Horizontal
                       ? std::max(widthOf(chartticks::label(low, 0)), widthOf(chartticks::label(high, 0)))
                       : metrics.height();
    QVector<ToolPathPlot::Tick> ticks;
    for (int pass = 0; pass < 2; ++pass) {
        const int maxLabels = int(length / (extent + LabelSpacing));
        const chartticks::TickPlan plan = chartticks::plan(low, high, maxLabels, maxLabels);
        ticks.clear();
        qreal widest = 0;
        for (const double value : chartticks::tickValues(low, high, plan.interval)) {
            const QString text = chartticks::label(value, plan.decimals);
            widest = std::max(widest, widthOf(text));
            ticks.append({value, 0, text, QRectF()});
        }
        // Labels with more decimals than guessed: plan again with their width.
        if (orientation == Qt::Vertical || widest <= extent)
            break;
        extent = widest;
    }
    return ticks;
}

qreal widestLabel(const QVector<ToolPathPlot::Tick> &ticks, const QFontMetricsF &metrics)
{
    qreal widest = 0;
    for (const ToolPathPlot::Tick &tick : ticks)
        widest = std::max(widest, metrics.horizontalAdvance(tick.text));
    return widest;
}

// `rect` moved as little as needed to lie inside `bounds`.
QRectF keptInside(QRectF rect, const QRectF &bounds)
{
    if (rect.right() > bounds.right())
        rect.moveRight(bounds.right());
    if (rect.left() < bounds.left())
        rect.moveLeft(bounds.left());
    if (rect.bottom() > bounds.bottom())
        rect.moveBottom(bounds.bottom());
    if (rect.top() < bounds.top())
        rect.moveTop(bounds.top());
    return rect;
}

} // namespace

QPointF ToolPathPlot::Layout::toScreen(const QPointF &point) const
{
    return QPointF(area.center().x() + (point.x() - middle.x()) * scale,
                   area.center().y() - (point.y() - middle.y()) * scale);
}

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

QFont ToolPathPlot::labelFont() const
{
    QFont small = font();
    if (small.pointSizeF() > 0)
        small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
    else
        small.setPixelSize(std::max(8, small.pixelSize() * 4 / 5));
    return small;
}

ToolPathPlot::Layout ToolPathPlot::plotLayout() const
{
    Layout layout;
    const QRectF bounds(rect());
    const QFontMetricsF nameMetrics(font());
    const QFontMetricsF labelMetrics(labelFont());
    const qreal nameHeight = nameMetrics.height();
    const qreal labelHeight = labelMetrics.height();

    // Bounds of the path with a little room, the same scale on both axes.
    double left = 0, right = 0, bottom = 0, top = 0;
    if (!projected.isEmpty()) {
        left = right = projected.first().x();
        bottom = top = projected.first().y();
    }
    for (const QPointF &p : projected) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        bottom = std::min(bottom, p.y());
        top = std::max(top, p.y());
    }
    const double span = std::max({right - left, top - bottom, 1.0}) * 1.08;
    layout.middle = QPointF((left + right) / 2, (bottom + top) / 2);

    qreal verticalLabelWidth = 0;
    qreal horizontalLabelWidth = 0;
    for (int pass = 0; pass < LayoutPasses; ++pass) {
        layout.area = bounds.adjusted(Gap + nameHeight + Gap + verticalLabelWidth + Gap, Gap + labelHeight / 2,
                                      -(Gap + horizontalLabelWidth / 2), -(Gap + labelHeight + Gap + nameHeight + Gap));
        layout.horizontalTicks.clear();
        layout.verticalTicks.clear();
        if (projected.isEmpty() || layout.area.width() < 4 || layout.area.height() < 4)
            break;
        layout.scale = std::min(layout.area.width(), layout.area.height()) / span;
        const double halfWidth = layout.area.width() / 2 / layout.scale;
        const double halfHeight = layout.area.height() / 2 / layout.scale;
        layout.horizontalTicks = ticksAlong(layout.middle.x() - halfWidth, layout.middle.x() + halfWidth,
                                            layout.area.width(), Qt::Horizontal, labelMetrics);
        layout.verticalTicks = ticksAlong(layout.middle.y() - halfHeight, layout.middle.y() + halfHeight,
                                          layout.area.height(), Qt::Vertical, labelMetrics);
        const qreal verticalWidest = widestLabel(layout.verticalTicks, labelMetrics);
        const qreal horizontalWidest = widestLabel(layout.horizontalTicks, labelMetrics);
        if (verticalWidest <= verticalLabelWidth && horizontalWidest <= horizontalLabelWidth)
            break;
        verticalLabelWidth = std::max(verticalLabelWidth, verticalWidest);
        horizontalLabelWidth = std::max(horizontalLabelWidth, horizontalWidest);
    }

    // Where labels would crowd each other (a small plot, or the corner
    // where the lowest vertical label meets the first horizontal one), the
    // tick stays and its label goes.
    QVector<QRectF> placed;
    const auto place = [&](Tick &tick, const QRectF &textRect, qreal spacing) {
        const QRectF crowded = textRect.adjusted(-spacing, -1, spacing, 1);
        if (std::none_of(placed.begin(), placed.end(), [&](const QRectF &other) { return other.intersects(crowded); })) {
            tick.textRect = textRect;
            placed.append(textRect);
        }
    };
    for (Tick &tick : layout.verticalTicks) {
        tick.position = layout.toScreen(QPointF(layout.middle.x(), tick.value)).y();
        const qreal width = labelMetrics.horizontalAdvance(tick.text);
        place(tick,
              keptInside(QRectF(layout.area.left() - Gap - width, tick.position - labelHeight / 2, width, labelHeight),
                         bounds),
              0);
    }
    for (Tick &tick : layout.horizontalTicks) {
        tick.position = layout.toScreen(QPointF(tick.value, layout.middle.y())).x();
        const qreal width = labelMetrics.horizontalAdvance(tick.text);
        place(tick,
              keptInside(QRectF(tick.position - width / 2, layout.area.bottom() + Gap, width, labelHeight), bounds),
              LabelSpacing / 2);
    }

    const QString horizontalName = QString::fromLatin1(AxisNames[horizontalAxis]);
    const QString verticalName = QString::fromLatin1(AxisNames[verticalAxis]);
    const qreal horizontalNameWidth = nameMetrics.horizontalAdvance(horizontalName);
    const qreal verticalNameWidth = nameMetrics.horizontalAdvance(verticalName);
    layout.horizontalName = keptInside(QRectF(layout.area.center().x() - horizontalNameWidth / 2,
                                              bounds.bottom() - Gap - nameHeight, horizontalNameWidth, nameHeight),
                                       bounds);
    layout.verticalName = keptInside(
        QRectF(Gap, layout.area.center().y() - verticalNameWidth / 2, nameHeight, verticalNameWidth), bounds);
    return layout;
}

void ToolPathPlot::paintEvent(QPaintEvent *)
{
    const Layout layout = plotLayout();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);

    painter.setPen(QColor(232, 232, 232));
    for (const Tick &tick : layout.horizontalTicks)
        painter.drawLine(QPointF(tick.position, layout.area.top()), QPointF(tick.position, layout.area.bottom()));
    for (const Tick &tick : layout.verticalTicks)
        painter.drawLine(QPointF(layout.area.left(), tick.position), QPointF(layout.area.right(), tick.position));
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(layout.area);

    painter.setPen(Qt::black);
    painter.drawText(layout.horizontalName, Qt::AlignCenter, QString::fromLatin1(AxisNames[horizontalAxis]));
    painter.save();
    painter.translate(layout.verticalName.center());
    painter.rotate(-90);
    const QSizeF upright = layout.verticalName.size().transposed();
    painter.drawText(QRectF(QPointF(-upright.width() / 2, -upright.height() / 2), upright), Qt::AlignCenter,
                     QString::fromLatin1(AxisNames[verticalAxis]));
    painter.restore();

    painter.setFont(labelFont());
    painter.setPen(QColor(90, 90, 90));
    for (const Tick &tick : layout.horizontalTicks)
        if (!tick.textRect.isNull())
            painter.drawText(tick.textRect, Qt::AlignCenter, tick.text);
    for (const Tick &tick : layout.verticalTicks)
        if (!tick.textRect.isNull())
            painter.drawText(tick.textRect, Qt::AlignRight | Qt::AlignVCenter, tick.text);

    if (projected.isEmpty() || layout.area.width() < 4 || layout.area.height() < 4)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(layout.area);
    QPainterPath line;
    line.moveTo(layout.toScreen(projected.first()));
    for (int i = 1; i < projected.size(); ++i)
        line.lineTo(layout.toScreen(projected[i]));
    painter.setPen(QPen(QColor(30, 90, 200), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 160, 0));
    painter.drawEllipse(layout.toScreen(projected.first()), 4, 4);
    painter.setBrush(QColor(210, 0, 0));
    painter.drawEllipse(layout.toScreen(projected.last()), 3.5, 3.5);
}
