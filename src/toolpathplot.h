// The tool path of a dry run seen in one plane (X-Y, X-Z or Y-Z), drawn by
// the tool path painter at the widget's size and in its font.
#ifndef TOOLPATHPLOT_H
#define TOOLPATHPLOT_H

#include "toolpathprojection.h"

#include <QWidget>

class ToolPathPlot : public QWidget {
    Q_OBJECT
public:
    // horizontal and vertical: axis numbers 0 (X), 1 (Y), 2 (Z).
    ToolPathPlot(int horizontal, int vertical, QWidget *parent = nullptr);

    void setPath(const QVector<DryRunPoint> &path);
    const ToolPathProjection &projection() const { return pathProjection; }
    QSize sizeHint() const override { return QSize(300, 300); }
    QSize minimumSizeHint() const override { return QSize(160, 160); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ToolPathProjection pathProjection;
};

#endif
