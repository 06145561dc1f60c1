// The tool path of a dry run seen in one plane (X-Y, X-Z or Y-Z): the path
// as a line, its start and end marked, both axes at the same scale with
// their ranges written at the edges.
#ifndef TOOLPATHPLOT_H
#define TOOLPATHPLOT_H

#include "toolpathprojection.h"

#include <QPointF>
#include <QVector>
#include <QWidget>

class ToolPathPlot : public QWidget {
    Q_OBJECT
public:
    // horizontal and vertical: axis numbers 0 (X), 1 (Y), 2 (Z).
    ToolPathPlot(int horizontal, int vertical, QWidget *parent = nullptr);

    void setPath(const QVector<DryRunPoint> &path);
    const QVector<QPointF> &points() const { return projection.points(); }
    QSize sizeHint() const override { return QSize(300, 300); }
    QSize minimumSizeHint() const override { return QSize(160, 160); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ToolPathProjection projection;
};

#endif
