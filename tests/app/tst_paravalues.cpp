// The parameter page's texts and the parameter set, both ways, and the
// version texts.
#include "parasample.h"
#include "paravalues.h"

#include <QtTest>

#include <cstring>

using namespace paravalues;

namespace {

// The expected texts in textsShowEveryField_data() are the values of this one set, so a change to
// the shared sample has to be carried over there. Most other tests start from it as well and alter
// a single field, which keeps any refusal they see down to that field.
device_para sampleSet() { return sampleParaSet(); }

} // namespace

// Lets the data tables carry the two enumerations as column types for addColumn() and QFETCH.
Q_DECLARE_METATYPE(paravalues::Field)
Q_DECLARE_METATYPE(paravalues::IpProblem)

class TestParaValues : public QObject {
    Q_OBJECT
private slots:
    // The rows sit on the limits where signed and unsigned formatting part. An id of 3000000000
    // printed through a signed 32-bit type would read -1294967296, while the soft limits have to
    // keep their minus sign.
    void textsShowEveryField_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("id above 2^31") << Id << "3000000000";
        QTest::newRow("232 baud 2^31") << Baud232 << "2147483648";
        QTest::newRow("485 baud") << Baud485 << "115200";
        QTest::newRow("15-character IP") << Ip << "127.100.200.250";
        QTest::newRow("port") << Port << "9001";
        QTest::newRow("X lead") << XLead << "5";
        QTest::newRow("X div") << XDiv << "16";
        QTest::newRow("X home time") << XHomeTime << "60";
        QTest::newRow("X soft limit P") << XSoftLimitMax << "1000";
        QTest::newRow("X soft limit N") << XSoftLimitMin << "-1000";
        QTest::newRow("Y lead negative") << YLead << "-10";
        QTest::newRow("Y div") << YDiv << "32";
        QTest::newRow("Y home time 0") << YHomeTime << "0";
        QTest::newRow("Y soft limit P") << YSoftLimitMax << "2000";
        QTest::newRow("Y soft limit N") << YSoftLimitMin << "-2000";
        QTest::newRow("Z lead") << ZLead << "20";
        QTest::newRow("Z div") << ZDiv << "64";
        QTest::newRow("Z home time") << ZHomeTime << "7";
        QTest::newRow("Z soft limit P int32 max") << ZSoftLimitMax << "2147483647";
        QTest::newRow("Z soft limit N int32 min") << ZSoftLimitMin << "-2147483648";
    }
    // The whole set is turned into texts for each row but one field is compared, so a failure
    // names the field that went wrong.
    void textsShowEveryField()
    {
        QFETCH(Field, field);
        QFETCH(QString, expected);
        QCOMPARE(texts(sampleSet())[field], expected);
    }

    // The sample's address fills all 15 bytes, so the field is cleared before the shorter one goes
    // in. Only the 9 characters are copied, and the zero left at index 9 is what ends the text.
    void shorterIpStopsAtItsZero()
    {
        device_para p = sampleSet();
        std::memset(p.ip, 0, sizeof p.ip);
        std::memcpy(p.ip, "127.0.0.1", 9);
        p.padding = 'x'; // the byte after the field is not part of the text
        QCOMPARE(texts(p)[Ip], QStringLiteral("127.0.0.1"));
    }

    // What the page shows of a set converts back into exactly that set.
    void textsConvertBackIntoTheSameSet()
    {
        // The sample holds an id above 2^31 and both int32 limits, so the way back is tried where
        // a conversion through the wrong integer type would lose the value.
        const device_para p = sampleSet();
        const Conversion c = record(texts(p));
        QVERIFY(c.ok());
        QCOMPARE(bytesOf(c.para), bytesOf(p));
    }

    // The value column is qint64 because it must hold both 4294967295 and -2147483648, which no
    // single 32-bit type can.
    void acceptedSpellings_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        QTest::newRow("plus sign") << XLead << "+7" << qint64(7);
        QTest::newRow("surrounding blanks") << YDiv << "  12 " << qint64(12);
        QTest::newRow("leading zeros") << Port << "008088" << qint64(8088);
        QTest::newRow("unsigned max") << Id << "4294967295" << qint64(4294967295);
        QTest::newRow("unsigned zero") << Baud485 << "0" << qint64(0);
        QTest::newRow("signed min") << ZSoftLimitMin << "-2147483648" << qint64(-2147483648LL);
        QTest::newRow("signed max") << XSoftLimitMax << "2147483647" << qint64(2147483647);
    }
    // The accepted value is read back as text, so the normal form is checked too: "008088" becomes
    // 8088 and shows as "8088", without the zeros the operator typed.
    void acceptedSpellings()
    {
        QFETCH(Field, field);
        QFETCH(QString, text);
        QFETCH(qint64, value);
        Texts t = texts(sampleSet());
        t[field] = text;
        const Conversion c = record(t);
        QVERIFY(c.ok());
        QCOMPARE(texts(c.para)[field], QString::number(value));
    }

    // Several rows lie exactly one beyond a limit, such as 4294967296 for an unsigned field and
    // 2147483648 for a signed one. The sign counts by field: "-1" is refused for the id, while the
    // sample's Y lead is -10.
    void refusedNumbers_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("letters") << XLead << "abc";
        QTest::newRow("empty") << YLead << "";
        QTest::newRow("blanks only") << ZDiv << "   ";
        QTest::newRow("number then unit") << XHomeTime << "12mm";
        QTest::newRow("fraction") << XDiv << "1.5";
        QTest::newRow("hexadecimal") << Port << "0x10";
        QTest::newRow("group separator") << Baud232 << "115,200";
        QTest::newRow("unsigned below 0") << Id << "-1";
        QTest::newRow("unsigned above 2^32-1") << Baud485 << "4294967296";
        QTest::newRow("signed above int32") << XSoftLimitMax << "2147483648";
        QTest::newRow("signed below int32") << ZSoftLimitMin << "-2147483649";
        QTest::newRow("far beyond int64") << YHomeTime << "99999999999999999999";
    }
    // With one field spoilt, the list must hold that field alone, and the address, reported
    // separately, must stay without a problem.
    void refusedNumbers()
    {
        QFETCH(Field, field);
        QFETCH(QString, text);
        Texts t = texts(sampleSet());
        t[field] = text;
        const Conversion c = record(t);
        QVERIFY(!c.ok());
        QCOMPARE(c.invalid, QList<Field>{field});
        QCOMPARE(c.ip, IpProblem::None);
    }

    // The fields are spoilt in the order Z, Id, Y, so a list kept in the order of the edits, or
    // one that ended at the first refusal, would not match.
    void everyRefusedFieldIsListedInPageOrder()
    {
        Texts t = texts(sampleSet());
        t[ZSoftLimitMin] = "x";
        t[Id] = "";
        t[YLead] = "1e3";
        QCOMPARE(record(t).invalid, (QList<Field>{Id, YLead, ZSoftLimitMin}));
    }

    // The byte arrays with trailing zeros are given their length of 15, since a QByteArray made
    // from a plain literal ends at the first zero.
    void ipText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<IpProblem>("problem");
        QTest::addColumn<QByteArray>("bytes"); // the 15 bytes of `ip` when accepted
        QTest::newRow("short") << "127.0.0.1" << IpProblem::None << QByteArray("127.0.0.1\0\0\0\0\0\0", 15);
        QTest::newRow("15 characters") << "127.100.200.250" << IpProblem::None << QByteArray("127.100.200.250");
        // The letter takes two bytes in UTF-8 but one, e9, in the field. Its acceptance also shows
        // that the conversion looks at length and character set, not at whether the text is a
        // well-formed address.
        QTest::newRow("Latin-1 letter") << QString::fromUtf8("127.0.0.\xc3\xa9") << IpProblem::None
                                        << QByteArray("127.0.0.\xe9\0\0\0\0\0\0", 15);
        QTest::newRow("empty") << "" << IpProblem::Empty << QByteArray();
        QTest::newRow("16 characters") << "127.100.200.2500" << IpProblem::TooLong << QByteArray();
        QTest::newRow("no 8-bit form") << QString::fromUtf8("127.0.0.\xe4\xb8\x80") << IpProblem::NotLatin1
                                       << QByteArray();
    }
    // An address problem makes ok() false without adding Ip to the list of invalid fields, so a
    // caller has to look at both.
    void ipText()
    {
        QFETCH(QString, text);
        QFETCH(IpProblem, problem);
        QFETCH(QByteArray, bytes);
        Texts t = texts(sampleSet());
        t[Ip] = text;
        const Conversion c = record(t);
        QCOMPARE(c.ip, problem);
        QVERIFY(c.invalid.isEmpty());
        QCOMPARE(c.ok(), problem == IpProblem::None);
        if (c.ok())
            QCOMPARE(QByteArray(c.para.ip, 15), bytes);
        // Holds for refused texts too: a 16-character address must not spill into the byte after
        // the field.
        QCOMPARE(c.para.padding, uint8_t(0));
    }

    // Read as signed numbers, the first and last values would show as -1 and -2147483648.
    void versionTextsAreUnsigned()
    {
        const version_info info{4294967295u, 100u, 2147483648u};
        const VersionTexts t = versionTexts(info);
        QCOMPARE(t.firmware, QStringLiteral("4294967295"));
        QCOMPARE(t.library, QStringLiteral("100"));
        QCOMPARE(t.serial, QStringLiteral("2147483648"));
    }
};

// The conversions need no application object or event loop, so none is created.
QTEST_APPLESS_MAIN(TestParaValues)
#include "tst_paravalues.moc"
