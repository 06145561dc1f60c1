// The simulator process over raw TCP: several clients at once, and bad
// input of every kind costs at most the offending connection.
#include "rawclient.h"
#include "simulatorprocess.h"
#include "tqd2810api.h"
#include "wire.h"

#include <QProcess>
#include <QTcpSocket>
#include <QtTest>

using tqd::wire::Op;

namespace {

// Builds a 16-byte request header by hand, so that a case can put in values a proper encoder would
// not produce. Magic is in bytes 0 and 1, then version, kind and the low byte of the operation;
// bytes 5 to 11 stay zero. The length fills bytes 12 to 15, lowest byte first: 500 is 0x1F4 and
// becomes F4 01 00 00. No payload is added, whatever the length says.
QByteArray frameHeader(const char *magic, uint8_t version, uint8_t kind, uint32_t length)
{
    QByteArray h(16, '\0');
    h[0] = magic[0];
    h[1] = magic[1];
    h[2] = char(version);
    h[3] = char(kind);
    h[4] = char(uint16_t(Op::GetStatus));
    for (int i = 0; i < 4; ++i)
        h[12 + i] = char(length >> (8 * i));
    return h;
}

} // namespace

// All cases but the last talk to one simulator, started in initTestCase() and kept for the whole
// run, so counters, inputs and printed output carry over from case to case. A case that changes a
// mode must therefore undo it, and one that waits for output first notes the current size and
// searches from there. A second connection stays open throughout and is polled after each case and
// data row, which shows that trouble on one connection did not spread.
class TestServerProcess : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_sim.start());
        QVERIFY(m_sim.output().contains(QStringLiteral("listening on 127.0.0.1:%1\n").arg(m_sim.port()).toLatin1()));
        QVERIFY(m_bystander.connectTo(m_sim.port()));
        QVERIFY(m_bystander.pollWorks(1));
    }

    void cleanup()
    {
        // Whatever the case did, the simulator lives and the other client is served.
        QVERIFY(m_sim.isRunning());
        QVERIFY(m_bystander.pollWorks(++m_seq));
    }

    void badStreamsCloseTheirConnection_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // These 18 bytes cover a whole 16-byte header, with GE where the magic TQ belongs.
        QTest::newRow("garbage") << QByteArray("GET / HTTP/1.0\r\n\r\n");
        QTest::newRow("other protocol version") << frameHeader("TQ", 2, 0, 0);
        QTest::newRow("unknown frame kind") << frameHeader("TQ", 1, 9, 0);
        // Only the header is sent, so the connection has to be closed on the announced length,
        // without waiting for a payload.
        QTest::newRow("length over the limit") << frameHeader("TQ", 1, 0, tqd::wire::kMaxPayload + 1);
    }
    void badStreamsCloseTheirConnection()
    {
        QFETCH(QByteArray, bytes);
        RawClient client;
        QVERIFY(client.connectTo(m_sim.port()));
        // A working poll first shows that the connection was good, so the close that follows is
        // due to the bad bytes.
        QVERIFY(client.pollWorks(7));
        client.sendRaw(bytes);
        QVERIFY(client.closedByPeer());
    }

    void truncatedFrameThenHangUp()
    {
        RawClient client;
        QVERIFY(client.connectTo(m_sim.port()));
        client.sendRaw(frameHeader("TQ", 1, 0, 500) + QByteArray(100, 'x'));
        // The client goes away mid-frame; cleanup() checks nothing else suffered.
    }

    void replyFramedRequestIsAProtocolError()
    {
        RawClient client;
        QVERIFY(client.connectTo(m_sim.port()));
        // A well-formed frame of the wrong kind gets an error reply and keeps its connection,
        // unlike the unknown kind 9 above. Its 8 payload bytes must still be consumed, or the next
        // poll would be read from the wrong offset.
        client.send(Op::SetOutput, 5, {0, 0, 0, 0, 1, 0, 0, 0}, tqd::wire::Reply);
        tqd::wire::Header h;
        std::vector<uint8_t> payload;
        QVERIFY(client.receive(h, payload));
        QCOMPARE(int(h.seq), 5);
        QCOMPARE(h.status, int(TQD_ERR_PROTOCOL));
        QVERIFY(client.pollWorks(6)); // the stream is still in step
    }

    void clientsGetTheirOwnReplies()
    {
        RawClient a, b;
        QVERIFY(a.connectTo(m_sim.port()));
        QVERIFY(b.connectTo(m_sim.port()));
        // Pipelined requests of both clients, interleaved.
        for (uint16_t seq = 100; seq < 110; ++seq) {
            // All twenty requests go out before a reply is read. The clients use separate number
            // ranges, 100 to 109 and 1100 to 1109, and different operations, so a reply sent to
            // the wrong client shows in its number.
            a.send(Op::GetVersion, seq);
            b.send(Op::GetPara, uint16_t(seq + 1000));
        }
        for (uint16_t seq = 100; seq < 110; ++seq) {
            tqd::wire::Header h;
            std::vector<uint8_t> payload;
            QVERIFY(a.receive(h, payload));
            QCOMPARE(int(h.seq), int(seq));
            QCOMPARE(h.op, uint16_t(Op::GetVersion));
            QCOMPARE(payload.size(), sizeof(version_info));
            QVERIFY(b.receive(h, payload));
            QCOMPARE(int(h.seq), seq + 1000);
            QCOMPARE(payload.size(), sizeof(device_para));
        }
    }

    void unknownOperationAndCounters()
    {
        RawClient client;
        QVERIFY(client.connectTo(m_sim.port()));
        client.send(static_cast<Op>(0x4444), 9);
        tqd::wire::Header h;
        std::vector<uint8_t> payload;
        QVERIFY(client.receive(h, payload));
        QCOMPARE(h.status, int(TQD_ERR_UNKNOWN_OPERATION));
        const int from = m_sim.output().size();
        m_sim.sendLine("counters");
        // The count is exactly 1 because no other case sends this code to the shared simulator.
        QVERIFY(m_sim.waitForOutput("unknown-0x4444=1", 3000, from));
    }

    void connectionsAreAnnounced()
    {
        const int from = m_sim.output().size();
        {
            RawClient client;
            QVERIFY(client.connectTo(m_sim.port()));
            QVERIFY(m_sim.waitForOutput(" from 127.0.0.1:", 3000, from));
        }
        // Leaving the scope above destroyed the client, which is what ends the connection.
        QVERIFY(m_sim.waitForOutput(" ended\n", 3000, from));
    }

    void operatorCommands()
    {
        const int from = m_sim.output().size();
        m_sim.sendLine("help");
        QVERIFY(m_sim.waitForOutput("input N on|off", 3000, from));
        m_sim.sendLine("input 1 on");
        QVERIFY(m_sim.waitForOutput("input 1 on\n", 3000, from));
        m_sim.sendLine("status");
        QVERIFY(m_sim.waitForOutput("inputs 0=off 1=on 2=off 3=off", 3000, from));
        // Puts the shared simulator's input back; the status line above likewise relies on the
        // inputs being off beforehand.
        m_sim.sendLine("input 1 off");
    }

    void stallDropsRequestsUntilSwitchedOff()
    {
        RawClient client;
        QVERIFY(client.connectTo(m_sim.port()));
        QVERIFY(client.pollWorks(20));
        const int from = m_sim.output().size();
        m_sim.sendLine("stall on");
        // Console commands and requests travel on separate channels, so the requests may be sent
        // only after the stall is confirmed; otherwise one could still be answered.
        QVERIFY(m_sim.waitForOutput("stall on: requests are read and dropped", 3000, from));

        // Neither the open connection nor a new one is answered; both stay open.
        RawClient late;
        QVERIFY(late.connectTo(m_sim.port()));
        client.send(Op::GetStatus, 21);
        late.send(Op::GetVersion, 1);
        tqd::wire::Header h;
        std::vector<uint8_t> payload;
        QVERIFY(!client.receive(h, payload, 400));
        // Its request went out before the 400 ms wait above, so this client has been silent for
        // about 500 ms in all.
        QVERIFY(!late.receive(h, payload, 100));

        // Needed before the case ends, because cleanup() polls the bystander on this same
        // simulator.
        m_sim.sendLine("stall off");
        QVERIFY(m_sim.waitForOutput("stall off: requests are answered again", 3000, from));
        // The dropped requests stay unanswered; the next ones are answered.
        QVERIFY(client.pollWorks(22));
        QVERIFY(late.pollWorks(2));
    }

    void badCommandLineStopsWithAMessage()
    {
        // Uses a process of its own, since the address without a port must stop it with exit code
        // 2 and a message on standard error.
        QProcess process;
        process.start(QStringLiteral(TQD_SIM_PATH), {QStringLiteral("--listen"), QStringLiteral("127.0.0.1")});
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardError().contains("--listen wants ADDR:PORT"));
    }

private:
    SimulatorProcess m_sim;
    RawClient m_bystander;
    // Last number the bystander used. initTestCase() polls with 1, and cleanup() increments before
    // polling, so its first poll carries 2.
    uint16_t m_seq = 1;
};

QTEST_GUILESS_MAIN(TestServerProcess)
#include "tst_serverprocess.moc"
