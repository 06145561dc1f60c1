// The programs' command table against the command reference that operators
// read (docs/program-commands.md): the same commands, with the same codes,
// names, parameter kinds and row targets. The document is written by hand,
// so a slip in either shows here. (The chooser order is the program table's
// test.)
#include "commandcatalogue.h"
#include "programcommands.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// One command row of the document, in the form the table test compares field by field.
struct DocumentRow {
    int code = 0;
    QString name;
    QString kinds;  // one letter per parameter: I int, R real, - unused
    // Zero-based index of the parameter whose cell names a row, or -1 if none does, so it compares
    // directly with the table's target.
    int target = -1;
};

QVector<DocumentRow> documentRows()
{
    QVector<DocumentRow> rows;
    QFile file(QStringLiteral(TQD_SOURCE_DIR "/docs/program-commands.md"));
    // An unreadable document gives no rows, which the count check in
    // tableMatchesTheReference_data() reports.
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    // Only lines that begin with a code of four uppercase hex digits count; headings, separators
    // and prose fall through. The third group keeps all the parameter cells for the split below.
    const QRegularExpression row(QStringLiteral(R"(^\| (0x[0-9A-F]{4}) \| ([^|]+?) \|(.*)$)"));
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = row.match(line);
        if (!match.hasMatch())
            continue;
        DocumentRow entry;
        entry.code = match.captured(1).toInt(nullptr, 16);
        entry.name = match.captured(2).remove(QStringLiteral(" (empty row)"));
        const QStringList cells = match.captured(3).split(QLatin1Char('|'));
        for (int k = 0; k < tqd::program::ParameterCount; ++k) {
            // value() gives an empty string past the last cell, so a short row is padded with '-'
            // and kinds always has ParameterCount letters. A cell "row (int)" at k = 1 adds 'I'
            // and sets target to 1.
            const QString cell = cells.value(k).trimmed();
            entry.kinds += cell.endsWith(QLatin1String("(int)"))    ? QLatin1Char('I')
                           : cell.endsWith(QLatin1String("(real)")) ? QLatin1Char('R')
                                                                     : QLatin1Char('-');
            if (cell.startsWith(QLatin1String("row ")))
                entry.target = k;
        }
        rows.append(entry);
    }
    return rows;
}

// Uses the same letters in the same order as documentRows(), so the two strings compare directly.
QString kindsText(const tqd::program::Command &command)
{
    QString text;
    for (tqd::program::Kind kind : command.kinds)
        text += kind == tqd::program::Kind::Int ? QLatin1Char('I')
                : kind == tqd::program::Kind::Real ? QLatin1Char('R')
                                                   : QLatin1Char('-');
    return text;
}

} // namespace

class TestProgramCommands : public QObject {
    Q_OBJECT
private slots:
    void tableMatchesTheReference_data();
    void tableMatchesTheReference();
    void codesAndNamesAreDistinct();
    void lookups();
};

void TestProgramCommands::tableMatchesTheReference_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<int>("target");
    const QVector<DocumentRow> rows = documentRows();
    // The test rows come from the document alone, so a command present only in the table would go
    // unnoticed without this count. With the codes distinct on both sides, equal counts make the
    // match hold both ways.
    QCOMPARE(rows.size(), tqd::program::commandCount);
    for (int i = 0; i < rows.size(); ++i)
        QTest::addRow("%s", qPrintable(rows[i].name)) << rows[i].code << rows[i].name << rows[i].kinds << rows[i].target;
}

void TestProgramCommands::tableMatchesTheReference()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QFETCH(QString, kinds);
    QFETCH(int, target);

    const tqd::program::Command *found = tqd::program::find(uint16_t(code));
    // Ends the test for an unknown code before the pointer is dereferenced below.
    QVERIFY(found);
    const tqd::program::Command &command = *found;
    QCOMPARE(QString::fromLatin1(command.name), name);
    QCOMPARE(kindsText(command), kinds);
    QCOMPARE(command.target, target);
    // The workbench's catalogue shows the table's rows as they stand.
    QCOMPARE(CommandCatalogue::displayNameOfCode(uint16_t(code)), name);
}

void TestProgramCommands::codesAndNamesAreDistinct()
{
    QSet<int> codes;
    QSet<QString> names;
    for (const tqd::program::Command &command : tqd::program::commands) {
        codes.insert(command.code);
        names.insert(QString::fromLatin1(command.name));
        // Only a parameter the command uses can be left empty or name a row.
        for (int k = 0; k < tqd::program::ParameterCount; ++k)
            if (command.kinds[std::size_t(k)] == tqd::program::Kind::Unused)
                QVERIFY2(command.target != k, command.name);
    }
    // A set drops duplicates, so two commands sharing a code or a name leave its size below
    // commandCount.
    QCOMPARE(codes.size(), tqd::program::commandCount);
    QCOMPARE(names.size(), tqd::program::commandCount);
}

void TestProgramCommands::lookups()
{
    QCOMPARE(tqd::program::indexOf(tqd::program::NoCommand), 0);
    // A code without a row gives a null pointer, index -1 and an empty display name.
    QCOMPARE(tqd::program::find(0x0999), nullptr);
    QCOMPARE(tqd::program::indexOf(0x0999), -1);
    // Checked by the compiler: find() must stay constexpr, and a changed Jump target breaks the
    // build instead of failing a test run.
    static_assert(tqd::program::find(tqd::program::Jump)->target == 0, "usable at compile time");
    QCOMPARE(CommandCatalogue::displayNameOfCode(0x0999), QString());
}

QTEST_GUILESS_MAIN(TestProgramCommands)
#include "tst_programcommands.moc"
