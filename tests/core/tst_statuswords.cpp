// Decoding a status summary's codes into words: which bit wins where several
// are set, the text the status dock shows and the key machine-readable
// output uses.
#include "statuswords.h"

#include <QtTest>

// Runs the StatusWords decoders over tables of codes, each row giving the text and key expected
// for one integer. A decoder has a data function that calls addColumns and a one-line test that
// hands the decoder to check, so the columns and the comparison exist once. The rows cover single
// bits, combinations that show which bit takes precedence, and codes without a bit the decoder
// knows. The last test passes several codes to texts at once and checks the order of the resulting
// list.
class TestStatusWords : public QObject {
    Q_OBJECT
private slots:
    void link_data();
    void link() { check(StatusWords::link); }
    void mode_data();
    void mode() { check(StatusWords::mode); }
    void run_data();
    void run() { check(StatusWords::run); }
    void home_data();
    void home() { check(StatusWords::home); }
    void limit_data();
    void limit() { check(StatusWords::limit); }
    void columnsInDockOrder();

private:
    // Names and types here must match the QFETCH lines in check, and a data function must call
    // this before it adds its first row.
    static void addColumns()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
    }
    // QFETCH reads the row that is current in the running test, so it works from this shared
    // function as well as from the test itself.
    static void check(const StatusWords::Word &(*decode)(int))
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QString, key);
        const StatusWords::Word &word = decode(code);
        QCOMPARE(StatusWords::text(word), text);
        QCOMPARE(QString::fromLatin1(word.key), key);
    }
};

void TestStatusWords::link_data()
{
    addColumns();
    QTest::newRow("link 1") << 1 << "Connect" << "connected";
    // The negative value shows that the decoder asks for non-zero, not for 1 or for a value above
    // zero.
    QTest::newRow("any other non-zero") << -7 << "Connect" << "connected";
    QTest::newRow("link 0") << 0 << "Disconnect" << "disconnected";
}

void TestStatusWords::mode_data()
{
    addColumns();
    QTest::newRow("bit 0") << 0x1 << "Manual" << "manual";
    QTest::newRow("bit 1") << 0x2 << "Auto" << "auto";
    QTest::newRow("bits 0 and 1: manual wins") << 0x3 << "Manual" << "manual";
    QTest::newRow("no known bit") << 0x4 << "Unkown" << "unknown";
    QTest::newRow("zero") << 0 << "Unkown" << "unknown";
}

void TestStatusWords::run_data()
{
    addColumns();
    QTest::newRow("running") << 0x1 << "Running" << "running";
    QTest::newRow("paused") << 0x2 << "Pause" << "paused";
    QTest::newRow("stopped") << 0x8 << "Stop" << "stopped";
    QTest::newRow("running and paused: running wins") << 0x3 << "Running" << "running";
    // 0xA is 0x2 plus 0x8, the paused and the stopped bit together.
    QTest::newRow("paused and stopped: pause wins") << 0xA << "Pause" << "paused";
    // 0x41 is 0x40 plus 0x1. Bit 6 belongs to the home words and must not disturb the run word;
    // the same code is tried in the home and limit tables too.
    QTest::newRow("running with homing done") << 0x41 << "Running" << "running";
    QTest::newRow("bit 2 carries nothing") << 0x4 << "Unkown" << "unknown";
    QTest::newRow("zero") << 0 << "Unkown" << "unknown";
}

void TestStatusWords::home_data()
{
    addColumns();
    QTest::newRow("homing") << 0x80 << "Home" << "homing";
    QTest::newRow("homing done") << 0x40 << "Home Done" << "homed";
    QTest::newRow("not homed") << 0x800 << "No Home" << "not-homed";
    QTest::newRow("timed out") << 0x1000 << "Home Overtime" << "home-timeout";
    // This row and the next two fix the whole order of precedence, 0x80, 0x40, 0x800, 0x1000: 0xC0
    // is the first two, 0x840 the middle two and 0x1800 the last two.
    QTest::newRow("homing and done: homing wins") << 0xC0 << "Home" << "homing";
    QTest::newRow("done and not homed: done wins") << 0x840 << "Home Done" << "homed";
    QTest::newRow("not homed and timed out: not homed wins") << 0x1800 << "No Home" << "not-homed";
    QTest::newRow("running with homing done") << 0x41 << "Home Done" << "homed";
    QTest::newRow("bit 8 carries nothing") << 0x100 << "Unkown" << "unknown";
    QTest::newRow("zero") << 0 << "Unkown" << "unknown";
}

void TestStatusWords::limit_data()
{
    addColumns();
    // Four bits take part: 0x10 and 0x20 for negative and positive triggered, 0x200 and 0x400 for
    // the same sides not triggered. 0x600 is the last two together.
    QTest::newRow("both not triggered") << 0x600 << "No Limit" << "no-limit";
    QTest::newRow("both triggered") << 0x30 << "Limit +&- Trigger" << "both-limits";
    QTest::newRow("negative triggered") << 0x10 << "Limit- Trigger" << "negative-limit";
    QTest::newRow("positive triggered") << 0x20 << "Limit+ Trigger" << "positive-limit";
    QTest::newRow("positive not triggered") << 0x400 << "Limit+ No Trigger" << "positive-clear";
    QTest::newRow("negative not triggered") << 0x200 << "Limit- No Trigger" << "negative-clear";
    // 0x630 is 0x600 plus 0x30, so both pairs are complete and only their order decides.
    QTest::newRow("all four: both-not-triggered pair first") << 0x630 << "No Limit" << "no-limit";
    QTest::newRow("both triggered over one not triggered") << 0x230 << "Limit +&- Trigger" << "both-limits";
    QTest::newRow("negative triggered over negative clear") << 0x210 << "Limit- Trigger" << "negative-limit";
    QTest::newRow("positive triggered over positive clear") << 0x420 << "Limit+ Trigger" << "positive-limit";
    QTest::newRow("running with homing done") << 0x41 << "Unkown" << "unknown";
    QTest::newRow("zero") << 0 << "Unkown" << "unknown";
}

void TestStatusWords::columnsInDockOrder()
{
    // Link and mode come first, then run for the three axis codes, then home for the three, then
    // limit. 0x648 is 0x400, 0x200, 0x40 and 0x8, so the first axis reads Stop, Home Done and No
    // Limit at places 3, 6 and 9.
    QCOMPARE(StatusWords::texts(1, 1, 0x648, 0x41, 0x1800),
             (QStringList{"Connect", "Manual", "Stop", "Running", "Unkown", "Home Done", "Home Done", "No Home",
                          "No Limit", "Unkown", "Unkown"}));
}

QTEST_GUILESS_MAIN(TestStatusWords)
#include "tst_statuswords.moc"
