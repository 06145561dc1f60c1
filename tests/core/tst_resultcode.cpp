// The table of result codes: every code the library's header names, and
// every code docs/error-codes.md lists, has a row with the same name and a
// meaning; an unknown code reads as such.
#include "resultcode.h"
#include "tqd2810library.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Checks the result code table against two texts read from the source tree at run time, the
// library's header and the error document. The helpers read a file and pick name and code pairs
// out of it with a regular expression; the data function requires both texts to give the same
// pairs and turns each pair into a row, which the test then looks up in ResultCode. The remaining
// tests walk the table itself for duplicates and ask it for codes it does not hold.
QString sourceText(const QString &relative)
{
    QFile file(QStringLiteral(TQD_SOURCE_DIR "/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Code by name, as a regular expression finds them in a text.
QMap<QString, int> namedCodes(const QString &text, const QString &pattern)
{
    // Keyed by name, so two texts may list their codes in a different order and still compare
    // equal; a name found twice keeps its last code.
    QMap<QString, int> codes;
    // MultilineOption lets ^ match at the start of every line; without it only the first line of
    // the text could match.
    QRegularExpressionMatchIterator it = QRegularExpression(pattern, QRegularExpression::MultilineOption).globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        codes.insert(match.captured("name"), match.captured("code").toInt());
    }
    return codes;
}

} // namespace

class TestResultCode : public QObject {
    Q_OBJECT
private slots:
    void everyNamedCodeHasARow_data();
    void everyNamedCodeHasARow();
    void rowsAreDistinct();
    void unknownCode();
};

void TestResultCode::everyNamedCodeHasARow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    // The header's enum ("TQD_ERR_TIMEOUT = -6,") and the document's table
    // ("| -6 | `TQD_ERR_TIMEOUT` |"), read independently of the code's table.
    const QMap<QString, int> header = namedCodes(sourceText("controller/library/include/tqd2810api.h"),
                                                 R"(^\s*(?<name>TQD_(?:OK|ERR_\w+))\s*=\s*(?<code>-?\d+))");
    const QMap<QString, int> document = namedCodes(sourceText("docs/error-codes.md"),
                                                   R"(^\|\s*(?<code>-?\d+)\s*\|\s*`(?<name>TQD_\w+)`)");
    // An unreadable file gives an empty text and so an empty map. Two empty maps would compare
    // equal and leave no rows to test, so a minimum size is demanded first.
    QVERIFY2(header.size() >= 23, "the header's result codes were not found");
    QCOMPARE(document, header);
    for (auto it = header.cbegin(); it != header.cend(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key() << it.value();
}

void TestResultCode::everyNamedCodeHasARow()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    const ResultCode::Entry *entry = ResultCode::find(code);
    QVERIFY(entry);
    QCOMPARE(QString::fromLatin1(entry->name), name);
    QCOMPARE(ResultCode::name(code), name);
    QVERIFY(!ResultCode::meaning(code).isEmpty());
    // 1 has no row, as unknownCode shows, so this is the fallback text, which a real row must not
    // share.
    QVERIFY(ResultCode::meaning(code) != ResultCode::meaning(1));
}

void TestResultCode::rowsAreDistinct()
{
    QSet<int> codes;
    QSet<QString> meanings;
    int rows = 0;
    for (const ResultCode::Entry *entry = ResultCode::begin(); entry != ResultCode::end(); ++entry, ++rows) {
        codes.insert(entry->code);
        meanings.insert(QString::fromLatin1(entry->meaning));
    }
    // A set drops repeats: a code used by two rows would leave fewer codes than rows.
    QCOMPARE(codes.size(), rows);
    QCOMPARE(meanings.size(), rows);
}

void TestResultCode::unknownCode()
{
    // A code without a row gives a null entry, an empty name and a fixed meaning. If -23 ever gets
    // a row, this test needs another number.
    QVERIFY(!ResultCode::find(-23));
    QCOMPARE(ResultCode::name(-23), QString());
    QCOMPARE(ResultCode::meaning(-23), QStringLiteral("unknown result code"));
    QCOMPARE(ResultCode::meaning(1), QStringLiteral("unknown result code"));
    QCOMPARE(ResultCode::meaning(TQD_ERR_TIMEOUT), QStringLiteral("the controller did not answer in time"));
}

QTEST_GUILESS_MAIN(TestResultCode)
#include "tst_resultcode.moc"
