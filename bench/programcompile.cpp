// Compiling the largest program the controller stores (10,000 rows, 200,000
// bytes of script), next to writing the same 200,000 bytes with no
// conversion, in one run.
//
// Goal: "Compile" runs on the user-interface thread, so compiling and
// writing a 10,000-row program must take less than 100 ms, and the
// conversion should cost no more than a few times the plain file write.
//
//     build/bench/bench_programcompile [--rounds N] [--dir DIR]
#include "programcompiler.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A program of `count` rows that cycles through typical commands: moves with
// real parameters, waits and flow with int parameters, an empty row, a typo.
ProgramRows sampleProgram(int count)
{
    ProgramRows rows;
    rows.reserve(count);
    const ProgramRow pattern[] = {
        {0x0103, {"0", "20", "200", "200", "speed X"}},
        {0x0201, {"0", "10.5", "20", "200", ""}},
        {0x0209, {"1", "0", "0", "", ""}},
        {0x0204, {"12.25", "-3.5", "1e2", "", "three axes"}},
        {0x0205, {"10", "0", "5", "5", ""}},
        {0x0301, {"500", "", "", "", "pause"}},
        {0x0401, {"2", "1", "", "", ""}},
        {0x0000, {"", "", "", "", ""}},
        {0x0202, {"2", "1,5", "20", "200", "typo"}},
        {0x0304, {"0", "100", "", "", ""}},
    };
    for (int i = 0; i < count; ++i)
        rows.append(pattern[i % (sizeof pattern / sizeof pattern[0])]);
    return rows;
}

struct Figures {
    double medianUs;
    double minUs;
};

Figures measure(int rounds, const std::function<void()> &action)
{
    std::vector<double> times;
    times.reserve(std::size_t(rounds));
    action(); // warm up caches and the file system
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        action();
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

void print(const char *what, const Figures &f)
{
    std::printf("%-55s median %9.1f us   min %9.1f us\n", what, f.medianUs, f.minUs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 50;
    QString dirPath;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--rounds")
            rounds = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--dir")
            dirPath = args[i + 1];
    }
    QTemporaryDir temporary;
    if (dirPath.isEmpty())
        dirPath = temporary.path();

    const int rowCount = 10000;
    const ProgramRows rows = sampleProgram(rowCount);
    const QByteArray script = ProgramCompiler::compile(rows);
    std::printf("program: %d rows, %d bytes of script; %d rounds each; files in %s\n", rowCount,
                int(script.size()), rounds, qPrintable(dirPath));

    const QString compiledPath = QDir(dirPath).filePath("bench.elo");
    const QString plainPath = QDir(dirPath).filePath("plain.bin");

    QByteArray sink;
    const Figures compile = measure(rounds, [&] { sink = ProgramCompiler::compile(rows); });
    const Figures compileToFile = measure(rounds, [&] { ProgramCompiler::compileToFile(rows, compiledPath); });
    const Figures plainWrite = measure(rounds, [&] {
        QFile file(plainPath);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(script);
    });
    const Figures wholeWrite = measure(rounds, [&] {
        QSaveFile file(plainPath);
        file.open(QIODevice::WriteOnly);
        file.write(script);
        file.commit();
    });

    print("compile in memory (ProgramCompiler::compile)", compile);
    print("compile and write whole (compileToFile)", compileToFile);
    print("write 200,000 bytes, no conversion (QFile)", plainWrite);
    print("write 200,000 bytes, no conversion, whole (QSaveFile)", wholeWrite);
    std::printf("ratio compileToFile / plain write: %.1f; compileToFile / whole write: %.1f\n",
                compileToFile.medianUs / plainWrite.medianUs, compileToFile.medianUs / wholeWrite.medianUs);
    const bool met = compileToFile.medianUs < 100000.0;
    std::printf("goal: compile and write of %d rows under 100 ms: %s\n", rowCount, met ? "met" : "NOT met");
    return sink.size() == script.size() && met ? 0 : 1;
}
