// Program files at and beyond the limits: what opening and compiling cost
// the user-interface thread, and what oversize files cost in time and
// memory. Goals: opening and compiling the largest program the controller
// takes (10,000 rows, also with 40,000 compile warnings) hold the thread at
// most 200 ms at a time; a file that is too large, or holds more rows than
// the controller takes, is refused or cut in well under a second (0.5 s)
// and never holds more than four times its size in memory.
//
//   bench_programlimits [--only NAME]
//
// Each case runs in a process of its own (this program, started again with
// --case), so that its peak memory (the kernel's high-water mark of the
// resident set) is its own. A case makes an operation view and a print dock
// as the workbench has them, opens its file through the view (as "Open"
// does once the file is chosen) and, for the compile case, clicks "Compile";
// "held" is the time of that call plus the longest pass of the event loop
// that follows (the dock taking its lines, the table painting), "peak" the
// growth of the resident set over the case. Files beyond 64 MiB are sparse:
// they are refused before a byte is read, so their content does not matter.
//
// Run it headless (QT_QPA_PLATFORM=offscreen) or on a display (xvfb-run).
#include "debugmessage.h"
#include "mytablewidget.h"
#include "programfile.h"
#include "tqd2810view.h"

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <sys/resource.h>

namespace {

constexpr double HoldGoalMs = 200;
constexpr double RefuseGoalMs = 500;
constexpr double MemoryGoalFactor = 4;

long peakKilobytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A file written in pieces, so that a large one is never held whole here.
bool writeFile(const QString &path, const std::function<void(QFile &)> &fill)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    fill(file);
    return file.error() == QFileDevice::NoError;
}

bool writeRows(const QString &path, qint64 announced, qint64 rows, const QByteArray &line)
{
    return writeFile(path, [&](QFile &file) {
        file.write(ProgramFile::header(int(std::min<qint64>(announced, 2000000000))) + "\r\n");
        QByteArray block;
        for (qint64 r = 0; r < rows; ++r) {
            block += line;
            if (block.size() > (1 << 20)) {
                file.write(block);
                block.clear();
            }
        }
        file.write(block);
    });
}

bool writeSparse(const QString &path, qint64 size)
{
    return writeFile(path, [size](QFile &file) {
        file.write(ProgramFile::header(1) + "\r\n771;0;;;;;");
        file.resize(size);
    });
}

struct Case {
    const char *name;
    const char *what;
    std::function<bool(const QString &path)> make;
    bool compile;     // open, then time "Compile"
    bool fullSize;    // the file is read: its size bounds the memory
};

QVector<Case> cases()
{
    const QByteArray typical = "515;0;10.5;20;200;a remark of some length;\r\n";
    return {
        {"largest, open", "10,000 rows of moves with remarks",
         [typical](const QString &path) { return writeRows(path, 10000, 10000, typical); }, false, true},
        {"largest, compile", "10,000 rows of Ex Input Jump, four texts that are no numbers: 40,000 warnings",
         [](const QString &path) { return writeRows(path, 10000, 10000, "774;a;b;c;d;;\r\n"); }, true, true},
        {"1,000,000 rows", "a header announcing them; read up to 10,000",
         [typical](const QString &path) { return writeRows(path, 1000000, 1000000, typical); }, false, true},
        {"10,000,000 empty lines", "10 MB; read up to 10,000",
         [](const QString &path) { return writeRows(path, 10000000, 10000000, "\n"); }, false, true},
        {"one line of 60 MB", "a remark of 60 MB, under the 64 MiB limit",
         [](const QString &path) {
             return writeFile(path, [](QFile &file) {
                 file.write(ProgramFile::header(1) + "\r\n0;;;;;");
                 const QByteArray block(1 << 20, 'x');
                 for (int i = 0; i < 60; ++i)
                     file.write(block);
                 file.write(";\r\n");
             });
         },
         false, true},
        {"wide rows", "3,000 rows, five cells of 4,096 characters each: the widest cells, 61 MB",
         [](const QString &path) {
             const QByteArray cell(ProgramFile::MaxFieldChars, 'w');
             const QByteArray cells = cell + ";" + cell + ";" + cell + ";" + cell + ";" + cell + ";";
             return writeRows(path, 3000, 3000, "771;" + cells + "\r\n");
         },
         false, true},
        {"one line of 200 MB", "refused by its size", [](const QString &path) { return writeSparse(path, 200000000); },
         false, false},
        {"1.1 GB", "refused by its size", [](const QString &path) { return writeSparse(path, 1100000000); }, false,
         false},
        {"2.5 GB", "refused by its size; no tab", [](const QString &path) { return writeSparse(path, 2500000000); },
         false, false},
    };
}

// Runs one case in this process and prints one line:
// held_ms call_ms longest_pass_ms peak_kb tabs rows messages first_red_line
int runCase(const Case &c, const QString &path)
{
    DebugMessage dock;
    dock.getDockWidget()->setWindowTitle(QStringLiteral("Print"));
    dock.initDockWidget();
    dock.getDockWidget()->resize(900, 300);
    dock.getDockWidget()->show();
    TQD2810View view;
    view.initView();
    view.setObjectName(QStringLiteral("TQD2810-0"));
    int messages = 0;
    QString firstRed;
    QObject::connect(&view, &TQD2810View::debugMessage, &dock, &DebugMessage::addTextToStatusDock);
    QObject::connect(&view, &TQD2810View::debugMessage, [&](const QString &text, const QColor &color) {
        ++messages;
        if (firstRed.isEmpty() && color == QColor(255, 0, 0))
            firstRed = text;
    });
    view.findChild<QTabWidget *>(QStringLiteral("tw"))->setCurrentIndex(4);
    view.resize(1366, 768);
    view.show();
    QApplication::processEvents();
    TQD2810View::askOverwritePartlyRead = [](QWidget *, const QString &) { return true; };

    if (c.compile) {
        view.openProgram(path);
        QApplication::processEvents();
        messages = 0;
    }
    const long peakBefore = peakKilobytes();
    QElapsedTimer timer;
    timer.start();
    if (c.compile)
        view.findChild<QPushButton *>(QStringLiteral("pbTranslateFile"))->click();
    else
        view.openProgram(path);
    const double callMs = double(timer.nsecsElapsed()) / 1e6;
    // The passes of the event loop that follow: the dock takes its lines in
    // batches, the table paints.
    double longestPassMs = 0;
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 300) {
        QElapsedTimer pass;
        pass.start();
        QApplication::processEvents();
        longestPassMs = std::max(longestPassMs, double(pass.nsecsElapsed()) / 1e6);
    }
    const long peak = peakKilobytes() - peakBefore;
    MyTableWidget *program = view.currentProgram();
    std::printf("%.1f %.1f %.1f %ld %d %d %d %s\n", std::max(callMs, longestPassMs), callMs, longestPassMs, peak,
                view.findChild<QTabWidget *>(QStringLiteral("programTab"))->count(), program ? program->rowCount() : -1,
                messages, qPrintable(firstRed.left(100)));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int caseAt = int(args.indexOf(QStringLiteral("--case")));
    if (caseAt >= 0 && caseAt + 2 < args.size()) {
        for (const Case &c : cases())
            if (QLatin1String(c.name) == args[caseAt + 1])
                return runCase(c, args[caseAt + 2]);
        return 2;
    }
    const int onlyAt = int(args.indexOf(QStringLiteral("--only")));
    const QString only = onlyAt >= 0 && onlyAt + 1 < args.size() ? args[onlyAt + 1] : QString();

    QTemporaryDir dir;
    std::printf("program files at the limits; goals: open or compile of the largest program holds the thread <= %.0f "
                "ms; an oversize file is refused or cut in <= %.0f ms with a peak <= %.0fx its size\n",
                HoldGoalMs, RefuseGoalMs, MemoryGoalFactor);
    std::printf("%-24s %10s %9s %9s %9s %10s %5s %6s %5s  %s\n", "case", "file", "held ms", "call ms", "pass ms",
                "peak", "tabs", "rows", "lines", "first red line");
    bool met = true;
    for (const Case &c : cases()) {
        if (!only.isEmpty() && only != QLatin1String(c.name))
            continue;
        const QString path = dir.filePath(QStringLiteral("case.tqd"));
        if (!c.make(path)) {
            std::printf("%-24s cannot write the file\n", c.name);
            met = false;
            continue;
        }
        const qint64 size = QFile(path).size();
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--case"), c.name, path});
        child.waitForFinished(600000);
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        QFile::remove(path);
        if (fields.size() < 7) {
            std::printf("%-24s the case failed (exit code %d)\n", c.name, child.exitCode());
            met = false;
            continue;
        }
        const double held = fields[0].toDouble();
        const long peakKb = fields[3].toLong();
        const double peakFactor = double(peakKb) * 1024 / double(size);
        bool ok;
        if (QLatin1String(c.name).startsWith(QLatin1String("largest")))
            ok = held <= HoldGoalMs;
        else
            ok = held <= RefuseGoalMs && (!c.fullSize || peakFactor <= MemoryGoalFactor)
                 && (c.fullSize || peakKb < 64 * 1024);
        met = met && ok;
        const QByteArray rest = fields.mid(7).join(' ');
        std::printf("%-24s %7.1f MB %9.1f %9s %9s %7.1f MB %5s %6s %5s  %s%s\n", c.name, double(size) / 1e6, held,
                    fields[1].constData(), fields[2].constData(), double(peakKb) / 1024, fields[4].constData(),
                    fields[5].constData(), fields[6].constData(), rest.constData(), ok ? "" : "  <- GOAL MISSED");
        std::fflush(stdout);
    }
    return met ? 0 : 1;
}
