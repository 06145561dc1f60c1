#include "toolpathprojection.h"

#include <algorithm>

ToolPathProjection::ToolPathProjection(int horizontal, int vertical)
    : horizontal(horizontal), vertical(vertical)
{
}

void ToolPathProjection::setPath(const QVector<DryRunPoint> &path)
{
    projected.clear();
    projected.reserve(path.size());
    for (const DryRunPoint &point : path)
        projected.append(QPointF(point.position[std::size_t(horizontal)], point.position[std::size_t(vertical)]));
}

QPointF ToolPathProjection::Fit::toArea(const QPointF &point) const
{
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
    const double span = std::max({right - left, top - bottom, 1.0}) * 1.08;
    fit.scale = std::min(area.width(), area.height()) / span;
    fit.middle = QPointF((left + right) / 2, (bottom + top) / 2);
    return fit;
}

QString ToolPathProjection::axisName(int axis)
{
    static const char *const names[] = {"X", "Y", "Z"};
    return axis >= 0 && axis < 3 ? QString::fromLatin1(names[axis]) : QString();
}
