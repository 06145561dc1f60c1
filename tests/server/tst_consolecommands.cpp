// The operator's line commands on the simulator's standard input.
#include "consolecommands.h"
#include "controllercore.h"
#include "requestdispatcher.h"
#include "wire.h"

#include <QtTest>

// Everything runs in one thread and simulated time moves only through advance(), so the tests can
// compare exact times and positions without waiting.
class TestConsoleCommands : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row, so inputs, counters and the clock start
    // fresh every time. The core comes first because the other two are constructed with references
    // to it.
    void init()
    {
        m_core = std::make_unique<sim::ControllerCore>();
        m_dispatcher = std::make_unique<sim::RequestDispatcher>(*m_core);
        m_commands = std::make_unique<sim::ConsoleCommands>(*m_core, *m_dispatcher);
    }

    // Input bits are inverted: switching an input on clears its bit. With all off the low four
    // bits are 0xF; input 2 on gives 0xF - 4 = 0xB, and inputs 1 and 3 on give 0xF - 2 - 8 = 0x5.
    void inputs_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<uint>("inputBits");
        QTest::newRow("none") << QStringList{} << 0xFu;
        QTest::newRow("input 2 on") << QStringList{"input 2 on"} << 0xBu;
        QTest::newRow("on then off") << QStringList{"input 0 on", "input 0 off"} << 0xFu;
        QTest::newRow("two inputs, upper case") << QStringList{"INPUT 1 ON", "input 3 on"} << 0x5u;
    }
    void inputs()
    {
        QFETCH(QStringList, lines);
        QFETCH(uint, inputBits);
        bool quit = true;
        for (const QString &line : lines)
            QVERIFY(m_commands->execute(line, quit).first().startsWith("input"));
        QCOMPARE(m_core->status().input_status & 0xFu, inputBits);
    }

    void badLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("answer");
        QTest::newRow("input out of range") << "input 4 on" << "usage: input N on|off (N from 0 to 3)";
        QTest::newRow("input without level") << "input 1" << "usage: input N on|off (N from 0 to 3)";
        QTest::newRow("input with other level") << "input 1 yes" << "usage: input N on|off (N from 0 to 3)";
        QTest::newRow("stall without level") << "stall" << "usage: stall on|off";
        QTest::newRow("stall with other level") << "stall maybe" << "usage: stall on|off";
        // The two spaces come back as one, so the answer is built from the separated words and not
        // from the raw line.
        QTest::newRow("unknown") << "fly  away" << "unknown command: fly away (type help)";
    }
    void badLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, answer);
        // quit starts as true so that the check below proves execute() clears it for a line that
        // is not a quit.
        bool quit = true;
        QCOMPARE(m_commands->execute(line, quit), QStringList{answer});
        QVERIFY(!quit);
        // A refused line must leave the inputs as they were, all off.
        QCOMPARE(m_core->status().input_status & 0xFu, 0xFu);
    }

    void statusShowsTheController()
    {
        QCOMPARE(m_core->setOutput(1, 1), int(TQD_OK));
        m_core->setInput(3, true);
        // Moving 2.5 at speed 10 with acceleration 100 takes well under a second, so after the 5 s
        // below X stands at its target and its speed reads 0.
        QCOMPARE(m_core->jog(0, 2.5f, 10.0f, 100.0f, 100.0f, 1), int(TQD_OK));
        m_core->advance(5.0);
        bool quit = true;
        const QStringList lines = m_commands->execute("status", quit);
        QVERIFY(lines.contains("position x=2.5 y=0 z=0"));
        QVERIFY(lines.contains("speed x=0 y=0 z=0"));
        QVERIFY(lines.contains("outputs 0=off 1=on 2=off 3=off"));
        QVERIFY(lines.contains("inputs 0=off 1=off 2=off 3=on"));
        QVERIFY(lines.contains("programs (none)"));
        // Only the start of the mode line is fixed here, but it must occur exactly once.
        QVERIFY(lines.filter(QRegularExpression("^mode manual ")).size() == 1);
    }

    // The clock line shows two times: all simulated time so far, and the run time of the current
    // or last program, which stands still once the program has ended.
    void clockShowsTheLastProgramsRunTime()
    {
        bool quit = true;
        m_core->advance(1.25);
        QCOMPARE(m_commands->execute("clock", quit), QStringList{"clock 1.250 s, no program has run"});
        // Sleep 250 ms, then stop by request half-way through a second sleep.
        const std::vector<uint8_t> program = {0x01, 0x03, 0, 0, 250, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                              0x01, 0x03, 1, 0, 250, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // Each record is 20 bytes long: a two-byte code, the row number in the third byte, and the
        // sleep time from the fifth byte on.
        QCOMPARE(m_core->storeProgram("p", program), int(TQD_OK));
        QCOMPARE(m_core->startProgram("p"), int(TQD_OK));
        m_core->advance(0.1);
        QCOMPARE(m_commands->execute("clock", quit), QStringList{"clock 1.350 s, program running for 0.100 s"});
        m_core->advance(0.4);
        QCOMPARE(m_core->stopProgram(), int(TQD_OK));
        // Time after the stop counts for the clock only: 1.25 + 0.1 + 0.4 + 3.0 = 4.750 s, while
        // the program keeps its 0.1 + 0.4 = 0.500 s.
        m_core->advance(3.0);
        QCOMPARE(m_commands->execute("clock", quit), QStringList{"clock 4.750 s, last program ran 0.500 s"});
        QCOMPARE(int(m_core->programEnd()), int(sim::ControllerCore::ProgramEnd::Stopped));
        // Rows count from 0. The first sleep is over after 0.25 s, so the stop finds the program
        // on row 1.
        QCOMPARE(m_core->programRow(), 1LL);
        QVERIFY(!quit);
    }

    void countersByOperation()
    {
        m_dispatcher->handle(uint16_t(tqd::wire::Op::GetStatus), {});
        m_dispatcher->handle(uint16_t(tqd::wire::Op::GetStatus), {});
        // An operation without a name is counted as well and appears under its hexadecimal code.
        m_dispatcher->handle(0x7777, {});
        bool quit = true;
        QCOMPARE(m_commands->execute("counters", quit), QStringList{"requests get-status=2 unknown-0x7777=1"});
    }

    void stallReachesItsHandler()
    {
        bool quit = true;
        // Until a handler is set the command is recognised but answers that it cannot act.
        QCOMPARE(m_commands->execute("stall on", quit), QStringList{"stall is not available here"});
        QList<bool> switched;
        m_commands->setStallHandler([&switched](bool on) { switched << on; });
        QVERIFY(m_commands->execute("STALL On", quit).first().startsWith("stall on:"));
        QVERIFY(m_commands->execute("stall off", quit).first().startsWith("stall off:"));
        // Comparing the whole list shows that the handler ran once per command, in order, and not
        // for the attempt made before it was set.
        QCOMPARE(switched, (QList<bool>{true, false}));
    }

    void helpAndQuit()
    {
        bool quit = true;
        const QStringList help = m_commands->execute("help", quit);
        QVERIFY(!quit);
        // The message passed to QVERIFY2 names the command whose help text is absent, which a
        // plain check inside a loop would not show.
        for (const char *command : {"input N on|off", "stall on|off", "status", "counters", "help", "quit"})
            QVERIFY2(!help.filter(QLatin1String(command)).isEmpty(), command);
        m_commands->execute("quit", quit);
        QVERIFY(quit);
    }

private:
    // Members are destroyed in reverse order, so the core outlives the dispatcher and the commands
    // built on it. Keep it declared first.
    std::unique_ptr<sim::ControllerCore> m_core;
    std::unique_ptr<sim::RequestDispatcher> m_dispatcher;
    std::unique_ptr<sim::ConsoleCommands> m_commands;
};

QTEST_GUILESS_MAIN(TestConsoleCommands)
#include "tst_consolecommands.moc"
