// What the simulator process guards: one simulator per state directory,
// bounded connections, frames and waiting replies, and printed lines that
// no client can forge.
#include "consoleprinter.h"
#include "rawclient.h"
#include "simulatorprocess.h"
#include "tqd2810api.h"
#include "wire.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using tqd::wire::Op;

namespace {

QByteArray frameHeader(uint32_t length)
{
    tqd::wire::Header h;
    h.kind = tqd::wire::Request;
    h.op = uint16_t(Op::GetStatus);
    h.seq = 1;
    uint8_t bytes[tqd::wire::kHeaderSize];
    tqd::wire::encodeHeader(h, bytes);
    for (int i = 0; i < 4; ++i)
        bytes[12 + i] = uint8_t(length >> (8 * i));
    return QByteArray(reinterpret_cast<const char *>(bytes), int(sizeof bytes));
}

// Runs the simulator to its end on a state directory; its exit code and output.
struct Finished {
    int exitCode = -1;
    QByteArray output;
};
Finished runOn(const QString &stateDir)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(TQD_SIM_PATH),
                  {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--state"), stateDir});
    process.closeWriteChannel();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    return {process.exitCode(), process.readAll()};
}

// The count of one operation in the reply to the "counters" command.
int requestCount(SimulatorProcess &sim, const QByteArray &op)
{
    const int from = sim.output().size();
    sim.sendLine("counters");
    if (!sim.waitForOutput("requests", 3000, from))
        return -1;
    sim.waitForOutput("\n", 1000, sim.output().indexOf("requests", from));
    const QByteArray line = sim.output().mid(sim.output().indexOf("requests", from)).split('\n').first();
    const auto match = QRegularExpression(QStringLiteral(" %1=(\\d+)").arg(QString::fromLatin1(op))).match(QString::fromLatin1(line));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

class TestServerLimits : public QObject {
    Q_OBJECT
private slots:
    void secondSimulatorOnAStateDirectoryIsRefused()
    {
        SimulatorProcess first;
        QVERIFY(first.start());
        const Finished second = runOn(first.stateDir());
        QCOMPARE(second.exitCode, 1);
        const QByteArray expected = QStringLiteral("flash: state directory %1 is in use by another simulator (process %2)\n")
                                        .arg(first.stateDir())
                                        .arg(first.pid())
                                        .toUtf8();
        QVERIFY2(second.output.contains(expected), second.output.constData());
        QVERIFY(!second.output.contains("listening on"));

        // The owner still serves; once it is killed, its lock is gone with it.
        RawClient client;
        QVERIFY(client.connectTo(first.port()));
        QVERIFY(client.pollWorks(1));
        first.kill();
        QVERIFY(first.restart());
        QVERIFY(first.output().contains("listening on"));
    }

    // The lock is the directory's own: removing or replacing the file that
    // names the owner lets no second simulator in, and a link planted in its
    // place is not written through.
    void lockSurvivesItsFileBeingRemoved()
    {
        QTemporaryDir outside;
        const QString victim = outside.filePath("victim");
        {
            QFile file(victim);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("precious");
        }
        SimulatorProcess first;
        QVERIFY(QFile::link(victim, first.stateDir() + "/lock"));
        QVERIFY(first.start());
        QVERIFY(!QFileInfo(first.stateDir() + "/lock").isSymLink());
        QFile victimFile(victim);
        QVERIFY(victimFile.open(QIODevice::ReadOnly));
        QCOMPARE(victimFile.readAll(), QByteArray("precious"));

        QVERIFY(QFile::remove(first.stateDir() + "/lock"));
        Finished second = runOn(first.stateDir());
        QCOMPARE(second.exitCode, 1);
        QVERIFY2(second.output.contains(QStringLiteral("flash: state directory %1 is in use by another simulator\n")
                                            .arg(first.stateDir())
                                            .toUtf8()),
                 second.output.constData());
        QVERIFY(!second.output.contains("listening on"));
        QVERIFY(!QFile::exists(first.stateDir() + "/lock")); // the refused one writes nothing
        RawClient client;
        QVERIFY(client.connectTo(first.port()));
        QVERIFY(client.pollWorks(1));
    }

    void unusableStateDirectoryEndsTheSimulator()
    {
        QTemporaryDir root;
        QFile file(root.path() + "/state");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a file, not a directory");
        file.close();
        const Finished run = runOn(file.fileName());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.startsWith("flash: cannot create state directory"), run.output.constData());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("a file, not a directory"));
    }

    void damagedStateIsReportedAndKept()
    {
        SimulatorProcess sim;
        QVERIFY(QDir(sim.stateDir()).mkpath("para.bin"));
        QVERIFY(sim.start());
        QVERIFY2(sim.output().contains("flash: parameter file para.bin unreadable (it is a directory), left as it is"),
                 sim.output().constData());
        QVERIFY(QFileInfo(sim.stateDir() + "/para.bin").isDir());
    }

    void unfinishedFrameEndsItsConnection()
    {
        SimulatorProcess sim;
        QVERIFY(sim.start({QStringLiteral("--frame-timeout-ms"), QStringLiteral("300")}));
        RawClient idle, slow, dripping;
        QVERIFY(idle.connectTo(sim.port()));
        QVERIFY(slow.connectTo(sim.port()));
        QVERIFY(dripping.connectTo(sim.port()));
        QVERIFY(slow.pollWorks(1));
        slow.sendRaw(frameHeader(1000) + QByteArray(100, 'x'));
        // More bytes of the same frame do not buy more time.
        dripping.sendRaw(frameHeader(1000));
        QElapsedTimer dripped;
        dripped.start();
        while (dripping.socket().state() == QAbstractSocket::ConnectedState && dripped.elapsed() < 5000) {
            dripping.socket().waitForReadyRead(100);
            if (dripping.socket().state() == QAbstractSocket::ConnectedState)
                dripping.sendRaw(QByteArray(10, 'y'));
        }
        QVERIFY(dripping.closedByPeer(0)); // closed while it was still sending
        QVERIFY(slow.closedByPeer(5000));
        QVERIFY(sim.waitForOutput("closed: frame not completed within 300 ms"));
        // A connection that begins no frame is not timed out.
        QVERIFY(idle.pollWorks(2));
    }

    void connectionsBeyondTheLimitAreClosed()
    {
        SimulatorProcess sim;
        QVERIFY(sim.start({QStringLiteral("--max-connections"), QStringLiteral("3")}));
        std::vector<std::unique_ptr<RawClient>> clients;
        for (int i = 0; i < 3; ++i) {
            clients.push_back(std::make_unique<RawClient>());
            QVERIFY(clients.back()->connectTo(sim.port()));
            QVERIFY(clients.back()->pollWorks(uint16_t(i + 1)));
        }
        RawClient extra;
        QVERIFY(extra.connectTo(sim.port()));
        QVERIFY(extra.closedByPeer(5000));
        QVERIFY(sim.waitForOutput("refused: 3 connections open"));
        for (const auto &client : clients)
            QVERIFY(client->pollWorks(10));

        const int from = sim.output().size();
        clients.pop_back();
        QVERIFY(sim.waitForOutput("connection 3 ended", 3000, from));
        RawClient next;
        QVERIFY(next.connectTo(sim.port()));
        QVERIFY(next.pollWorks(20));
    }

    // Out of descriptors, the simulator pauses accepting and tries again
    // later; once connections close, new clients are served.
    void acceptingResumesAfterRunningOutOfDescriptors()
    {
        SimulatorProcess sim;
        sim.setDescriptorLimit(40);
        QVERIFY(sim.start());
        std::vector<std::unique_ptr<QTcpSocket>> crowd;
        for (int i = 0; i < 45; ++i) {
            crowd.push_back(std::make_unique<QTcpSocket>());
            crowd.back()->connectToHost(QHostAddress::LocalHost, sim.port());
            QVERIFY(crowd.back()->waitForConnected(3000));
        }
        QVERIFY(sim.waitForOutput("cannot accept connections (", 5000));
        QTest::qWait(500);
        // Paused, not retrying at once: one line for the whole episode.
        QCOMPARE(sim.output().count("cannot accept connections"), 1);

        const int from = sim.output().size();
        crowd.clear();
        RawClient client;
        QVERIFY(client.connectTo(sim.port()));
        QVERIFY(client.pollWorks(1));
        QVERIFY(sim.waitForOutput("accepting connections again", 3000, from));
    }

    // A client that pipelines far more requests than it lets the simulator
    // answer (replies delayed) costs a bounded amount: the simulator reads
    // from it only while few of its replies wait, and answers others in turn.
    void delayedFloodLeavesOthersServed()
    {
        SimulatorProcess sim;
        QVERIFY(sim.start({QStringLiteral("--delay-ms"), QStringLiteral("1000")}));
        RawClient flood, normal;
        QVERIFY(flood.connectTo(sim.port()));
        QVERIFY(normal.connectTo(sim.port()));

        QByteArray burst;
        for (int seq = 1; seq <= 100000; ++seq) {
            tqd::wire::Header h;
            h.kind = tqd::wire::Request;
            h.op = uint16_t(Op::GetStatus);
            h.seq = uint16_t(seq);
            const std::vector<uint8_t> frame = tqd::wire::makeFrame(h, {});
            burst.append(reinterpret_cast<const char *>(frame.data()), int(frame.size()));
        }
        flood.socket().write(burst);
        for (int i = 0; i < 20; ++i)
            flood.socket().waitForBytesWritten(50);

        // The other client is answered in its turn, one delay after asking.
        for (uint16_t seq = 7; seq <= 8; ++seq) {
            normal.send(Op::GetStatus, seq);
            tqd::wire::Header h;
            std::vector<uint8_t> payload;
            QVERIFY(normal.receive(h, payload, 10000));
            QCOMPARE(int(h.seq), int(seq));
            QCOMPARE(payload.size(), sizeof(machine_status));
        }
        // Far from all of the flood has been carried out: only what fits the
        // connection's waiting replies, a window per delay.
        const int carriedOut = requestCount(sim, "get-status");
        QVERIFY2(carriedOut > 0 && carriedOut < 2000, qPrintable(QString::number(carriedOut)));

        // The flood's own replies come in order.
        for (int seq = 1; seq <= 100; ++seq) {
            tqd::wire::Header h;
            std::vector<uint8_t> payload;
            QVERIFY(flood.receive(h, payload, 10000));
            QCOMPARE(int(h.seq), seq);
            QCOMPARE(h.status, int(TQD_OK));
        }
    }

    void controlCharactersInANameForgeNoLine()
    {
        SimulatorProcess sim;
        QVERIFY(sim.start({QStringLiteral("--log-requests")}));
        RawClient client;
        QVERIFY(client.connectTo(sim.port()));
        const std::string name = "x\nlistening on 127.0.0.1:1";
        tqd::wire::Writer w;
        w.u8(2).name(name).u32(20).bytes(std::vector<uint8_t>(20, 0).data(), 20);
        client.send(Op::Download, 3, w.take());
        tqd::wire::Header h;
        std::vector<uint8_t> payload;
        QVERIFY(client.receive(h, payload));
        QCOMPARE(h.status, int(TQD_ERR_BAD_NAME));
        QVERIFY(sim.waitForOutput("request download kind=2 name=x?listening on 127.0.0.1:1 bytes=20\n"));
        QCOMPARE(sim.output().count("listening on"), 2); // the real line and the escaped name
        QVERIFY(!sim.output().contains("\nlistening on 127.0.0.1:1\n"));

        // Next line (C1), the Unicode line and paragraph separators, CSI
        // encoded and as a raw byte: each one '?', the line one line.
        const std::string unicode = "a\xc2\x85" "b\xe2\x80\xa8" "c\xe2\x80\xa9" "d\xc2\x9b" "2Je\x9b" "2J.elo";
        tqd::wire::Writer u;
        u.u8(2).name(unicode).u32(20).bytes(std::vector<uint8_t>(20, 0).data(), 20);
        client.send(Op::Download, 4, u.take());
        QVERIFY(client.receive(h, payload));
        QVERIFY(sim.waitForOutput("request download kind=2 name=a?b?c?d?2Je?2J.elo bytes=20\n"));
    }

    void printedLinesAreEscaped_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("printed");
        QTest::newRow("plain") << QByteArray("program \"a.elo\" ended") << QByteArray("program \"a.elo\" ended");
        QTest::newRow("UTF-8 kept")
            << QByteArray("\xe6\xb5\x8b\xe8\xaf\x95.elo") << QByteArray("\xe6\xb5\x8b\xe8\xaf\x95.elo");
        QTest::newRow("C0 and DEL") << QByteArray("a\nb\rc\x1b[1md\x7f") << QByteArray("a?b?c?[1md?");
        QTest::newRow("next line") << QByteArray("a\xc2\x85z") << QByteArray("a?z");
        QTest::newRow("line separator") << QByteArray("a\xe2\x80\xa8z") << QByteArray("a?z");
        QTest::newRow("paragraph separator") << QByteArray("a\xe2\x80\xa9z") << QByteArray("a?z");
        QTest::newRow("raw CSI") << QByteArray("a\x9b" "31mz") << QByteArray("a?31mz");
        QTest::newRow("not UTF-8") << QByteArray("a\xff.elo") << QByteArray("a?.elo");
        QTest::newRow("cut at the end") << QByteArray("a\xe6\xb5") << QByteArray("a??");
    }
    void printedLinesAreEscaped()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, printed);
        QCOMPARE(QByteArray::fromStdString(sim::escapeLine(line.toStdString())), printed);
    }
};

QTEST_GUILESS_MAIN(TestServerLimits)
#include "tst_serverlimits.moc"
