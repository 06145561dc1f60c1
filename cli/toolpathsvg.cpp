#include "toolpathsvg.h"

#include "toolpathpainter.h"
#include "toolpathprojection.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace {

constexpr int PlotSize = 300;
constexpr int Margin = 32;
constexpr int TitleHeight = 28;
// Axis pairs of the three projections, left to right.
constexpr int planes[3][2] = {{0, 1}, {0, 2}, {1, 2}};

void paintProjection(QPainter &painter, const QRectF &cell, const ToolPathProjection &projection)
{
    const QRectF area = cell.adjusted(Margin, Margin / 2, -Margin / 2, -Margin);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(cell.left(), area.bottom() + 2, cell.width(), 16), Qt::AlignHCenter,
                     ToolPathProjection::axisName(projection.horizontalAxis()));
    painter.drawText(QRectF(cell.left(), area.center().y() - 8, Margin - 16, 16), Qt::AlignHCenter,
                     ToolPathProjection::axisName(projection.verticalAxis()));
    ToolPathPainter::paint(painter, projection, area, cell.left());
}

} // namespace

QByteArray ToolPathSvg::render(const QVector<DryRunPoint> &path, const QString &title)
{
    const QSize size(3 * PlotSize, PlotSize + TitleHeight);
    QBuffer buffer;
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(title);
    generator.setDescription(QStringLiteral("Tool path of a dry run: X-Y, X-Z and Y-Z"));

    QPainter painter(&generator);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    QFont font(QStringLiteral("sans-serif"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 0, size.width(), TitleHeight), Qt::AlignCenter, title);
    for (int plane = 0; plane < 3; ++plane) {
        ToolPathProjection projection(planes[plane][0], planes[plane][1]);
        projection.setPath(path);
        paintProjection(painter, QRectF(plane * PlotSize, TitleHeight, PlotSize, PlotSize), projection);
    }
    painter.end();
    return buffer.data();
}

bool ToolPathSvg::write(const QString &filePath, const QVector<DryRunPoint> &path, const QString &title,
                        QString *error)
{
    const QByteArray bytes = render(path, title);
    QSaveFile file(filePath);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = file.errorString();
    return false;
}

bool ToolPathSvg::requested(const QStringList &arguments)
{
    if (arguments.value(0) != QLatin1String("dryrun"))
        return false;
    for (const QString &argument : arguments)
        if (argument == QLatin1String("--svg") || argument.startsWith(QLatin1String("--svg=")))
            return true;
    return false;
}
