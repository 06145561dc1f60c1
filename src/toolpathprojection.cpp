/*
 * Reduces a path to two of its axes and computes where each part of its drawing goes in a
 * rectangle. setPath() stores the reduced points. layout() then alternates between fitting them
 * into a frame and choosing ticks, until the margins hold the labels, and places labels and names
 * last. Each layout is computed anew from the points, so a call leaves nothing behind for the next
 * one.
 */
#include "toolpathprojection.h"

#include "chartticks.h"

#include <algorithm>

namespace {

// Space between the frame, the tick labels, the axis names and the edges.
constexpr qreal Gap = 4;
// Space between two neighbouring tick labels.
constexpr qreal LabelSpacing = 12;
// The margins depend on the widths of the labels, which depend on the
// scale, which depends on the margins: a few passes settle them.
constexpr int LayoutPasses = 4;
// The smallest frame a path is drawn in.
constexpr qreal MinimumArea = 4;

using Tick = ToolPathProjection::Tick;
using TextMeasure = ToolPathProjection::TextMeasure;

// The labelled ticks of a visible range [low, high] spread over `length`
// drawing units: as many as their labels leave room for. Positions and
// label rectangles are left to the caller.
QVector<Tick> ticksAlong(double low, double high, qreal length, Qt::Orientation orientation,
                         const TextMeasure &measure)
{
    // Along the horizontal axis the first guess is the wider end value without decimals. Along the
    // vertical axis labels stack, so the line height counts and needs no second pass.
    qreal extent = orientation == Qt::Horizontal
                       ? std::max(measure.width(chartticks::label(low, 0)), measure.width(chartticks::label(high, 0)))
                       : measure.height;
    QVector<Tick> ticks;
    for (int pass = 0; pass < 2; ++pass) {
        // A length of 300 with labels 18 wide leaves room for 300 / (18 + 12) = 10 labels.
        const int maxLabels = int(length / (extent + LabelSpacing));
        const chartticks::TickPlan plan = chartticks::plan(low, high, maxLabels, maxLabels);
        ticks.clear();
        qreal widest = 0;
        for (const double value : chartticks::tickValues(low, high, plan.interval)) {
            const QString text = chartticks::label(value, plan.decimals);
            widest = std::max(widest, measure.width(text));
            ticks.append({value, 0, text, QRectF()});
        }
        // Labels with more decimals than guessed: plan again with their width.
        if (orientation == Qt::Vertical || widest <= extent)
            break;
        // The second pass is the last: its ticks are kept even if their labels came out wider
        // still, and layout() drops the labels that collide.
        extent = widest;
    }
    return ticks;
}

qreal widestLabel(const QVector<Tick> &ticks, const TextMeasure &measure)
{
    qreal widest = 0;
    for (const Tick &tick : ticks)
        widest = std::max(widest, measure.width(tick.text));
    return widest;
}

// `rect` moved as little as needed to lie inside `bounds`.
QRectF keptInside(QRectF rect, const QRectF &bounds)
{
    // Left and top are corrected after right and bottom, so a rectangle larger than the bounds
    // keeps its left and top edges inside and sticks out at the other side.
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

const int ToolPathProjection::Planes[3][2] = {{0, 1}, {0, 2}, {1, 2}};

ToolPathProjection::ToolPathProjection(int horizontal, int vertical)
    : horizontal(horizontal), vertical(vertical)
{
}

void ToolPathProjection::setPath(const QVector<DryRunPoint> &path)
{
    projected.clear();
    projected.reserve(path.size());
    // The axis numbers index the position directly, so they must be valid before a path is set.
    for (const DryRunPoint &point : path)
        projected.append(QPointF(point.position[std::size_t(horizontal)], point.position[std::size_t(vertical)]));
}

QPointF ToolPathProjection::Fit::toArea(const QPointF &point) const
{
    // Axis values grow upwards and drawing units downwards, hence the minus for y. With the centre
    // at 100, a middle of 5 and a scale of 10, the value 7 lands at 80.
    return QPointF(area.center().x() + (point.x() - middle.x()) * scale,
                   area.center().y() - (point.y() - middle.y()) * scale);
}

ToolPathProjection::Fit ToolPathProjection::fit(const QRectF &area) const
{
    Fit fit;
    fit.area = area;
    if (projected.isEmpty())
        return fit;
    double left = projected.first().x(), right = left, bottom = projected.first().y(), top = bottom;
    for (const QPointF &p : projected) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        bottom = std::min(bottom, p.y());
        top = std::max(top, p.y());
    }
    // The minimum of 1 also keeps the division below from meeting a zero span, as a single point
    // would give. A path of 50 by 20 has a span of 54; in an area of 270 by 400 the scale is 270 /
    // 54 = 5.
    const double span = std::max({right - left, top - bottom, 1.0}) * 1.08;
    // The shorter side is set against the longer span, so the path fits in both directions
    // whatever its shape.
    fit.scale = std::min(area.width(), area.height()) / span;
    fit.middle = QPointF((left + right) / 2, (bottom + top) / 2);
    return fit;
}

ToolPathProjection::Layout ToolPathProjection::layout(const QRectF &bounds, const TextMeasure &labels,
                                                      const TextMeasure &names) const
{
    Layout layout;
    qreal verticalLabelWidth = 0;
    qreal horizontalLabelWidth = 0;
    // The label widths start at zero and only grow from pass to pass, so the margins cannot swing
    // back and forth between two sizes.
    for (int pass = 0; pass < LayoutPasses; ++pass) {
        // Only the Fit part of the layout is assigned. The top leaves half a label's height and
        // the right half a label's width, for labels centred on ticks at the frame's ends. With
        // names 16 high and labels 12 high and 30 wide, the left margin is 4 + 16 + 4 + 30 + 4 =
        // 58 and the bottom one 4 + 12 + 4 + 16 + 4 = 40.
        static_cast<Fit &>(layout) = fit(bounds.adjusted(
            Gap + names.height + Gap + verticalLabelWidth + Gap, Gap + labels.height / 2,
            -(Gap + horizontalLabelWidth / 2), -(Gap + labels.height + Gap + names.height + Gap)));
        layout.showsPath = !projected.isEmpty() && layout.area.width() >= MinimumArea
                           && layout.area.height() >= MinimumArea;
        // Cleared before the test, so that a frame that has become too small does not keep the
        // ticks of an earlier pass.
        layout.horizontalTicks.clear();
        layout.verticalTicks.clear();
        if (!layout.showsPath)
            break;
        layout.horizontalTicks =
            ticksAlong(layout.left(), layout.right(), layout.area.width(), Qt::Horizontal, labels);
        layout.verticalTicks = ticksAlong(layout.bottom(), layout.top(), layout.area.height(), Qt::Vertical, labels);
        const qreal verticalWidest = widestLabel(layout.verticalTicks, labels);
        const qreal horizontalWidest = widestLabel(layout.horizontalTicks, labels);
        // The labels fit the margins this pass was computed with, so frame and ticks agree.
        if (verticalWidest <= verticalLabelWidth && horizontalWidest <= horizontalLabelWidth)
            break;
        verticalLabelWidth = std::max(verticalLabelWidth, verticalWidest);
        horizontalLabelWidth = std::max(horizontalLabelWidth, horizontalWidest);
    }

    // Where labels would crowd each other (a small drawing, or the corner
    // where the lowest vertical label meets the first horizontal one), the
    // tick stays and its label goes.
    QVector<QRectF> placed;
    // The first label placed wins. The vertical labels go first, so in the corner it is the
    // horizontal one that gives way. A label left out keeps its null rectangle, which the painter
    // skips.
    const auto place = [&](Tick &tick, const QRectF &textRect, qreal spacing) {
        const QRectF crowded = textRect.adjusted(-spacing, -1, spacing, 1);
        if (std::none_of(placed.begin(), placed.end(), [&](const QRectF &other) { return other.intersects(crowded); })) {
            tick.textRect = textRect;
            placed.append(textRect);
        }
    };
    for (Tick &tick : layout.verticalTicks) {
        // Only y is used; the middle merely supplies some x for the conversion.
        tick.position = layout.toArea(QPointF(layout.middle.x(), tick.value)).y();
        const qreal width = labels.width(tick.text);
        place(tick,
              keptInside(QRectF(layout.area.left() - Gap - width, tick.position - labels.height / 2, width,
                                labels.height),
                         bounds),
              0);
    }
    for (Tick &tick : layout.horizontalTicks) {
        tick.position = layout.toArea(QPointF(tick.value, layout.middle.y())).x();
        const qreal width = labels.width(tick.text);
        // Half the label spacing is demanded on each side of the new label, so neighbours end up
        // at least 6 units apart.
        place(tick,
              keptInside(QRectF(tick.position - width / 2, layout.area.bottom() + Gap, width, labels.height), bounds),
              LabelSpacing / 2);
    }

    const qreal horizontalNameWidth = names.width(axisName(horizontal));
    const qreal verticalNameWidth = names.width(axisName(vertical));
    layout.horizontalName = keptInside(QRectF(layout.area.center().x() - horizontalNameWidth / 2,
                                              bounds.bottom() - Gap - names.height, horizontalNameWidth, names.height),
                                       bounds);
    // Width and height are swapped, because the name is drawn turned by a quarter.
    layout.verticalName = keptInside(QRectF(bounds.left() + Gap, layout.area.center().y() - verticalNameWidth / 2,
                                            names.height, verticalNameWidth),
                                     bounds);
    return layout;
}

QString ToolPathProjection::axisName(int axis)
{
    static const char *const names[] = {"X", "Y", "Z"};
    // Any other number gives a null string instead of reading past the table.
    return axis >= 0 && axis < 3 ? QString::fromLatin1(names[axis]) : QString();
}
