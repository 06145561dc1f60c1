/*
 * Draws a dry run's path into an SVG document in memory and, on request, saves it. render sets up
 * the page, the title and three square plots; write stores its bytes; requested looks at the raw
 * arguments beforehand.
 */
#include "toolpathsvg.h"

#include "toolpathpainter.h"
#include "toolpathprojection.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace {

constexpr int PlotSize = 300;
constexpr int TitleHeight = 28;
// Room left and right of the title.
constexpr int TitleMargin = 8;
constexpr int FontPixels = 13;

} // namespace

QByteArray ToolPathSvg::render(const QVector<DryRunPoint> &path, const QString &title)
{
    // Three plots of 300 side by side under the title strip give 900 by 328.
    const QSize size(3 * PlotSize, PlotSize + TitleHeight);
    QBuffer buffer;
    QSvgGenerator generator;
    // The generator takes its device and sizes before the painter starts on it; they cannot be
    // changed while it is painting.
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(title);
    generator.setDescription(QStringLiteral("Tool path of a dry run: X-Y, X-Z and Y-Z"));

    QPainter painter(&generator);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    QFont font(QStringLiteral("sans-serif"));
    font.setPixelSize(FontPixels);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // A title longer than the page is shortened in the middle, where a
    // file's path says least.
    const QString shown = QFontMetricsF(font, &generator)
                              .elidedText(title, Qt::ElideMiddle, size.width() - 2 * TitleMargin);
    painter.drawText(QRectF(TitleMargin, 0, size.width() - 2 * TitleMargin, TitleHeight), Qt::AlignCenter, shown);
    // The plots start at x 0, 300 and 600, all just below the title.
    for (int plane = 0; plane < 3; ++plane) {
        ToolPathProjection projection(ToolPathProjection::Planes[plane][0], ToolPathProjection::Planes[plane][1]);
        projection.setPath(path);
        ToolPathPainter::paint(painter, projection, QRectF(plane * PlotSize, TitleHeight, PlotSize, PlotSize));
    }
    // The generator completes the document when painting ends, so the buffer must not be read
    // earlier.
    painter.end();
    return buffer.data();
}

bool ToolPathSvg::write(const QString &filePath, const QVector<DryRunPoint> &path, const QString &title,
                        QString *error)
{
    const QByteArray bytes = render(path, title);
    QSaveFile file(filePath);
    // QSaveFile replaces the target only on commit. A failed open or a short write stops before
    // that, and an existing file keeps its old content.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = file.errorString();
    return false;
}

bool ToolPathSvg::requested(const QStringList &arguments)
{
    // value(0) gives an empty string for an empty list, where first() would not be allowed.
    if (arguments.value(0) != QLatin1String("dryrun"))
        return false;
    for (const QString &argument : arguments)
        if (argument == QLatin1String("--svg") || argument.startsWith(QLatin1String("--svg=")))
            return true;
    return false;
}
