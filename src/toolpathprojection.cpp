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

QVector<ToolPathProjection::Fit::Label> ToolPathProjection::Fit::edgeLabels(double left) const
{
    const QRectF below(area.left(), area.bottom() + 2, area.width(), 14);
    const double width = area.left() - left - 2;
    return {{below, Qt::AlignLeft, QString::number(this->left(), 'g', 5)},
            {below, Qt::AlignRight, QString::number(right(), 'g', 5)},
            {QRectF(left, area.top(), width, 14), Qt::AlignRight, QString::number(top(), 'g', 4)},
            {QRectF(left, area.bottom() - 14, width, 14), Qt::AlignRight, QString::number(bottom(), 'g', 4)}};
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
