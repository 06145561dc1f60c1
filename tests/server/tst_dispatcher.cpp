// The request decoder on its own: every payload is checked before the
// controller sees it, log lines have their exact format, refusals and
// unknown operations get their codes.
#include "controllercore.h"
#include "requestdispatcher.h"
#include "wire.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

using tqd::wire::Op;
using tqd::wire::Writer;

// Qt Test stores column values through Qt's meta-type system, and these declarations make the two
// standard types usable in addColumn and QFETCH.
Q_DECLARE_METATYPE(std::vector<uint8_t>)
Q_DECLARE_METATYPE(std::string)

namespace {

// handle() takes the raw number, which also lets tests pass codes that no Op has.
uint16_t code(Op op)
{
    return static_cast<uint16_t>(op);
}

// bytes is the payload length without the frame header. Jog, for example, has an axis, four floats
// and a mode, six fields of 4 bytes, which makes 24; Hello has one byte and one 32-bit number,
// which makes 5.
struct FixedLayout {
    Op op;
    int bytes;
};

// Every operation whose request has one fixed length.
const FixedLayout kFixedLayouts[] = {
    {Op::Hello, 5},     {Op::GetStatus, 0}, {Op::GetPara, 0}, {Op::SetPara, 92},  {Op::GetVersion, 0},
    {Op::Jog, 24},      {Op::Home, 20},     {Op::Stop, 8},    {Op::Pause, 4},     {Op::Resume, 4},
    {Op::SetOutput, 8}, {Op::Line2, 24},    {Op::Line3, 28},  {Op::Arc2, 44},     {Op::StopAuto, 0},
    {Op::CheckAxisStop, 4},
};

// Builds kind, name, declared size and then the data, all zero bytes. The declared size and the
// real one are separate arguments so that a test can make them disagree.
std::vector<uint8_t> downloadPayload(int kind, const std::string &name, uint32_t declared, int actual)
{
    Writer w;
    w.u8(static_cast<uint8_t>(kind)).name(name).u32(declared);
    const std::vector<uint8_t> data(static_cast<std::size_t>(actual), 0);
    return w.bytes(data.data(), data.size()).take();
}

} // namespace

// Requests go straight into handle(), without frames or a connection. Three things are observed:
// the reply, the lines collected in m_logged, and the state of the core behind the dispatcher. A
// request line appears once the payload has been decoded and does not mean that the controller
// accepted the request.
class TestRequestDispatcher : public QObject {
    Q_OBJECT
private slots:
    // A new dispatcher for each row also drops the counts and any code set by refuse(), so no test
    // affects the next. The logger writes into this object, which outlives the dispatcher.
    void init()
    {
        m_core = std::make_unique<sim::ControllerCore>();
        m_dispatcher = std::make_unique<sim::RequestDispatcher>(*m_core);
        m_logged.clear();
        m_dispatcher->setRequestLogger([this](const std::string &line) { m_logged << QString::fromStdString(line); });
    }

    // Makes two rows per operation, one byte under and one byte over its length; Jog is tried with
    // 23 and 25 bytes. An operation with an empty payload gets only the longer row, since its
    // length cannot go below 0.
    void wrongPayloadLength_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("bytes");
        for (const FixedLayout &layout : kFixedLayouts) {
            const std::string name = tqd::wire::opName(code(layout.op));
            if (layout.bytes > 0)
                QTest::addRow("%s one byte short", name.c_str()) << int(code(layout.op)) << layout.bytes - 1;
            QTest::addRow("%s one byte long", name.c_str()) << int(code(layout.op)) << layout.bytes + 1;
        }
    }
    void wrongPayloadLength()
    {
        QFETCH(int, op);
        QFETCH(int, bytes);
        const sim::Reply reply = m_dispatcher->handle(uint16_t(op), std::vector<uint8_t>(std::size_t(bytes), 1));
        // Hello and GetStatus are not logged even when well formed, so for those rows the status
        // code is the check that counts.
        QCOMPARE(reply.status, int(TQD_ERR_PROTOCOL));
        QVERIFY(reply.payload.empty());
        QVERIFY(m_logged.isEmpty()); // never reached the controller
    }

    // Names carry their length in one leading byte. These rows break the agreement between that
    // byte, the declared data size and the bytes really present.
    void malformedVariablePayloads_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<std::vector<uint8_t>>("payload");
        QTest::newRow("download empty") << int(code(Op::Download)) << std::vector<uint8_t>();
        QTest::newRow("download size over data") << int(code(Op::Download)) << downloadPayload(2, "a.elo", 40, 20);
        QTest::newRow("download size under data") << int(code(Op::Download)) << downloadPayload(2, "a.elo", 20, 40);
        // Kind 2, then a name said to be 200 bytes long of which only one is there.
        QTest::newRow("download name past end") << int(code(Op::Download)) << std::vector<uint8_t>{2, 200, 'a'};
        QTest::newRow("start name past end") << int(code(Op::StartAuto)) << std::vector<uint8_t>{5, 'a', 'b'};
        // The name ends after 'a' and leaves 'b' unread. A payload must be used up completely, so
        // the leftover byte is an error too.
        QTest::newRow("start name and more") << int(code(Op::StartAuto)) << std::vector<uint8_t>{1, 'a', 'b'};
        QTest::newRow("delete empty") << int(code(Op::DeleteScript)) << std::vector<uint8_t>();
    }
    void malformedVariablePayloads()
    {
        QFETCH(int, op);
        QFETCH(std::vector<uint8_t>, payload);
        QCOMPARE(m_dispatcher->handle(uint16_t(op), payload).status, int(TQD_ERR_PROTOCOL));
        QVERIFY(m_core->programNames().empty());
    }

    void unknownOperation()
    {
        QCOMPARE(m_dispatcher->handle(0x7777, {}).status, int(TQD_ERR_UNKNOWN_OPERATION));
        QCOMPARE(m_dispatcher->handle(0x7777, {1, 2, 3}).status, int(TQD_ERR_UNKNOWN_OPERATION));
        // Unknown codes are counted like known ones, whatever their payload holds.
        QCOMPARE(m_dispatcher->counts().at(0x7777), uint64_t(2));
    }

    // These payloads have the right layout, so decoding succeeds and the answer is a bad argument,
    // not a protocol error. NaN needs a check of its own because every ordered comparison with it
    // is false: a test such as speed <= 0 would let it through. Each row puts the bad value into a
    // different field.
    void nonFiniteFloatsAreBadArguments_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<std::vector<uint8_t>>("payload");
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        QTest::newRow("jog speed NaN") << int(code(Op::Jog))
                                       << Writer().i32(0).f32(1).f32(nan).f32(100).f32(100).i32(1).take();
        QTest::newRow("jog position infinite") << int(code(Op::Jog))
                                               << Writer().i32(0).f32(inf).f32(10).f32(100).f32(100).i32(1).take();
        QTest::newRow("home fall NaN") << int(code(Op::Home))
                                       << Writer().i32(0).f32(10).f32(100).f32(nan).i32(1).take();
        QTest::newRow("line3 z infinite")
            << int(code(Op::Line3)) << Writer().i32(0).f32(1).f32(1).f32(-inf).f32(10).f32(100).f32(100).take();
        QTest::newRow("arc radius NaN") << int(code(Op::Arc2))
                                        << Writer().i32(3).f32(2).f32(0).f32(1).f32(0).f32(nan).f32(10).f32(100)
                                               .f32(100).i32(1).take();
    }
    void nonFiniteFloatsAreBadArguments()
    {
        QFETCH(int, op);
        QFETCH(std::vector<uint8_t>, payload);
        QCOMPARE(m_dispatcher->handle(uint16_t(op), payload).status, int(TQD_ERR_BAD_ARGUMENT));
        // A move that had been accepted by mistake would show up in the positions only after
        // simulated time has passed.
        m_core->advance(1.0);
        const machine_status s = m_core->status();
        for (int axis = 0; axis < 3; ++axis)
            QCOMPARE(s.real_pos[axis], 0.0f);
    }

    // Each row pairs a payload with the complete line expected for it. Fields appear in payload
    // order, so a swapped pair of arguments shows up wherever their values differ.
    void logLines_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<std::vector<uint8_t>>("payload");
        QTest::addColumn<QString>("line");
        QTest::newRow("jog") << int(code(Op::Jog)) << Writer().i32(0).f32(99999).f32(20).f32(200).f32(200).i32(1).take()
                             << "request jog axis=0 position=99999 speed=20 acc=200 dec=200 mode=1";
        // Floats are written with up to nine significant digits, enough to recover any float
        // exactly, and without trailing zeros. So 0.1f, which has no exact binary form, becomes
        // 0.100000001, while 0.5 and -3.25 stay short.
        QTest::newRow("float that has no short form")
            << int(code(Op::Jog)) << Writer().i32(2).f32(0.1f).f32(0.5f).f32(1e-7f).f32(-3.25f).i32(2).take()
            << "request jog axis=2 position=0.100000001 speed=0.5 acc=1.00000001e-07 dec=-3.25 mode=2";
        QTest::newRow("home") << int(code(Op::Home)) << Writer().i32(1).f32(10).f32(100).f32(2.5f).i32(2).take()
                              << "request home axis=1 speed=10 acc=100 fall=2.5 direction=2";
        QTest::newRow("stop") << int(code(Op::Stop)) << Writer().i32(0).i32(1).take() << "request stop axis=0 mode=1";
        // Axis 7 does not exist, yet the line is expected: it records what was asked for, whether
        // or not the controller can do it.
        QTest::newRow("pause") << int(code(Op::Pause)) << Writer().i32(7).take() << "request pause axis=7";
        QTest::newRow("resume") << int(code(Op::Resume)) << Writer().i32(1).take() << "request resume axis=1";
        QTest::newRow("set output") << int(code(Op::SetOutput)) << Writer().i32(3).i32(1).take()
                                    << "request set-output output=3 level=1";
        QTest::newRow("line2") << int(code(Op::Line2)) << Writer().i32(6).f32(1).f32(-2).f32(10).f32(100).f32(50).take()
                               << "request line2 mask=6 end1=1 end2=-2 speed=10 acc=100 dec=50";
        QTest::newRow("line3") << int(code(Op::Line3))
                               << Writer().i32(0).f32(1).f32(2).f32(3).f32(10).f32(100).f32(100).take()
                               << "request line3 mask=0 x=1 y=2 z=3 speed=10 acc=100 dec=100";
        QTest::newRow("arc2") << int(code(Op::Arc2))
                              << Writer().i32(3).f32(2).f32(0).f32(1).f32(0).f32(1).f32(10).f32(100).f32(100).i32(1)
                                     .take()
                              << "request arc2 mask=3 end1=2 end2=0 centre1=1 centre2=0 radius=1 speed=10 acc=100 "
                                 "dec=100 direction=1";
        QTest::newRow("download") << int(code(Op::Download)) << downloadPayload(2, "prog.elo", 40, 40)
                                  << "request download kind=2 name=prog.elo bytes=40";
        // The line break and the tab each become a question mark, so a name sent by a client
        // cannot split one request over two log lines.
        QTest::newRow("name with control bytes") << int(code(Op::StartAuto)) << Writer().name("a\nb\tc").take()
                                                 << "request start-auto name=a?b?c";
        QTest::newRow("delete") << int(code(Op::DeleteScript)) << Writer().name("x.elo").take()
                                << "request delete-script name=x.elo";
        QTest::newRow("stop auto") << int(code(Op::StopAuto)) << std::vector<uint8_t>() << "request stop-auto";
        QTest::newRow("get para") << int(code(Op::GetPara)) << std::vector<uint8_t>() << "request get-para";
        QTest::newRow("get version") << int(code(Op::GetVersion)) << std::vector<uint8_t>()
                                     << "request get-version";
        QTest::newRow("check axis") << int(code(Op::CheckAxisStop)) << Writer().i32(2).take()
                                    << "request check-axis-stop axis=2";
        // Set-para carries the structure as raw bytes, so the layout of device_para is itself part
        // of the protocol. The braces zero the fields that are not set below.
        device_para p{};
        p.id = 1;
        p.baud232 = 115200;
        p.baud485 = 9600;
        std::memcpy(p.ip, "127.100.200.250", 15);
        p.padding = 'X'; // a full ip field has no terminator: the text stops at 15 bytes
        p.port = 8088;
        // The soft limits differ per axis, 100, 200 and 300 with their negatives, so that axes
        // printed in the wrong order would be noticed.
        for (int i = 0; i < 3; ++i) {
            p.div[i] = 8;
            p.lead[i] = 5;
            p.soft_limit_max[i] = 100 * (i + 1);
            p.soft_limit_min[i] = -100 * (i + 1);
            p.home_time[i] = 20;
        }
        QTest::newRow("set para") << int(code(Op::SetPara)) << Writer().bytes(&p, sizeof p).take()
                                  << "request set-para id=1 baud232=115200 baud485=9600 ip=127.100.200.250 port=8088 "
                                     "div=8,8,8 lead=5,5,5 soft_limit_max=100,200,300 soft_limit_min=-100,-200,-300 "
                                     "home_time=20,20,20";
    }
    void logLines()
    {
        QFETCH(int, op);
        QFETCH(std::vector<uint8_t>, payload);
        QFETCH(QString, line);
        // The status is ignored on purpose, since some rows hold values that the controller may
        // refuse.
        m_dispatcher->handle(uint16_t(op), payload);
        // Comparing the whole list also demands exactly one line per request.
        QCOMPARE(m_logged, QStringList{line});
    }

    // These two operations leave no line in the log, but the counter still registers them, so
    // polling stays visible there.
    void statusPollsAndGreetingsAreNotLogged()
    {
        QCOMPARE(m_dispatcher->handle(code(Op::Hello), Writer().u8(1).u32(100).take()).status, int(TQD_OK));
        const sim::Reply status = m_dispatcher->handle(code(Op::GetStatus), {});
        QCOMPARE(status.status, int(TQD_OK));
        QCOMPARE(status.payload.size(), sizeof(machine_status));
        QVERIFY(m_logged.isEmpty());
        QCOMPARE(m_dispatcher->counts().at(code(Op::GetStatus)), uint64_t(1));
    }

    void greetingWithOtherVersion()
    {
        // The payload has the right length and only the version byte differs from the accepted
        // greeting, so the result is the version error and not the protocol error.
        QCOMPARE(m_dispatcher->handle(code(Op::Hello), Writer().u8(2).u32(100).take()).status, int(TQD_ERR_VERSION));
    }

    // refuse() sets a fixed answer for one operation. The request is still decoded and logged, but
    // it does not reach the controller.
    void refusalIsLoggedAndAnsweredWithItsCode()
    {
        m_dispatcher->refuse(code(Op::Jog), -42);
        const auto jog = Writer().i32(0).f32(10).f32(10).f32(100).f32(100).i32(1).take();
        QCOMPARE(m_dispatcher->handle(code(Op::Jog), jog).status, -42);
        QCOMPARE(m_logged.size(), 1);
        // At speed 10 a jog that had been carried out would have left 0 well within this second.
        m_core->advance(1.0);
        QCOMPARE(m_core->status().real_pos[0], 0.0f);
        // Other operations are untouched.
        QCOMPARE(m_dispatcher->handle(code(Op::SetOutput), Writer().i32(0).i32(1).take()).status, int(TQD_OK));
    }

    // A name can be readable on the wire and still be unacceptable. These rows expect the bad-name
    // code, unlike a name that runs past the end of its payload, which is a protocol error.
    void namesTheControllerRefuses_data()
    {
        QTest::addColumn<std::string>("name");
        QTest::newRow("parent folder") << std::string("../escape.elo");
        QTest::newRow("slash") << std::string("a/b.elo");
        QTest::newRow("backslash") << std::string("a\\b.elo");
        QTest::newRow("dot dot") << std::string("..");
        // The explicit length of 7 keeps the bytes after the NUL. Without it the string would end
        // there and become the ordinary name "a".
        QTest::newRow("NUL inside") << std::string("a\0b.elo", 7);
        QTest::newRow("30 bytes") << std::string(30, 'n');
        QTest::newRow("empty") << std::string();
    }
    void namesTheControllerRefuses()
    {
        QFETCH(std::string, name);
        Writer w;
        // Kind, declared size and data are all in order, 20 bytes each way, so the name is the
        // only reason left for a refusal.
        w.u8(TQD_FILE_PROGRAM).name(name).u32(20);
        const std::vector<uint8_t> record(20, 0);
        w.bytes(record.data(), record.size());
        QCOMPARE(m_dispatcher->handle(code(Op::Download), w.take()).status, int(TQD_ERR_BAD_NAME));
        // The name is judged before the lookup, otherwise the answer would be that no such program
        // exists.
        QCOMPARE(m_dispatcher->handle(code(Op::StartAuto), Writer().name(name).take()).status, int(TQD_ERR_BAD_NAME));
        QVERIFY(m_core->programNames().empty());
    }

    // The name is empty, which is an error of its own for a program download. The kind error is
    // expected here, so it takes precedence.
    void downloadOfUnknownKind()
    {
        QCOMPARE(m_dispatcher->handle(code(Op::Download), downloadPayload(3, "", 4, 4)).status,
                 int(TQD_ERR_BAD_KIND));
    }

    // The status tells only whether the question could be answered; the answer itself is a 4-byte
    // little-endian number in the payload. An axis at rest gives 1, hence the bytes 1, 0, 0, 0.
    // Axes run from 0 to 2, so asking for axis 3 fails.
    void checkAxisStopReplyCarriesTheAnswer()
    {
        const sim::Reply reply = m_dispatcher->handle(code(Op::CheckAxisStop), Writer().i32(0).take());
        QCOMPARE(reply.status, int(TQD_OK));
        QCOMPARE(reply.payload, (std::vector<uint8_t>{1, 0, 0, 0}));
        QCOMPARE(m_dispatcher->handle(code(Op::CheckAxisStop), Writer().i32(3).take()).status,
                 int(TQD_ERR_BAD_ARGUMENT));
    }

    void versionReplyCarriesControllerIdentity()
    {
        const sim::Reply reply = m_dispatcher->handle(code(Op::GetVersion), {});
        // A failed comparison leaves the test, so the copy below cannot read past the end of a
        // short payload.
        QCOMPARE(reply.payload.size(), sizeof(version_info));
        version_info v;
        std::memcpy(&v, reply.payload.data(), sizeof v);
        QCOMPARE(v.firmware_version, m_core->firmwareVersion());
        QCOMPARE(v.serial_number, m_core->serialNumber());
        // The controller's reply leaves the library version at 0 and fills in only its own
        // firmware version and serial number.
        QCOMPARE(v.library_version, 0u);
    }

private:
    // The core is declared before the dispatcher, which refers to it, and is therefore destroyed
    // after it.
    std::unique_ptr<sim::ControllerCore> m_core;
    std::unique_ptr<sim::RequestDispatcher> m_dispatcher;
    QStringList m_logged;
};

QTEST_GUILESS_MAIN(TestRequestDispatcher)
#include "tst_dispatcher.moc"
