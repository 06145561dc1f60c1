/*
 * Keeps one projection and has the painter draw it afresh on each paint event.
 */
#include "toolpathplot.h"

#include "toolpathpainter.h"

#include <QPainter>

ToolPathPlot::ToolPathPlot(int horizontal, int vertical, QWidget *parent)
    : QWidget(parent), pathProjection(horizontal, vertical)
{
    // Axes 0 and 1 give "plotXY".
    setObjectName(QStringLiteral("plot%1%2").arg(ToolPathProjection::axisName(horizontal),
                                                 ToolPathProjection::axisName(vertical)));
    // The painter fills the whole widget with white, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ToolPathPlot::setPath(const QVector<DryRunPoint> &path)
{
    pathProjection.setPath(path);
    update();
}

void ToolPathPlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    ToolPathPainter::paint(painter, pathProjection, rect());
}
