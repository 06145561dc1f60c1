// The dry run against the real thing: the same compiled program dry-run and
// run in the simulator through the library ends at the same positions, with
// the same outputs, after the same simulated time (within one tick).
#include "dryrun.h"

#include "../library/libraryfixture.h"
#include "../simulator/programwriter.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using test::ProgramWriter;

class TestDryRunSimulator : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        QVERIFY(m_controller.start());
    }

    void sameEndAsTheSimulator()
    {
        // Single moves, a line, arcs, a line of three axes, outputs, a sleep;
        // a Cycle runs the middle twice; the final Wait lets every motion end
        // before the program does.
        ProgramWriter p;
        p.row(test::SetSinglePara, {0, 40, 400, 300})
            .row(test::SetLinePara, {30, 300, 300})
            .row(test::SetArcPara, {3, 25, 250, 250})
            .row(test::StartSingleRel, {0, 12.5, 0, 0})
            .row(test::StartSingleAbs, {2, -4, 15, 150})
            .row(test::Wait)
            .row(test::LocalOutputOp, {1, 1})
            .row(test::Start2LineInter, {3, 20, 8})
            .row(test::WaitAxisDone, {1, 1, 0})
            .row(test::Start2ArcCw, {30, 8, 25, 8})
            .row(test::Wait)
            .row(test::Sleep, {130})
            .row(test::Start3LineInter, {15.25, 3, -1})
            .row(test::Wait)
            .row(test::Cycle, {7, 1})
            .row(test::Start2ArcCcw, {15.25, 3, 10, 3}) // full circle
            .row(test::LocalOutputOp, {1, 0})
            .row(test::LocalOutputOp, {3, 1})
            .row(test::Wait);
        const QByteArray program(reinterpret_cast<const char *>(p.bytes().data()), int(p.bytes().size()));

        const DryRunResult dry = DryRun::run(program, DryRunStart{});
        QCOMPARE(int(dry.ending), int(DryRunResult::Ending::EndOfProgram));
        QCOMPARE(dry.settledTime, dry.runTime);
        QVERIFY(dry.runTime > 2.0);

        const int id = m_controller.id();
        const QString path = m_files.filePath(QStringLiteral("compare.elo"));
        QVERIFY(writeFile(path, program));
        QCOMPARE(TQD2810_Download_File(id, path.toLocal8Bit().constData(), TQD_FILE_PROGRAM), int(TQD_OK));
        QCOMPARE(TQD2810_Start_Auto_Run(id, "compare.elo"), int(TQD_OK));
        QVERIFY(waitForStatus(
            id, [](const machine_status &s) { return (s.machine_run_status & TQD_RUN_AUTO) == 0; },
            int(dry.runTime * 1000) + 20000));

        machine_status status;
        QCOMPARE(TQD2810_Get_Machine_Status(id, &status), 1);
        for (int axis = 0; axis < 3; ++axis) {
            QVERIFY(!(status.axis_status[axis] & TQD_AXIS_RUNNING));
            QCOMPARE(dry.finalPositions[std::size_t(axis)], status.real_pos[axis]);
        }

        // The simulator's own measure of the program's run, in its steps.
        int from = m_controller.sim.output().size();
        m_controller.sim.sendLine("clock");
        QVERIFY(m_controller.sim.waitForOutput("last program ran ", 3000, from));
        QVERIFY(m_controller.sim.waitForOutput(" s\n", 3000, from));
        const QRegularExpression ran(QStringLiteral("last program ran ([0-9.]+) s"));
        const auto match = ran.match(QString::fromLatin1(m_controller.sim.output().mid(from)));
        QVERIFY(match.hasMatch());
        const double simulated = match.captured(1).toDouble();
        QVERIFY2(qAbs(simulated - dry.runTime) <= DryRun::TickSeconds,
                 qPrintable(QStringLiteral("simulator %1 s, dry run %2 s").arg(simulated).arg(dry.runTime)));

        // Outputs: OUT1 on then off, OUT3 on; the simulator ends the same way.
        QCOMPARE(dry.outputs.size(), 3);
        from = m_controller.sim.output().size();
        m_controller.sim.sendLine("status");
        QVERIFY(m_controller.sim.waitForOutput("outputs 0=off 1=off 2=off 3=on", 3000, from));
    }

private:
    QTemporaryDir m_files;
    OpenedController m_controller{0};
};

QTEST_GUILESS_MAIN(TestDryRunSimulator)
#include "tst_dryrunsimulator.moc"
