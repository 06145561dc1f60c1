// tqd2810: motion programs and TQD2810 controllers from the command line.
#include "tool.h"
#include "tooloutput.h"
#include "toolpathsvg.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

namespace {

// Trace lines of the classes the tool shares with the workbench, and Qt's
// warnings about its environment (no runtime directory for the offscreen
// platform, say), are not the tool's output: the tool reports every failure
// of its own. Critical and fatal messages still get through.
void messages(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtCriticalMsg && type != QtFatalMsg)
        return;
    std::fprintf(stderr, "tqd2810: %s\n", text.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(messages);
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);

    // Painting needs a QGuiApplication; the offscreen platform needs no display.
    std::unique_ptr<QCoreApplication> application;
    if (ToolPathSvg::requested(words)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("tqd2810"));
    QCoreApplication::setApplicationVersion(Tool::version());

    ToolOutput output;
    return Tool::run(words, output);
}
