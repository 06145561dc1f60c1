// Opening a long motion program: a program file of 10,000 rows opened through
// the view's "Open" slot (read, decode, parse, build the program tab and its
// 60,000 cells), against filling a plain QTableWidget with the same 60,000
// texts. Goal: opening takes at most 3x the plain fill, measured in one run.
//
// Each round does both, interleaved, so that a busy machine slows both alike;
// the report gives the median and the fastest of each and their ratio, the
// pieces of opening (reading the file into rows, filling the program table),
// and the heap per row of a program table against a plain table. For scale it
// also prints what one combo box of 26 entries per cell, made up front, would
// cost, measured on a few hundred and extrapolated.
//
//   bench_programopen [--rows N] [--rounds K]
//
//   --rows N    rows of the program (default 10000)
//   --rounds K  interleaved rounds (default 9)
//
// Run it headless (QT_QPA_PLATFORM=offscreen) or on a display (xvfb-run).
#include "commandcatalogue.h"
#include "mytablewidget.h"
#include "programfile.h"
#include "tqd2810view.h"

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double fastest(const std::vector<double> &values) { return *std::min_element(values.begin(), values.end()); }

// A program as an operator writes one: every command of the catalogue in
// turn, parameters as typed numbers, every fourth row with a remark.
ProgramRows makeProgram(int rowCount)
{
    ProgramRows rows(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        ProgramRow &row = rows[r];
        row.code = CommandCatalogue::at(1 + r % (CommandCatalogue::Count - 1)).code;
        row.texts[0] = QString::number(r % 3);
        row.texts[1] = QString::number(10.5 + r % 100, 'f', 1);
        row.texts[2] = QString::number(200 + r % 50);
        row.texts[3] = QString::number(200);
        if (r % 4 == 0)
            row.texts[4] = QStringLiteral("step %1 of the cycle").arg(r);
    }
    return rows;
}

// The 60,000 texts of the rows as the table shows them, row by row.
QVector<QString> tableTexts(const ProgramRows &rows)
{
    QVector<QString> texts;
    texts.reserve(rows.size() * 6);
    for (const ProgramRow &row : rows) {
        texts << CommandCatalogue::displayNameOfCode(row.code);
        for (const QString &text : row.texts)
            texts << text;
    }
    return texts;
}

void fillPlainTable(QTableWidget &table, const QVector<QString> &texts, int rowCount)
{
    table.setColumnCount(6);
    table.setRowCount(rowCount);
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < 6; ++c)
            table.setItem(r, c, new QTableWidgetItem(texts.at(r * 6 + c)));
}

// Closes every program tab of the view.
void closeTabs(TQD2810View &view)
{
    auto *tabs = view.findChild<QTabWidget *>("programTab");
    while (tabs->count() > 0) {
        QWidget *page = tabs->widget(0);
        tabs->removeTab(0);
        delete page;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int rowCount = 10000;
    int rounds = 9;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--rows"))
            rowCount = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--rounds"))
            rounds = std::max(1, std::atoi(argv[i + 1]));
    }

    QTemporaryDir dir;
    const QString path = dir.filePath("long.tqd");
    const ProgramRows rows = makeProgram(rowCount);
    QString error;
    if (!ProgramFile::save(path, rows, &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(error));
        return 1;
    }
    const QVector<QString> texts = tableTexts(rows);

    TQD2810View view;
    TQD2810View::chooseOpenFile = [&](QWidget *, const QString &, const QString &) { return path; };

    std::vector<double> plain, opening, reading, filling;
    for (int round = 0; round < rounds; ++round) {
        {
            QTableWidget table;
            const auto start = Clock::now();
            fillPlainTable(table, texts, rowCount);
            plain.push_back(millisecondsSince(start));
        }
        {
            const auto start = Clock::now();
            QMetaObject::invokeMethod(&view, "on_pbOpenFile_clicked");
            opening.push_back(millisecondsSince(start));
            MyTableWidget *opened = view.currentProgram();
            if (!opened || opened->rowCount() != rowCount) {
                std::fprintf(stderr, "the program did not open with %d rows\n", rowCount);
                return 1;
            }
            closeTabs(view);
        }
        {
            ProgramFile::ReadResult result;
            const auto start = Clock::now();
            ProgramFile::load(path, &result);
            reading.push_back(millisecondsSince(start));
            MyTableWidget table("long");
            const auto fillStart = Clock::now();
            table.setRows(result.rows);
            filling.push_back(millisecondsSince(fillStart));
        }
    }

    // Heap per row, each table measured on its own.
    malloc_trim(0);
    size_t before = heapInUse();
    auto plainTable = std::make_unique<QTableWidget>();
    fillPlainTable(*plainTable, texts, rowCount);
    const double plainPerRow = double(heapInUse() - before) / rowCount;
    plainTable.reset();
    malloc_trim(0);
    ProgramFile::ReadResult result;
    ProgramFile::load(path, &result);
    before = heapInUse();
    auto programTable = std::make_unique<MyTableWidget>("long");
    programTable->setRows(result.rows);
    const double programPerRow = double(heapInUse() - before) / rowCount;
    programTable.reset();

    // What choosers made up front would cost: a few hundred, extrapolated.
    const int comboSample = 300;
    malloc_trim(0);
    before = heapInUse();
    const auto comboStart = Clock::now();
    std::vector<std::unique_ptr<QComboBox>> combos;
    const QStringList names = CommandCatalogue::displayNames();
    for (int i = 0; i < comboSample; ++i) {
        combos.push_back(std::make_unique<QComboBox>());
        combos.back()->setWindowFlags(Qt::FramelessWindowHint);
        combos.back()->addItems(names);
    }
    const double comboMs = millisecondsSince(comboStart) / comboSample;
    const double comboBytes = double(heapInUse() - before) / comboSample;
    combos.clear();

    const double ratioMedian = median(opening) / median(plain);
    const double ratioFastest = fastest(opening) / fastest(plain);
    std::printf("program of %d rows (%lld bytes), %d interleaved rounds, platform %s\n", rowCount,
                static_cast<long long>(ProgramFile::write(rows).size()), rounds, qPrintable(app.platformName()));
    std::printf("%-46s %10s %10s\n", "", "median ms", "fastest ms");
    std::printf("%-46s %10.1f %10.1f\n", "plain QTableWidget, 60,000 texts", median(plain), fastest(plain));
    std::printf("%-46s %10.1f %10.1f\n", "Open through the view (read, parse, new tab)", median(opening),
                fastest(opening));
    std::printf("%-46s %10.1f %10.1f\n", "  of it: reading the file into rows", median(reading), fastest(reading));
    std::printf("%-46s %10.1f %10.1f\n", "  of it: filling the program table", median(filling), fastest(filling));
    std::printf("ratio open / plain fill: %.2f (median), %.2f (fastest); goal at most 3.00: %s\n", ratioMedian,
                ratioFastest, ratioMedian <= 3.0 ? "met" : "NOT MET");
    std::printf("heap per row: program table %.0f bytes, plain table %.0f bytes (%.2fx)\n", programPerRow,
                plainPerRow, programPerRow / plainPerRow);
    std::printf("a chooser made up front per cell would add %.0f bytes and %.3f ms per cell: %.0f MB and %.1f s "
                "for %d cells\n",
                comboBytes, comboMs, comboBytes * rowCount * 6 / 1e6, comboMs * rowCount * 6 / 1e3, rowCount * 6);
    return ratioMedian <= 3.0 ? 0 : 2;
}
