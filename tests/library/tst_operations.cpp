// The main path of every library operation against a simulator: what the
// controller receives (its request log) and what comes back.
#include "libraryfixture.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

// Sends requests through the library to one simulator process and checks both ends: the line the
// simulator logs and the result or status the caller gets. Plain commands come from a table that
// one data-driven case walks through; motion, outputs, parameters, programs and firmware have
// cases of their own. The cases share the controller that initTestCase() opens, so positions,
// parameters and firmware carry over from one to the next. cleanup() only brings the axes to a
// stop; any other change lasts until a case reverses it.
struct CommandCase {
    const char *name;
    // A plain function pointer: the lambdas in the table cannot capture, so the device id is
    // passed in when the row runs.
    int (*call)(int id);
    const char *logged; // the simulator's log line without "request "
    int expected;
};

// Several rows start a motion that may outlast the call. cleanup() also runs between data rows, so
// "check axis standing" finds axis 1 stopped and gets 1.
const CommandCase kCommands[] = {
    {"jog relative", [](int id) { return TQD2810_Jog_Single_Axis(id, 0, 5.0f, 20.0f, 200.0f, 200.0f, 1); },
     "jog axis=0 position=5 speed=20 acc=200 dec=200 mode=1", TQD_OK},
    {"jog absolute", [](int id) { return TQD2810_Jog_Single_Axis(id, 1, 0.5f, 10.0f, 100.0f, 50.0f, 2); },
     "jog axis=1 position=0.5 speed=10 acc=100 dec=50 mode=2", TQD_OK},
    {"jog distance", [](int id) { return TQD2810_Jog_Single_Axis(id, 2, -99999.0f, 20.0f, 200.0f, 200.0f, 1); },
     "jog axis=2 position=-99999 speed=20 acc=200 dec=200 mode=1", TQD_OK},
    {"home", [](int id) { return TQD2810_Home_Single_Axis(id, 2, 10.0f, 100.0f, 1.5f, 1); },
     "home axis=2 speed=10 acc=100 fall=1.5 direction=1", TQD_OK},
    {"stop", [](int id) { return TQD2810_Stop_Single_Axis(id, 0, 1); }, "stop axis=0 mode=1", TQD_OK},
    {"set output on", [](int id) { return TQD2810_Set_Output(id, 2, 1); }, "set-output output=2 level=1", TQD_OK},
    {"set output off", [](int id) { return TQD2810_Set_Output(id, 2, 0); }, "set-output output=2 level=0",
     TQD_OK},
    {"line of two axes",
     [](int id) { return TQD2810_Line_2Axis(id, 5, 1.25f, -2.0f, 10.0f, 100.0f, 100.0f); },
     "line2 mask=5 end1=1.25 end2=-2 speed=10 acc=100 dec=100", TQD_OK},
    {"line of three axes",
     [](int id) { return TQD2810_Line_3Axis(id, 0, 1.0f, 2.0f, 3.0f, 10.0f, 100.0f, 100.0f); },
     "line3 mask=0 x=1 y=2 z=3 speed=10 acc=100 dec=100", TQD_OK},
    {"arc",
     [](int id) { return TQD2810_Arc_2Axis(id, 3, 2.0f, 0.0f, 1.0f, 0.0f, 1.0f, 10.0f, 100.0f, 100.0f, 2); },
     "arc2 mask=3 end1=2 end2=0 centre1=1 centre2=0 radius=1 speed=10 acc=100 dec=100 direction=2", TQD_OK},
    {"check axis standing", [](int id) { return TQD2810_Check_Axis_Is_Stop(id, 1); }, "check-axis-stop axis=1",
     1},
    {"stop program", [](int id) { return TQD2810_Stop_Auto_Run(id); }, "stop-auto", TQD_OK},
};

} // namespace

class TestLibraryOperations : public QObject {
    Q_OBJECT
private slots:
    // If a check fails here, Qt Test runs none of the cases. The request log has to be switched on
    // at the start, because the cases compare its lines.
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        QVERIFY(m_controller.start({QStringLiteral("--log-requests")}));
    }

    // The stop results are ignored; the wait below decides whether the axes really stand. These
    // stops land in the request log too, ahead of whatever the next case sends.
    void cleanup()
    {
        // Leave every axis standing for the next case.
        for (int axis = 0; axis < 3; ++axis)
            TQD2810_Stop_Single_Axis(id(), axis, 1);
        // Or-ing the three words leaves the running bit set if even one axis still moves.
        QVERIFY(waitForStatus(id(), [](const machine_status &s) {
            return !((s.axis_status[0] | s.axis_status[1] | s.axis_status[2]) & TQD_AXIS_RUNNING);
        }));
    }

    // Has to stay the first case: Qt Test runs them in declaration order, and later ones store
    // programs and switch inputs.
    void statusOfAFreshController()
    {
        machine_status status;
        // A field the call failed to fill would keep this pattern and fail below: input_status,
        // for example, would give 0xA instead of 0xF.
        std::memset(&status, 0x5a, sizeof status);
        // A status call reports success as 1, not as TQD_OK.
        QCOMPARE(TQD2810_Get_Machine_Status(id(), &status), 1);
        QCOMPARE(status.machine_run_status & (TQD_RUN_MANUAL | TQD_RUN_AUTO), int(TQD_RUN_MANUAL));
        QCOMPARE(status.input_status & 0xFu, 0xFu); // all inputs inactive (active-low)
        QVERIFY(storedPrograms(status).isEmpty());
        for (int axis = 0; axis < 3; ++axis) {
            QCOMPARE(status.real_speed[axis], 0.0f);
            QVERIFY(!(status.axis_status[axis] & TQD_AXIS_RUNNING));
        }
    }

    // The column holds an index into kCommands, so CommandCase needs no registration with Qt's
    // meta-type system, and a new table entry becomes a row by itself.
    void commandReachesController_data()
    {
        QTest::addColumn<int>("which");
        for (int i = 0; i < int(std::size(kCommands)); ++i)
            QTest::newRow(kCommands[i].name) << i;
    }
    void commandReachesController()
    {
        QFETCH(int, which);
        const CommandCase &c = kCommands[which];
        QCOMPARE(c.call(id()), c.expected);
        // The simulator prints the line before it replies, so it is there
        // as soon as the call has returned.
        const QList<QByteArray> lines = m_controller.sim.requestLines();
        QVERIFY(!lines.isEmpty());
        // Only the newest line counts, since the log also holds earlier requests. The "stop" row
        // cannot pass on a leftover from cleanup(), whose last stop names axis 2, not 0.
        QCOMPARE(lines.last(), QByteArray(c.logged));
    }

    void jogMovesTheAxis()
    {
        machine_status start;
        QCOMPARE(TQD2810_Get_Machine_Status(id(), &start), 1);
        // Mode 1 moves relative to the current position, and earlier rows have left axis 0
        // wherever cleanup() stopped it, so the target is worked out from a fresh reading.
        const float target = start.real_pos[0] + 20.0f;
        QCOMPARE(TQD2810_Jog_Single_Axis(id(), 0, 20.0f, 40.0f, 400.0f, 400.0f, 1), int(TQD_OK));
        // The move must last long enough for a poll to see it running and for the check after it;
        // a much shorter or faster jog could end in between.
        QVERIFY(waitForStatus(id(), [](const machine_status &s) { return (s.axis_status[0] & TQD_AXIS_RUNNING) != 0; }));
        QCOMPARE(TQD2810_Check_Axis_Is_Stop(id(), 0), 0);
        QVERIFY(waitForStatus(id(), [target](const machine_status &s) {
            return !(s.axis_status[0] & TQD_AXIS_RUNNING) && qAbs(s.real_pos[0] - target) < 1e-3f;
        }));
        QCOMPARE(TQD2810_Check_Axis_Is_Stop(id(), 0), 1);
    }

    void outputsAndInputs()
    {
        QCOMPARE(TQD2810_Set_Output(id(), 1, 1), int(TQD_OK));
        QCOMPARE(TQD2810_Set_Output(id(), 3, 1), int(TQD_OK));
        // Output 3 goes on and off again while output 1 stays on, so the line below shows both
        // levels.
        QCOMPARE(TQD2810_Set_Output(id(), 3, 0), int(TQD_OK));
        // Output is searched only from here on, so an older status line cannot satisfy the wait.
        int from = m_controller.sim.output().size();
        m_controller.sim.sendLine("status");
        QVERIFY(m_controller.sim.waitForOutput("outputs 0=off 1=on 2=off 3=off", 3000, from));

        m_controller.sim.sendLine("input 2 on");
        // Active-low: switching input 2 on clears bit 2, and 0xF without 0x4 is 0xB.
        QVERIFY(waitForStatus(id(), [](const machine_status &s) { return (s.input_status & 0xF) == 0xB; }));
        m_controller.sim.sendLine("input 2 off");
        QVERIFY(waitForStatus(id(), [](const machine_status &s) { return (s.input_status & 0xF) == 0xF; }));
        QCOMPARE(TQD2810_Set_Output(id(), 1, 0), int(TQD_OK));
    }

    void parametersRoundTrip()
    {
        device_para para;
        // Starting from the controller's own record keeps valid values in whatever is not set
        // below.
        QCOMPARE(TQD2810_Get_Device_Para(id(), &para), int(TQD_OK));
        para.id = 12;
        para.baud232 = 115200;
        para.baud485 = 9600;
        std::memcpy(para.ip, "127.100.200.250", 15); // fills the field: no terminator inside
        para.port = 9000;
        // The values differ per axis, such as div 16, 17 and 18, so mixed-up axes would show.
        for (int axis = 0; axis < 3; ++axis) {
            para.div[axis] = 16 + axis;
            para.lead[axis] = 5 + axis;
            para.soft_limit_max[axis] = 1000 + axis;
            para.soft_limit_min[axis] = -1000 - axis;
            para.home_time[axis] = 30 + axis;
        }
        const int from = m_controller.sim.output().size();
        QCOMPARE(TQD2810_Set_Device_Para(id(), &para), int(TQD_OK));
        // The closing newline pins the last number: 30,31,320 would not match.
        QVERIFY(m_controller.sim.waitForOutput(
            "request set-para id=12 baud232=115200 baud485=9600 ip=127.100.200.250 port=9000 div=16,17,18 "
            "lead=5,6,7 soft_limit_max=1000,1001,1002 soft_limit_min=-1000,-1001,-1002 home_time=30,31,32\n",
            3000, from));
        device_para back;
        std::memset(&back, 0, sizeof back);
        QCOMPARE(TQD2810_Get_Device_Para(id(), &back), int(TQD_OK));
        // The length is given explicitly because the full field has no terminator to stop at.
        QCOMPARE(QByteArray(back.ip, 15), QByteArray("127.100.200.250"));
        // Padding is not part of the round trip; making it equal lets memcmp compare all the rest
        // at once.
        back.padding = para.padding;
        QVERIFY(std::memcmp(&back, &para, sizeof para) == 0);
    }

    void versionInfo()
    {
        version_info info;
        // A number left unwritten would read 0xffffffff, which the checks below reject.
        std::memset(&info, 0xff, sizeof info);
        QCOMPARE(TQD2810_Get_Version_Info(id(), &info), int(TQD_OK));
        QCOMPARE(info.library_version, uint32_t(TQD2810_LIBRARY_VERSION));
        QVERIFY(info.firmware_version != 0xffffffffu && info.firmware_version > 0);
        QVERIFY(info.serial_number != 0xffffffffu && info.serial_number > 0);
    }

    void programStoredUnderItsBaseName_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << QStringLiteral("plain.elo") << QStringLiteral("plain.elo");
        QTest::newRow("in a folder") << QStringLiteral("sub/inner.elo") << QStringLiteral("inner.elo");
        // On Linux a backslash is an ordinary character, so this file really is called
        // win\style.elo, yet the library must cut the name there.
        QTest::newRow("after a backslash") << QStringLiteral("win\\style.elo") << QStringLiteral("style.elo");
        const QString name29 = QString(25, QLatin1Char('n')) + QStringLiteral(".elo");
        QTest::newRow("29 bytes") << name29 << name29;
    }
    void programStoredUnderItsBaseName()
    {
        QFETCH(QString, relativePath);
        QFETCH(QString, stored);
        const QString path = m_files.filePath(relativePath);
        // Creates "sub" for the folder row; for the others the folder already exists and mkpath()
        // still succeeds.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        // The two records together make the 40 bytes expected in the log line.
        const QByteArray program = programRecord(0x0401, 0, 1, 1) + programRecord(0x0307, 1);
        QVERIFY(writeFile(path, program));

        const int from = m_controller.sim.output().size();
        QCOMPARE(TQD2810_Download_File(id(), path.toLocal8Bit().constData(), TQD_FILE_PROGRAM), int(TQD_OK));
        QVERIFY(m_controller.sim.waitForOutput(
            QStringLiteral("request download kind=2 name=%1 bytes=40\n").arg(stored).toLatin1(), 3000, from));
        machine_status status;
        QCOMPARE(TQD2810_Get_Machine_Status(id(), &status), 1);
        QVERIFY(storedPrograms(status).contains(stored));

        // Deletion takes the stored name, not the local path, and leaves no program behind for the
        // next row.
        QCOMPARE(TQD2810_Delete_Script_File(id(), stored.toLatin1().constData()), int(TQD_OK));
        QVERIFY(m_controller.sim.waitForOutput(
            QStringLiteral("request delete-script name=%1\n").arg(stored).toLatin1(), 3000, from));
        QCOMPARE(TQD2810_Get_Machine_Status(id(), &status), 1);
        QVERIFY(!storedPrograms(status).contains(stored));
    }

    // Firmware goes out as kind 1 with an empty name, and the version reported afterwards shows
    // that the image took effect.
    void firmwareUpdate()
    {
        const QByteArray image = firmwareImage(231, QByteArray(5000, 'f'));
        const QString path = m_files.filePath(QStringLiteral("update.bin"));
        QVERIFY(writeFile(path, image));
        const int from = m_controller.sim.output().size();
        QCOMPARE(TQD2810_Download_File(id(), path.toLocal8Bit().constData(), TQD_FILE_FIRMWARE), int(TQD_OK));
        QVERIFY(m_controller.sim.waitForOutput(
            QStringLiteral("request download kind=1 name= bytes=%1\n").arg(image.size()).toLatin1(), 3000, from));
        version_info info;
        QCOMPARE(TQD2810_Get_Version_Info(id(), &info), int(TQD_OK));
        QCOMPARE(info.firmware_version, 231u);
    }

    void largestFirmwareImageWithinItsBound()
    {
        // The size check below holds only if firmwareImage() adds exactly 16 bytes to this
        // payload. Version 232 differs from the 231 of the case before, so a stale version would
        // be noticed.
        const QByteArray image = firmwareImage(232, QByteArray(TQD_MAX_FIRMWARE_BYTES - 16, 'x'));
        QCOMPARE(image.size(), int(TQD_MAX_FIRMWARE_BYTES));
        const QString path = m_files.filePath(QStringLiteral("largest.bin"));
        QVERIFY(writeFile(path, image));
        QCOMPARE(TQD2810_Download_File(id(), path.toLocal8Bit().constData(), TQD_FILE_FIRMWARE), int(TQD_OK));
        version_info info;
        QCOMPARE(TQD2810_Get_Version_Info(id(), &info), int(TQD_OK));
        QCOMPARE(info.firmware_version, 232u);
    }

private:
    int id() const { return m_controller.id(); }

    // Members are destroyed in reverse order, so the controller goes before the folder with the
    // files sent to it.
    QTemporaryDir m_files;
    OpenedController m_controller{0};
};

QTEST_GUILESS_MAIN(TestLibraryOperations)
#include "tst_operations.moc"
