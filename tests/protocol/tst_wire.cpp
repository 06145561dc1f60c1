/*
 * Checks the binary wire format purely in memory, without a socket or a controller. Headers are
 * encoded into a fixed buffer and decoded again, in some cases with one byte damaged in between.
 * Payload values go through a Writer and back out of a Reader, and whole frames built from both
 * parts are fed to an assembler in small pieces. The tests share no state, so they can run alone
 * or in any order.
 */
#include "wire.h"

#include <QtTest>

using namespace tqd::wire;

class TestWire : public QObject {
    Q_OBJECT
private slots:
    void headerRoundTrip()
    {
        Header h;
        h.kind = Reply;
        h.op = static_cast<uint16_t>(Op::Download);
        h.seq = 0xBEEF;
        h.status = -17;
        h.length = 1234;
        uint8_t buf[kHeaderSize];
        encodeHeader(h, buf);
        QCOMPARE(buf[0], uint8_t('T'));
        QCOMPARE(buf[4], uint8_t(0x30)); // little-endian op
        Header back;
        QCOMPARE(decodeHeader(buf, back), HeaderCheck::Ok);
        QCOMPARE(back.kind, uint8_t(Reply));
        QCOMPARE(back.op, h.op);
        QCOMPARE(back.seq, h.seq);
        QCOMPARE(back.status, h.status);
        QCOMPARE(back.length, h.length);
    }

    void badHeaders_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("magic") << 0 << int('X') << int(HeaderCheck::BadMagic);
        QTest::newRow("version") << 2 << 9 << int(HeaderCheck::BadVersion);
        QTest::newRow("kind") << 3 << 7 << int(HeaderCheck::BadKind);
        // Byte 15 belongs to the length field, whose high bytes come last, so 0x7f there makes the
        // length enormous.
        QTest::newRow("length over limit") << 15 << 0x7f << int(HeaderCheck::TooLong);
    }
    void badHeaders()
    {
        QFETCH(int, offset);
        QFETCH(int, value);
        QFETCH(int, expected);
        uint8_t buf[kHeaderSize];
        // A default header passes the checks on its other fields, so the one overwritten byte
        // decides the result.
        encodeHeader(Header{}, buf);
        buf[offset] = static_cast<uint8_t>(value);
        Header h;
        QCOMPARE(int(decodeHeader(buf, h)), expected);
    }

    void readerStopsAtEnd()
    {
        Writer w;
        w.i32(-5).f32(1.5f).name("abc");
        Reader r(w.data());
        QCOMPARE(r.i32(), -5);
        QCOMPARE(r.f32(), 1.5f);
        QCOMPARE(QString::fromStdString(r.name(29)), QStringLiteral("abc"));
        QVERIFY(r.atEnd());
        // A read past the end yields 0 and clears ok(), so a decoder can read several fields and
        // check ok() once afterwards.
        QCOMPARE(r.u32(), 0u);
        QVERIFY(!r.ok());
    }

    void readerRejectsLongName()
    {
        Writer w;
        // The writer accepts 30 characters; it is the reader's limit of 29 that refuses them.
        w.name(std::string(30, 'a'));
        Reader r(w.data());
        r.name(29);
        QVERIFY(!r.ok());
    }

    void assemblerSplitsAndJoins()
    {
        Header h;
        h.op = static_cast<uint16_t>(Op::Jog);
        Writer w;
        w.u32(7);
        std::vector<uint8_t> stream = makeFrame(h, w.data());
        h.seq = 2;
        const auto second = makeFrame(h, {});
        stream.insert(stream.end(), second.begin(), second.end());

        FrameAssembler a;
        Header out;
        std::vector<uint8_t> payload;
        for (std::size_t i = 0; i < stream.size(); ++i) {
            a.feed(&stream[i], 1);
            // The first frame has a 4-byte payload and is complete at index kHeaderSize + 3. From
            // there on next() is not called until the loop ends, so both frames wait in the buffer
            // and must come out in order.
            if (i < kHeaderSize + 3)
                QVERIFY(!a.next(out, payload));
        }
        QVERIFY(a.next(out, payload));
        QCOMPARE(payload.size(), std::size_t(4));
        QVERIFY(a.next(out, payload));
        QCOMPARE(out.seq, uint16_t(2));
        QVERIFY(payload.empty());
        QVERIFY(!a.next(out, payload));
        QVERIFY(!a.failed());
    }

    void assemblerFailsOnGarbage()
    {
        FrameAssembler a;
        const std::vector<uint8_t> junk(40, 0xAB);
        a.feed(junk.data(), junk.size());
        Header h;
        std::vector<uint8_t> p;
        QVERIFY(!a.next(h, p));
        // next() returns false for incomplete and for broken input alike; failed() tells the two
        // apart.
        QVERIFY(a.failed());
    }
};

QTEST_APPLESS_MAIN(TestWire)
#include "tst_wire.moc"
