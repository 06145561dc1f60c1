// A dry run's tool path as an SVG drawing: under a title, the three
// projections X-Y, X-Z and Y-Z side by side, each drawn by the tool path
// painter as the dry run window draws it (the path as one SVG path).
// Painting needs a QGuiApplication; the tool makes one (on the offscreen
// platform, so no display is needed) only for a command that draws.
#ifndef TOOLPATHSVG_H
#define TOOLPATHSVG_H

#include "dryrun.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class ToolPathSvg {
public:
    // The SVG document of the path, titled `title`.
    static QByteArray render(const QVector<DryRunPoint> &path, const QString &title);
    // Renders and writes the file whole; false with `error` set when it
    // cannot be written.
    static bool write(const QString &filePath, const QVector<DryRunPoint> &path, const QString &title,
                      QString *error);
    // Whether a command line (arguments after the program's name) asks for
    // a drawing, so that the tool starts with painting at hand.
    static bool requested(const QStringList &arguments);
};

#endif
