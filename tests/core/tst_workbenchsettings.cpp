// The remembered settings: what one run writes the next run reads back,
// lists kept newest first and bounded, unusable values and damaged files
// dropped with one line each, and windows brought back onto a screen.
#include "workbenchsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Controller = WorkbenchSettings::Controller;

// Tests WorkbenchSettings mostly through real files in a temporary folder that init renews before
// each test function and data row. Some tests change a settings object and read the result through
// a second object on the same file; others write the file by hand and look at what the constructor
// made of it. Values that cannot be used are expected as a line in problems, with the default in
// their place. The placeOnScreens test needs no file and compares rectangles only.
class TestWorkbenchSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void freshFileHoldsDefaults();
    void withoutOrganisationNothingIsKept();
    void valuesSurviveARestart();
    void controllersNewestFirstAndBounded();
    void recentProgramsNewestFirstAndBounded();
    void unusableValueIsDropped_data();
    void unusableValueIsDropped();
    void damagedFileStartsFromDefaults();
    void placeOnScreens_data();
    void placeOnScreens();

private:
    QString file() const { return dir->filePath(QStringLiteral("workbench.conf")); }
    void writeFile(const QByteArray &content) const
    {
        QFile out(file());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    // Held by pointer so that init can replace it: assigning a new one destroys the old
    // QTemporaryDir, which removes its folder and files.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestWorkbenchSettings::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestWorkbenchSettings::freshFileHoldsDefaults()
{
    WorkbenchSettings settings(file());
    QVERIFY(settings.problems().isEmpty());
    QVERIFY(settings.controllers().isEmpty());
    QCOMPARE(settings.language(), WorkbenchSettings::Language::English);
    // An invalid rectangle is how a missing window geometry reads; callers have to test for it
    // before they use it.
    QVERIFY(!settings.window().geometry.isValid());
    QVERIFY(!settings.window().maximised);
    QVERIFY(settings.window().dockState.isEmpty());
    QVERIFY(settings.recentPrograms().isEmpty());
    QVERIFY(settings.programFolder().isEmpty());
}

void TestWorkbenchSettings::withoutOrganisationNothingIsKept()
{
    // This test sets no organisation name, as a program that names no
    // settings file: nothing is read, written or complained about.
    WorkbenchSettings none;
    QVERIFY(none.fileName().isEmpty());
    // The setter reports success although there is no file to write to. The fresh object at the
    // end reads English again, which shows that the choice lived only in this one.
    QVERIFY(none.setLanguage(WorkbenchSettings::Language::Chinese));
    QVERIFY(none.problems().isEmpty());
    QCOMPARE(WorkbenchSettings().language(), WorkbenchSettings::Language::English);
}

void TestWorkbenchSettings::valuesSurviveARestart()
{
    // The folder name holds a comma, a space and quotes, which the INI form uses itself for lists
    // and quoting, so the path comes back whole only if it is escaped. Neither the folder nor the
    // program is created: remembering a path does not require that it exists.
    const QString program = dir->filePath(QStringLiteral("a, \"b\"/cut.tqd"));
    {
        // The inner block destroys this object before the next one opens the file, as between two
        // runs of the program.
        WorkbenchSettings settings(file());
        QVERIFY(settings.rememberController({QStringLiteral("127.100.200.250"), 8088, true}));
        QVERIFY(settings.setLanguage(WorkbenchSettings::Language::Chinese));
        // The dock state starts with a zero byte, so its length of 6 is given explicitly; without
        // it QByteArray would stop at that zero and the value would be empty.
        QVERIFY(settings.setWindow({QRect(40, 50, 900, 600), true, QByteArray("\0\1dock", 6)}));
        QVERIFY(settings.addRecentProgram(program));
    }
    WorkbenchSettings again(file());
    QVERIFY2(again.problems().isEmpty(), qPrintable(again.problems().join('\n')));
    QCOMPARE(again.controllers(), (QList<Controller>{{QStringLiteral("127.100.200.250"), 8088, true}}));
    QCOMPARE(again.language(), WorkbenchSettings::Language::Chinese);
    QCOMPARE(again.window().geometry, QRect(40, 50, 900, 600));
    QVERIFY(again.window().maximised);
    QCOMPARE(again.window().dockState, QByteArray("\0\1dock", 6));
    QCOMPARE(again.recentPrograms(), QStringList{program});
    // Nothing sets this folder directly: adding the recent program also remembered the folder it
    // lies in.
    QCOMPARE(again.programFolder(), dir->filePath(QStringLiteral("a, \"b\"")));
}

void TestWorkbenchSettings::controllersNewestFirstAndBounded()
{
    WorkbenchSettings settings(file());
    // The list holds ten. After the loop it runs from 12 down to 3, ports 1 and 2 having dropped
    // off the end. Remembering 5 again moves it to the front, and forgetting 12 leaves nine.
    for (int port = 1; port <= 12; ++port)
        settings.rememberController({QStringLiteral("127.0.0.1"), port, false});
    // Connecting a remembered controller again brings it to the front with
    // the new choice for the start; there is still only one of it.
    settings.rememberController({QStringLiteral("127.0.0.1"), 5, true});
    settings.forgetController(QStringLiteral("127.0.0.1"), 12);

    // Read through a new object, so the order checked is the one in the file and not the one in
    // memory.
    QList<int> ports;
    for (const Controller &controller : WorkbenchSettings(file()).controllers())
        ports << controller.port;
    QCOMPARE(ports, (QList<int>{5, 11, 10, 9, 8, 7, 6, 4, 3}));
    QVERIFY(settings.controllers().first().connectAtStart);
}

void TestWorkbenchSettings::recentProgramsNewestFirstAndBounded()
{
    WorkbenchSettings settings(file());
    // As with the controllers, p12 to p3 remain of the twelve. p5 then moves to the front and p12
    // is removed, which leaves nine with p11 in second place.
    for (int i = 1; i <= 12; ++i)
        settings.addRecentProgram(dir->filePath(QStringLiteral("p%1.tqd").arg(i)));
    settings.addRecentProgram(dir->filePath(QStringLiteral("p5.tqd")));
    settings.removeRecentProgram(dir->filePath(QStringLiteral("p12.tqd")));

    const QStringList recent = WorkbenchSettings(file()).recentPrograms();
    QCOMPARE(recent.size(), 9);
    QCOMPARE(recent.first(), dir->filePath(QStringLiteral("p5.tqd")));
    QCOMPARE(recent.at(1), dir->filePath(QStringLiteral("p11.tqd")));
    QVERIFY(!recent.contains(dir->filePath(QStringLiteral("p2.tqd"))));
}

void TestWorkbenchSettings::unusableValueIsDropped_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    // A sound controller list for the rows whose bad value lies elsewhere, so the test can check
    // that one bad value does not cost the others. It has the form QSettings gives an array: a
    // size, then entries numbered from 1.
    const QByteArray good = "[controllers]\nsize=1\n1\\address=127.0.0.1\n1\\port=8088\n";
    QTest::newRow("port zero") << QByteArray("[controllers]\nsize=1\n1\\address=127.0.0.1\n1\\port=0\n")
                               << "controllers/1/port";
    // One above 65535, the largest port number there is.
    QTest::newRow("port too large") << QByteArray("[controllers]\nsize=1\n1\\address=127.0.0.1\n1\\port=65536\n")
                                    << "controllers/1/port";
    QTest::newRow("port not a number") << QByteArray("[controllers]\nsize=1\n1\\address=127.0.0.1\n1\\port=x\n")
                                       << "controllers/1/port";
    QTest::newRow("address too long")
        << QByteArray("[controllers]\nsize=1\n1\\address=127.100.200.2500\n1\\port=8088\n") << "controllers/1/address";
    QTest::newRow("address empty") << QByteArray("[controllers]\nsize=1\n1\\address=\n1\\port=8088\n")
                                   << "controllers/1/address";
    QTest::newRow("language unknown") << QByteArray("[General]\nlanguage=Klingon\n") + good << "language";
    QTest::newRow("geometry not a rectangle") << QByteArray("[window]\ngeometry=wide\n") + good << "window/geometry";
    // QSettings writes a QRect as @Rect(x y width height). This one can be read but has no area,
    // so it is no use as a window.
    QTest::newRow("geometry empty") << QByteArray("[window]\ngeometry=@Rect(0 0 0 0)\n") + good
                                    << "window/geometry";
    // Well formed and with a positive size; only its y of 900000 makes it unusable.
    QTest::newRow("geometry far away") << QByteArray("[window]\ngeometry=@Rect(0 900000 10 10)\n") + good
                                       << "window/geometry";
    QTest::newRow("maximised not a boolean") << QByteArray("[window]\nmaximised=perhaps\n") + good
                                             << "window/maximised";
    // A relative path would name another file whenever the program starts in another folder, so
    // only absolute ones are accepted.
    QTest::newRow("recent program relative") << QByteArray("[programs]\nrecent=cut.tqd\n") + good
                                             << "programs/recent";
    QTest::newRow("folder relative") << QByteArray("[programs]\nfolder=work\n") + good << "programs/folder";
}

void TestWorkbenchSettings::unusableValueIsDropped()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    writeFile(content);
    WorkbenchSettings settings(file());
    // Exactly one line: the sound values in the file must raise no complaint, and the bad one must
    // not be reported twice.
    QCOMPARE(settings.problems().size(), 1);
    QVERIFY2(settings.problems().first().contains(key), qPrintable(settings.problems().first()));
    // What was dropped has its default; what was sound is kept.
    QCOMPARE(settings.language(), WorkbenchSettings::Language::English);
    QVERIFY(!settings.window().geometry.isValid());
    QVERIFY(!settings.window().maximised);
    QVERIFY(settings.recentPrograms().isEmpty());
    QVERIFY(settings.programFolder().isEmpty());
    // In the controllers rows the bad field belongs to the only entry, and one bad field drops the
    // whole entry. In the other rows the appended list must survive; it has no key for connecting
    // at the start, which then reads as false.
    if (!key.startsWith(QLatin1String("controllers")))
        QCOMPARE(settings.controllers(), (QList<Controller>{{QStringLiteral("127.0.0.1"), 8088, false}}));
    else
        QVERIFY(settings.controllers().isEmpty());
}

void TestWorkbenchSettings::damagedFileStartsFromDefaults()
{
    // The language line is sound and stands before the damage, yet English is expected below:
    // nothing is taken from a file that cannot be parsed as a whole.
    const QByteArray damaged("[General]\nlanguage=Chinese\n\x01\x02 half a line\n[window\n");
    writeFile(damaged);
    {
        WorkbenchSettings settings(file());
        QCOMPARE(settings.problems().size(), 1);
        QVERIFY(settings.problems().first().contains(QStringLiteral(".damaged")));
        QCOMPARE(settings.language(), WorkbenchSettings::Language::English);
        // Saving must still work after the damage was found, and it must leave the copy alone,
        // which is compared byte for byte below.
        QVERIFY(settings.rememberController({QStringLiteral("127.0.0.1"), 8088, false}));
    }
    QFile kept(file() + QStringLiteral(".damaged"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), damaged);
    // The next change wrote a sound file in place of the damaged one.
    WorkbenchSettings again(file());
    QVERIFY(again.problems().isEmpty());
    QCOMPARE(again.controllers().size(), 1);
}

void TestWorkbenchSettings::placeOnScreens_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("placed");
    // Primary 1366 x 768 at the origin; a second screen to its right.
    QTest::newRow("on the primary") << QRect(100, 100, 800, 600) << QRect(100, 100, 800, 600);
    QTest::newRow("on the second screen") << QRect(1500, 100, 800, 600) << QRect(1500, 100, 800, 600);
    // The window covers x 1000 to 1799, 366 columns on the primary and 434 on the second screen.
    // It need not fit on one screen to stay where it is.
    QTest::newRow("across both") << QRect(1000, 100, 800, 600) << QRect(1000, 100, 800, 600);
    // Nothing shows, so the window is centred on the primary at its own size: (1366 - 800) / 2 is
    // 283 and (768 - 600) / 2 is 84.
    QTest::newRow("where a screen was") << QRect(-2000, 100, 800, 600) << QRect(283, 84, 800, 600);
    // The second screen ends at y 1079, so only 10 rows of the window show there, too few to count
    // as visible although 734 columns overlap.
    QTest::newRow("a sliver showing") << QRect(1300, 1070, 800, 600) << QRect(283, 84, 800, 600);
    // The size is first cut to that of the primary, 1366 x 768, after which centring gives the
    // origin.
    QTest::newRow("below every screen, too large") << QRect(0, 5000, 3000, 2000) << QRect(0, 0, 1366, 768);
}

void TestWorkbenchSettings::placeOnScreens()
{
    QFETCH(QRect, window);
    QFETCH(QRect, placed);
    const QRect primary(0, 0, 1366, 768);
    const QList<QRect> screens{primary, QRect(1366, 0, 1920, 1080)};
    QCOMPARE(WorkbenchSettings::placeOnScreens(window, screens, primary), placed);
}

QTEST_GUILESS_MAIN(TestWorkbenchSettings)
#include "tst_workbenchsettings.moc"
