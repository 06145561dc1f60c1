// Text shown on one line: what is escaped, what stays, and bytes that are
// not UTF-8.
#include "visibletext.h"

#include <QtTest>

// Feeds decoded text and raw bytes to two visibletext functions and compares the whole result with
// the expected string. Each _data slot fills a table with an input and a shown column; QtTest then
// runs the slot of the same name once per row, and QFETCH reads the columns back by name. The byte
// table adds input that does not decode as UTF-8.
class TestVisibleText : public QObject {
    Q_OBJECT
private slots:
    void escaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "Save Success, File Path：/d/p.tqd" << "Save Success, File Path：/d/p.tqd";
        QTest::newRow("Chinese and emoji")
            << QString::fromUtf8("程序 \xf0\x9f\x98\x80") << QString::fromUtf8("程序 \xf0\x9f\x98\x80");
        QTest::newRow("line feed and return") << "a\nb\rc" << "a\\x0Ab\\x0Dc";
        // Of the escape sequence just the ESC character is replaced; the printable [2J after it
        // stays.
        QTest::newRow("tab, escape, delete") << QString("a\tb\x1b[2Jc\x7f") << "a\\x09b\\x1B[2Jc\\x7F";
        QTest::newRow("next line (C1)") << QString::fromUtf8("a\xc2\x85z") << "a\\x85z";
        // The literal is split because a hex escape takes in every hex digit that follows: \x9b31
        // would be read as one number.
        QTest::newRow("CSI (C1)") << QString::fromUtf8("a\xc2\x9b" "31mz") << "a\\x9B31mz";
        QTest::newRow("line separator") << QString::fromUtf8("a\xe2\x80\xa8z") << "a\\u2028z";
        QTest::newRow("paragraph separator") << QString::fromUtf8("a\xe2\x80\xa9z") << "a\\u2029z";
        QTest::newRow("no-break space stays") << QString::fromUtf8("a\xc2\xa0z") << QString::fromUtf8("a\xc2\xa0z");
    }
    void escaped()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(visibletext::escaped(text), shown);
    }

    void fromUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ASCII") << QByteArray("square.elo") << "square.elo";
        QTest::newRow("UTF-8") << QByteArray("\xe6\xb5\x8b\xe8\xaf\x95.elo") << QString::fromUtf8("测试.elo");
        QTest::newRow("byte FF") << QByteArray("a\xff.elo") << "a\\xFF.elo";
        QTest::newRow("byte FE") << QByteArray("a\xfe.elo") << "a\\xFE.elo";
        QTest::newRow("Latin-1 umlaut") << QByteArray("f\xe4hre") << "f\\xE4hre";
        QTest::newRow("raw CSI byte") << QByteArray("a\x9b" "1m") << "a\\x9B1m";
        // The first two bytes of a three-byte character: each gets an escape of its own.
        QTest::newRow("cut sequence") << QByteArray("a\xe6\xb5") << "a\\xE6\\xB5";
        QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf") << "a\\xC0\\xAF";
        QTest::newRow("surrogate") << QByteArray("a\xed\xa0\x80") << "a\\xED\\xA0\\x80";
        // Valid UTF-8 is decoded before it is escaped, so the bytes C2 85 give one \x85, not
        // \xC2\x85.
        QTest::newRow("encoded C1 and separator") << QByteArray("a\xc2\x85\xe2\x80\xa9") << "a\\x85\\u2029";
        QTest::newRow("control byte") << QByteArray("a\nb") << "a\\x0Ab";
    }
    void fromUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QCOMPARE(visibletext::fromUtf8(bytes), shown);
    }
};

// Strings need no window system, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestVisibleText)
#include "tst_visibletext.moc"
