// A compiled program through the library, end to end: download, listed,
// started, running with the axis moving, back in manual mode, deleted.
#include "libraryfixture.h"

#include <QTemporaryDir>
#include <QtTest>

// The slots share one opened controller and one temporary folder, and Qt Test runs them in the
// order they are declared. Each slot that stores a program also deletes it, so the next one finds
// the controller idle and without that program.
class TestLibraryProgram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        QVERIFY(m_controller.start());
    }

    void programRunsToItsEnd()
    {
        const int id = m_controller.id();
        // Set Single Para (X: speed 20, acc 200, dec 200), Start Single Rel
        // (X by 20 at 20), Wait Axis Done (X), Local Output Op (OUT2 on), Exit.
        const QByteArray program = programRecord(0x0103, 0, 0, floatBits(20), floatBits(200), floatBits(200))
                                   + programRecord(0x0201, 1, 0, floatBits(20), floatBits(20), floatBits(200))
                                   + programRecord(0x0209, 2, 1, 0, 0)
                                   + programRecord(0x0401, 3, 2, 1)
                                   + programRecord(0x0307, 4);
        // The download call gets this full path, but the stored program is later listed, started
        // and deleted by its bare file name, so the two must agree.
        const QString path = m_files.filePath(QStringLiteral("square.elo"));
        QVERIFY(writeFile(path, program));
        QCOMPARE(TQD2810_Download_File(id, path.toLocal8Bit().constData(), TQD_FILE_PROGRAM), int(TQD_OK));

        machine_status status;
        QCOMPARE(TQD2810_Get_Machine_Status(id, &status), 1);
        QVERIFY(storedPrograms(status).contains(QStringLiteral("square.elo")));
        // The X move is relative, so the end position is checked against this reading: a start of
        // 0 must end at 20.
        const float start = status.real_pos[0];

        QCOMPARE(TQD2810_Start_Auto_Run(id, "square.elo"), int(TQD_OK));
        // All four conditions must hold in one status snapshot. This places the refused calls
        // below in the middle of the move, which at speed 20 over a distance of 20 lasts at least
        // one second.
        QVERIFY(waitForStatus(id, [start](const machine_status &s) {
            return (s.machine_run_status & TQD_RUN_AUTO) && !(s.machine_run_status & TQD_RUN_MANUAL)
                   && s.real_pos[0] > start && (s.axis_status[0] & TQD_AXIS_RUNNING);
        }));
        // While it runs: no second start, no deleting it, no manual jog.
        QCOMPARE(TQD2810_Start_Auto_Run(id, "square.elo"), int(TQD_ERR_PROGRAM_RUNNING));
        QCOMPARE(TQD2810_Delete_Script_File(id, "square.elo"), int(TQD_ERR_PROGRAM_RUNNING));
        // Y (axis 1) is not used by the program, so this refusal comes from the running program
        // and not from a busy axis.
        QCOMPARE(TQD2810_Jog_Single_Axis(id, 1, 5.0f, 10.0f, 100.0f, 100.0f, 1), int(TQD_ERR_PROGRAM_RUNNING));

        QVERIFY(waitForStatus(id, [](const machine_status &s) {
            // Comparing both masked bits with the manual bit also requires the auto bit to be
            // clear.
            return (s.machine_run_status & (TQD_RUN_AUTO | TQD_RUN_MANUAL)) == TQD_RUN_MANUAL;
        }));
        QCOMPARE(TQD2810_Get_Machine_Status(id, &status), 1);
        QVERIFY(qAbs(status.real_pos[0] - (start + 20.0f)) < 1e-3f);
        QVERIFY(!(status.axis_status[0] & TQD_AXIS_RUNNING));
        // The output length is taken before the command is sent, so that text printed earlier is
        // not mistaken for the answer.
        const int from = m_controller.sim.output().size();
        m_controller.sim.sendLine("status");
        QVERIFY(m_controller.sim.waitForOutput("outputs 0=off 1=off 2=on 3=off", 3000, from));

        QCOMPARE(TQD2810_Delete_Script_File(id, "square.elo"), int(TQD_OK));
        QCOMPARE(TQD2810_Get_Machine_Status(id, &status), 1);
        QVERIFY(!storedPrograms(status).contains(QStringLiteral("square.elo")));
    }

    void stopEndsARunningProgram()
    {
        // Moving 1000 at speed 10 needs at least 100 s, so an early end can only come from the
        // stop call.
        const int id = m_controller.id();
        // Start Single Rel (Y by 1000 at 10) and wait for it: a long run.
        const QByteArray program = programRecord(0x0201, 0, 1, floatBits(1000), floatBits(10), floatBits(100))
                                   + programRecord(0x0209, 1, 0, 1, 0) + programRecord(0x0307, 2);
        const QString path = m_files.filePath(QStringLiteral("long.elo"));
        QVERIFY(writeFile(path, program));
        QCOMPARE(TQD2810_Download_File(id, path.toLocal8Bit().constData(), TQD_FILE_PROGRAM), int(TQD_OK));
        QCOMPARE(TQD2810_Start_Auto_Run(id, "long.elo"), int(TQD_OK));
        // Y must be seen moving first, otherwise the stop could arrive before the program has
        // started the axis.
        QVERIFY(waitForStatus(id, [](const machine_status &s) { return (s.axis_status[1] & TQD_AXIS_RUNNING) != 0; }));
        QCOMPARE(TQD2810_Stop_Auto_Run(id), int(TQD_OK));
        QVERIFY(waitForStatus(id, [](const machine_status &s) {
            return (s.machine_run_status & TQD_RUN_MANUAL) && !(s.machine_run_status & TQD_RUN_AUTO)
                   && !(s.axis_status[1] & TQD_AXIS_RUNNING);
        }));
        // Deleting comes after the wait because a running program refuses it.
        QCOMPARE(TQD2810_Delete_Script_File(id, "long.elo"), int(TQD_OK));
    }

    void startingWhatIsNotStored()
    {
        QCOMPARE(TQD2810_Start_Auto_Run(m_controller.id(), "absent.elo"), int(TQD_ERR_NO_SUCH_PROGRAM));
    }

private:
    QTemporaryDir m_files;
    OpenedController m_controller{0};
};

QTEST_GUILESS_MAIN(TestLibraryProgram)
#include "tst_program.moc"
