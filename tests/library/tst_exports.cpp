// The library's dynamic symbol table defines exactly the 20 operations.
#include "tqd2810api.h"

#include <QProcess>
#include <QtTest>

#include <dlfcn.h>

// Finds the loaded library through the address of one of its functions, has nm list what that file
// defines, and compares the sorted names with a fixed list. An extra export fails the test just as
// a missing one does.
class TestExports : public QObject {
    Q_OBJECT
private slots:
    void definesExactlyTheOperations()
    {
        // The test is linked against the library: ask the loader where it is.
        Dl_info info{};
        QVERIFY(dladdr(reinterpret_cast<void *>(&TQD2810_Open_Device), &info) != 0);
        QVERIFY(info.dli_fname);
        const QString path = QString::fromLocal8Bit(info.dli_fname);
        // The address could also resolve to another object, such as the test executable, and nm
        // would then list the wrong file.
        QVERIFY2(path.contains(QLatin1String("libtqd2810.so")), qPrintable(path));

        QProcess nm;
        nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), path});
        QVERIFY(nm.waitForFinished(10000));
        QCOMPARE(nm.exitCode(), 0);

        QStringList defined;
        for (const QByteArray &line : nm.readAllStandardOutput().split('\n')) {
            // A defined symbol comes as address, type and name; the empty piece after the last
            // newline gives one field and is dropped.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() == 3)
                defined << QString::fromLatin1(fields[2]);
        }
        defined.sort();
        // Lists are compared position by position, so these names must stay in the order sort()
        // gives.
        const QStringList expected{
            "TQD2810_Arc_2Axis",        "TQD2810_Check_Axis_Is_Stop", "TQD2810_Close_Device",
            "TQD2810_Delete_Script_File", "TQD2810_Download_File",    "TQD2810_Get_Device_Para",
            "TQD2810_Get_Machine_Status", "TQD2810_Get_Version_Info", "TQD2810_Home_Single_Axis",
            "TQD2810_Jog_Single_Axis",  "TQD2810_Line_2Axis",         "TQD2810_Line_3Axis",
            "TQD2810_Open_Device",      "TQD2810_Pause_Run",          "TQD2810_Resume_Run",
            "TQD2810_Set_Device_Para",  "TQD2810_Set_Output",         "TQD2810_Start_Auto_Run",
            "TQD2810_Stop_Auto_Run",    "TQD2810_Stop_Single_Axis"};
        QCOMPARE(defined, expected);
    }
};

QTEST_GUILESS_MAIN(TestExports)
#include "tst_exports.moc"
