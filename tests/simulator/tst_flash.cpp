// The controller's flash: what survives a restart, what the program store
// refuses, and which firmware images are accepted.
#include "controllercore.h"
#include "firmwareimage.h"
#include "flashstore.h"
#include "programwriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

using namespace sim;

namespace {

// Builds a program of count Sleep rows, row i carrying i as its value. Equal counts give equal
// bytes and different counts give different programs, so a test can check stored contents by
// calling rows() again with the same count.
std::vector<uint8_t> rows(int count)
{
    test::ProgramWriter w;
    for (int i = 0; i < count; ++i)
        w.row(test::Sleep, {double(i)});
    return w.bytes();
}

// Latin-1 turns each byte into exactly one character and the length is passed explicitly, so names
// with bytes above 0x7f reach the comparison unaltered.
QStringList names(const std::vector<std::string> &list)
{
    QStringList out;
    for (const std::string &n : list)
        out << QString::fromLatin1(n.data(), int(n.size()));
    return out;
}

using Damage = std::function<void(const QString &dir)>;

// Creates the file or replaces its whole content. The QFile destructor closes it, so the bytes are
// on disk when the helper returns.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed check here marks the test as failed but returns only from this helper. The caller
    // carries on unless it asks QTest::currentTestFailed().
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(bytes);
}

// Every entry below dir by relative path: a file's bytes, "<dir>" for a directory.
QMap<QString, QByteArray> contents(const QString &dir)
{
    QMap<QString, QByteArray> out;
    // Hidden and System widen the listing to dot files and special files, so an unexpected
    // leftover cannot slip past a comparison of two snapshots.
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // Both isDir() and open() follow links, so a link to a file appears under its own path
        // with the bytes of its target. Tests that rename links rely on this when they compare
        // contents.
        out.insert(QDir(dir).relativeFilePath(path),
                   it.fileInfo().isDir() ? QByteArray("<dir>") : (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>")));
    }
    return out;
}

// Lists the used name slots of the status block in slot order. Empty slots are skipped, and
// strnlen bounds the read because a name may fill its slot without a terminator.
QStringList statusNames(const machine_status &s)
{
    QStringList out;
    for (const auto &entry : s.file_name)
        if (entry[0])
            out << QString::fromLatin1(entry, int(strnlen(entry, sizeof entry)));
    return out;
}

// A controller whose flash lives in a fresh state directory inside a
// temporary folder, so tests can see anything written beside it.
struct Fixture {
    // The order of these members matters: each initializer uses the member before it. Destruction
    // runs backwards, so the core goes first, then the store, and the temporary folder is removed
    // last.
    QTemporaryDir root;
    QString stateDir = root.path() + "/state";
    // The core shares ownership of this store. Tests use the pointer to look at warnings and
    // stored data directly, without going through the core.
    std::shared_ptr<FlashStore> store = std::make_shared<FlashStore>(stateDir.toStdString());
    std::unique_ptr<ControllerCore> core = std::make_unique<ControllerCore>(store);

    // Simulates a power cycle: both objects are built anew, so what the tests see afterwards can
    // only come from the files in stateDir.
    void restart()
    {
        // The core holds a reference to the store, so it has to go first; otherwise the old store
        // would outlive the assignment below. The new store is constructed, and reads the
        // directory, before that assignment releases the old one.
        core.reset();
        store = std::make_shared<FlashStore>(stateDir.toStdString());
        core = std::make_unique<ControllerCore>(store);
    }
};

} // namespace

// Lets QVariant carry these types, which the test data columns and QFETCH need. The macro
// specializes a Qt template and so has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(std::vector<uint8_t>)
Q_DECLARE_METATYPE(Damage)

class TestFlash : public QObject {
    Q_OBJECT
private slots:
    // A first start on an empty directory yields the factory values and no warning: files that
    // were never written do not count as damage. Other tests reuse these values, such as port 8088
    // and version 100, to recognise a fallback.
    void factoryState()
    {
        Fixture f;
        const device_para p = f.core->para();
        QCOMPARE(p.id, 1u);
        // The address field may be filled completely without a terminator, so its length is
        // bounded by the field size.
        QCOMPARE(QByteArray(p.ip, int(strnlen(p.ip, sizeof p.ip))), QByteArray("127.0.0.1"));
        QCOMPARE(p.port, 8088);
        QCOMPARE(p.soft_limit_min[2], -1000);
        QCOMPARE(p.soft_limit_max[0], 1000);
        QCOMPARE(p.home_time[1], 60);
        QCOMPARE(f.core->firmwareVersion(), 100u);
        QVERIFY(f.core->serialNumber() != 0);
        QVERIFY(f.core->programNames().empty());
        QVERIFY(f.store->warnings().empty());
    }

    // Changes parameters, programs and firmware in one session, then checks that a new store and
    // core read all of it back, in the same order and without warnings.
    void everythingSurvivesARestart()
    {
        Fixture f;
        device_para p = f.core->para();
        std::memcpy(p.ip, "127.100.200.250", 15); // fills the field, no terminator
        p.port = 9001;
        p.soft_limit_max[1] = 500;
        p.home_time[2] = 7;
        QCOMPARE(f.core->setPara(p), int(TQD_OK));
        // Names go in as second, first, gone. Storing "second" again keeps its position and
        // deleting "gone" closes the list, so the expected order is second, first: the order of
        // storing, not the alphabet.
        QCOMPARE(f.core->storeProgram("second", rows(2)), int(TQD_OK));
        QCOMPARE(f.core->storeProgram("first", rows(1)), int(TQD_OK));
        QCOMPARE(f.core->storeProgram("gone", rows(1)), int(TQD_OK));
        QCOMPARE(f.core->storeProgram("second", rows(3)), int(TQD_OK)); // replaced in place
        QCOMPARE(f.core->deleteProgram("gone"), int(TQD_OK));
        QCOMPARE(f.core->updateFirmware(makeFirmwareImage(205, {1, 2, 3})), int(TQD_OK));
        // The serial number has no fixed expected value, so it is noted before the restart. A
        // number made up afresh at each start would fail the comparison below.
        const uint32_t serial = f.core->serialNumber();

        f.restart();
        const device_para back = f.store->para();
        // Compares the raw structure, so the round trip has to be exact to the byte, including the
        // address that has no terminator.
        QVERIFY(std::memcmp(&p, &back, sizeof p) == 0);
        QCOMPARE(f.core->para().port, 9001);
        QCOMPARE(names(f.core->programNames()), QStringList({"second", "first"}));
        QCOMPARE(statusNames(f.core->status()), QStringList({"second", "first"}));
        QCOMPARE(f.store->program("second"), rows(3));
        QCOMPARE(f.core->firmwareVersion(), 205u);
        QCOMPARE(f.core->serialNumber(), serial);
        QVERIFY(f.store->warnings().empty());
    }

    void leftoversOfInterruptedWritesAreCleanedUp()
    {
        Fixture f;
        // A regular program makes sure a valid index exists. After the restart "kept" comes from
        // that index, and the orphan is appended behind it.
        QCOMPARE(f.core->storeProgram("kept", rows(1)), int(TQD_OK));
        // A program file the index never listed (a store cut short before the
        // index was renamed) and the store's own half-written temporary files.
        const QString orphan = QString::fromStdString(programFileName("orphan"));
        const QString programTemp = QString::fromStdString(programFileName("kept")) + ".tmp";
        // Each file gets 20 zero bytes, which is one complete program row. The temporary files
        // therefore cannot be rejected for their size; it is their names that must get them
        // removed.
        for (const QString &name : {orphan, QString("para.bin.tmp"), QString("programs.idx.tmp"), programTemp}) {
            QFile file(f.stateDir + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(20, '\0'));
        }
        f.restart();
        // The orphan is a whole program: kept and listed, with a warning.
        QCOMPARE(names(f.core->programNames()), QStringList({"kept", "orphan"}));
        QVERIFY(QFile::exists(f.stateDir + "/" + orphan));
        // One warning in total: the orphan is reported, while the removal of the three temporary
        // files passes silently.
        QCOMPARE(f.store->warnings().size(), std::size_t(1));
        QVERIFY(QString::fromStdString(f.store->warnings()[0]).contains("\"orphan\" was not in the program index"));
        for (const QString &temp : {QString("para.bin.tmp"), QString("programs.idx.tmp"), programTemp})
            QVERIFY2(!QFile::exists(f.stateDir + "/" + temp), qPrintable(temp));
        // The factory port shows that para.bin.tmp was not taken for a parameter file.
        QCOMPARE(f.core->para().port, 8088);
        QCOMPARE(f.store->program("kept"), rows(1));
    }

    // Start-up on a state directory that was damaged in one way or another
    // (three programs, parameters and identity): every readable program
    // is listed, nothing is deleted, and each problem is reported.
    void startUpNeverDeletesWhatItCannotRead_data()
    {
        // Each row damages the same starting state: alpha, beta and gamma stored with 5, 4 and 5
        // rows, port 9001 and firmware 777. A port of 8088 or a firmware of 100 in a row therefore
        // means that the factory value took over.
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("warnings"); // a text each warning holds, in order
        QTest::addColumn<QString>("setAside");     // the program whose file is renamed out of the way
        QTest::addColumn<uint>("firmware");
        QTest::addColumn<int>("port");

        const QStringList all{"alpha", "beta", "gamma"};
        // The damage runs later, after this data function has returned, so the closure has to own
        // a copy of the text; a captured reference would dangle.
        const auto indexText = [](const QByteArray &text) {
            return Damage([text](const QString &dir) { writeFile(dir + "/programs.idx", text); });
        };
        // The subdirectory makes the replacement non-empty, so a plain directory removal would
        // fail on it, and the later snapshot can tell whether the content was kept.
        const auto replaceByDirectory = [](const QString &file) {
            return Damage([file](const QString &dir) {
                QVERIFY(QFile::remove(dir + "/" + file));
                QVERIFY(QDir(dir).mkpath(file + "/inside"));
            });
        };
        const QString beta = QString::fromStdString(programFileName("beta"));

        QTest::newRow("nothing wrong") << Damage([](const QString &) {}) << all << QStringList() << QString()
                                       << 777u << 9001;
        // Without an index the programs are found through their own files. That costs one warning
        // for the index, not one for each program.
        QTest::newRow("index missing") << Damage([](const QString &dir) { QVERIFY(QFile::remove(dir + "/programs.idx")); })
                                       << all << QStringList{"programs.idx missing"} << QString() << 777u << 9001;
        QTest::newRow("index a directory") << replaceByDirectory("programs.idx") << all
                                           << QStringList{"programs.idx unreadable (it is a directory)"} << QString()
                                           << 777u << 9001;
        // A damaged index counts as unusable as a whole: the programs are still found by their
        // files, and the index file keeps its bytes.
        QTest::newRow("index garbage") << indexText("\x01\x02zz\n\xff\n") << all
                                       << QStringList{"programs.idx damaged"} << QString() << 777u << 9001;
        // Cut after "b" of "beta": no program "b", and nothing lost.
        QTest::newRow("index cut mid-line") << indexText("616c706861\n6265") << all
                                            << QStringList{"programs.idx damaged"} << QString() << 777u << 9001;
        // The lines name alpha, gamma and beta in hexadecimal. Upper-case digits are accepted
        // without a warning, and the list follows the order of the lines rather than the alphabet.
        QTest::newRow("index in upper case") << indexText("616C706861\n67616D6D61\n62657461\n")
                                             << QStringList{"alpha", "gamma", "beta"} << QStringList() << QString()
                                             << 777u << 9001;
        // An empty index is a valid one that lists nothing. Unlike the missing index above, it
        // makes each of the three programs an unlisted one with a warning of its own.
        QTest::newRow("index empty") << indexText("") << all
                                     << QStringList{"\"alpha\" was not in the program index", "\"beta\" was not",
                                                    "\"gamma\" was not"}
                                     << QString() << 777u << 9001;
        // The entry is dropped from the list and reported. The file is already gone when the first
        // snapshot is taken, so the comparison of contents does not look for it.
        QTest::newRow("index lists a missing file")
            << Damage([](const QString &dir) {
                   QVERIFY(QFile::remove(dir + "/" + QString::fromStdString(programFileName("alpha"))));
               })
            << QStringList{"beta", "gamma"} << QStringList{"\"alpha\" is listed but its file is missing"} << QString()
            << 777u << 9001;
        // Seven bytes are not a whole number of 20-byte rows. The file moves to a name ending in
        // .unreadable, which frees the original name for a new program.
        QTest::newRow("program truncated")
            << Damage([beta](const QString &dir) { writeFile(dir + "/" + beta, QByteArray(7, 'x')); })
            << QStringList{"alpha", "gamma"} << QStringList{"\"beta\" unreadable (damaged), set aside as " + beta + ".unreadable"}
            << QString("beta") << 777u << 9001;
        // The directory is renamed as a whole, so the entry inside it has to turn up below the new
        // name too.
        QTest::newRow("program a directory") << replaceByDirectory(beta) << QStringList{"alpha", "gamma"}
                                             << QStringList{"\"beta\" unreadable (not a regular file), set aside"}
                                             << QString("beta") << 777u << 9001;
        // The content is one complete row, so only the name stands against this file. It is
        // reported but keeps its place, hence the empty setAside column.
        QTest::newRow("program with a refused name")
            << Damage([](const QString &dir) { writeFile(dir + "/prog-410a.elo", QByteArray(20, '\0')); })
            << all << QStringList{"prog-410a.elo holds a name the controller refuses, left as it is"} << QString()
            << 777u << 9001;
        // Near misses of the store's own patterns: a further suffix, upper-case digits or
        // extension, an unknown temporary name, and a directory where a temporary file would be.
        // None may be removed, renamed or even mentioned.
        QTest::newRow("the operator's files")
            << Damage([](const QString &dir) {
                   for (const char *name : {"prog-notes.txt", "notes.tmp", "x.tmp.bak", "prog-6162.elo.bak",
                                            "prog-6162.ELO", "prog-6D.elo", "lock.tmp", "para.bin.tmp.old"})
                       writeFile(dir + "/" + name, "mine");
                   QVERIFY(QDir(dir).mkpath("identity.bin.tmp"));
               })
            << all << QStringList() << QString() << 777u << 9001;
        // Only the parameters fall back, so the port is 8088 while firmware 777 and the three
        // programs stay. The damaged file is left for inspection.
        QTest::newRow("parameters damaged")
            << Damage([](const QString &dir) { writeFile(dir + "/para.bin", "TQPA-short"); }) << all
            << QStringList{"para.bin unreadable (damaged), left as it is; factory parameters in use"} << QString()
            << 777u << 8088;
        QTest::newRow("parameters a directory") << replaceByDirectory("para.bin") << all
                                                << QStringList{"para.bin unreadable (it is a directory)"} << QString()
                                                << 777u << 8088;
        // The reverse case: the firmware version falls back to 100 while the port keeps its stored
        // 9001.
        QTest::newRow("identity damaged")
            << Damage([](const QString &dir) { writeFile(dir + "/identity.bin", "TQID"); }) << all
            << QStringList{"identity.bin unreadable (damaged), left as it is; factory firmware version"} << QString()
            << 100u << 9001;
        QTest::newRow("identity a directory") << replaceByDirectory("identity.bin") << all
                                              << QStringList{"identity.bin unreadable (it is a directory)"}
                                              << QString() << 100u << 9001;
        // Links planted in place of the store's files, pointing at copies
        // of what they replace: never read.
        const auto replaceByLink = [](const QString &file) {
            return Damage([file](const QString &dir) {
                // The original moves to the fixture's root, beside the state directory. What the
                // link leads to is therefore valid, so a refusal can only be due to the link, and
                // the snapshots of the state directory do not include the moved file.
                const QString outside = dir + "/../outside-" + file;
                QVERIFY(QFile::rename(dir + "/" + file, outside));
                QVERIFY(QFile::link(outside, dir + "/" + file));
            });
        };
        // Setting aside renames the link itself. Its absolute target still resolves, so contents()
        // finds the same bytes under the new name.
        QTest::newRow("program a link") << replaceByLink(beta) << QStringList{"alpha", "gamma"}
                                        << QStringList{"\"beta\" unreadable (a link), set aside"} << QString("beta")
                                        << 777u << 9001;
        QTest::newRow("index a link") << replaceByLink("programs.idx") << all
                                      << QStringList{"programs.idx unreadable (it is a link)"} << QString() << 777u
                                      << 9001;
        QTest::newRow("parameters a link") << replaceByLink("para.bin") << all
                                           << QStringList{"para.bin unreadable (it is a link)"} << QString() << 777u
                                           << 8088;
    }
    void startUpNeverDeletesWhatItCannotRead()
    {
        QFETCH(Damage, damage);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, warnings);
        QFETCH(QString, setAside);
        QFETCH(uint, firmware);
        QFETCH(int, port);

        // Builds the common starting state. The row count is the length of the name, which lets
        // the check after the restart derive the expected program from the name alone.
        Fixture f;
        for (const char *name : {"alpha", "beta", "gamma"})
            QCOMPARE(f.core->storeProgram(name, rows(int(std::strlen(name)))), int(TQD_OK));
        device_para p = f.core->para();
        p.port = 9001;
        QCOMPARE(f.core->setPara(p), int(TQD_OK));
        QCOMPARE(f.core->updateFirmware(makeFirmwareImage(777, {})), int(TQD_OK));
        // Both owners let go before the damage is done, so no live store works on the directory
        // meanwhile. Resetting the store pointer alone would leave it alive through the core.
        f.core.reset();
        f.store.reset();

        damage(f.stateDir);
        // A failed check inside the closure leaves only the closure. Without this test the run
        // would go on with a directory that was not damaged as the row describes.
        if (QTest::currentTestFailed())
            return;
        // Taken after the damage, so the comparison at the end shows only what the start-up itself
        // changed.
        const QMap<QString, QByteArray> before = contents(f.stateDir);
        f.restart();

        QCOMPARE(names(f.core->programNames()), listed);
        for (const QString &name : listed)
            QCOMPARE(f.store->program(name.toStdString()), rows(name.size()));
        QCOMPARE(f.core->firmwareVersion(), firmware);
        QCOMPARE(f.core->para().port, port);
        // Damaged files lead to warnings; failure() is kept for a state directory that cannot be
        // used at all.
        QVERIFY(f.store->failure().empty());
        QStringList printed;
        for (const std::string &w : f.store->warnings())
            printed << QString::fromStdString(w);
        // Comparing the counts first catches surplus warnings and keeps the index in the loop
        // below within range.
        QCOMPARE(printed.size(), warnings.size());
        for (int i = 0; i < warnings.size(); ++i)
            QVERIFY2(printed[i].contains(warnings[i]), qPrintable(printed[i]));

        // Nothing deleted or changed; a set-aside file only changed its name.
        const QMap<QString, QByteArray> after = contents(f.stateDir);
        // Walks only the entries that existed before, so the start-up may add files, but each old
        // one must still be there with the same bytes.
        for (auto it = before.begin(); it != before.end(); ++it) {
            QString now = it.key();
            // A prefix match also covers what lies below a directory of that name: the path of its
            // inner entry changes together with the directory's. The old path must be gone and the
            // new one present.
            if (!setAside.isEmpty() && now.startsWith(QString::fromStdString(programFileName(setAside.toStdString())))) {
                QVERIFY2(!after.contains(now), qPrintable(now));
                now.replace(QString::fromStdString(programFileName(setAside.toStdString())),
                            QString::fromStdString(programFileName(setAside.toStdString())) + ".unreadable");
            }
            QVERIFY2(after.contains(now), qPrintable(now));
            QVERIFY2(after.value(now) == it.value(), qPrintable(now));
        }
    }

    // A link planted under the name of a temporary file: the write that
    // comes next makes a file of its own and the link's target stays as it
    // was; at start-up such a link is removed, its target left alone.
    void plantedLinksAreNotWrittenThrough()
    {
        Fixture f;
        const QString victim = f.root.path() + "/victim";
        // Both this file and the links to it are in place before the first write, while the store
        // is already open.
        writeFile(victim, "precious");
        const QString programTemp = QString::fromStdString(programFileName("p")) + ".tmp";
        for (const QString &temp : {programTemp, QString("programs.idx.tmp"), QString("para.bin.tmp")})
            QVERIFY(QFile::link(victim, f.stateDir + "/" + temp));

        // Storing a program updates the program file and the index, and setPara() below writes the
        // parameters, so all three planted names come into play.
        QCOMPARE(f.core->storeProgram("p", rows(3)), int(TQD_OK));
        device_para p = f.core->para();
        p.port = 9001;
        QCOMPARE(f.core->setPara(p), int(TQD_OK));
        QCOMPARE(contents(f.root.path()).value("victim"), QByteArray("precious"));
        for (const QString &temp : {programTemp, QString("programs.idx.tmp"), QString("para.bin.tmp")})
            QVERIFY2(!QFileInfo(f.stateDir + "/" + temp).isSymLink(), qPrintable(temp));
        // Had the store renamed the planted link into place, the program's final name would now be
        // a link to the victim.
        QVERIFY(!QFileInfo(f.stateDir + "/" + QString::fromStdString(programFileName("p"))).isSymLink());

        // The second half covers start-up: a link planted between writes has to be cleared away by
        // the next store.
        QVERIFY(QFile::link(victim, f.stateDir + "/" + programTemp));
        f.restart();
        const QFileInfo left(f.stateDir + "/" + programTemp);
        // exists() follows links and is false for a dangling one, so isSymLink() is needed to
        // prove that the link itself is gone.
        QVERIFY(!left.exists() && !left.isSymLink());
        QCOMPARE(contents(f.root.path()).value("victim"), QByteArray("precious"));
        QCOMPARE(names(f.core->programNames()), QStringList{"p"});
        QCOMPARE(f.store->program("p"), rows(3));
        QCOMPARE(f.core->para().port, 9001);
        QVERIFY(f.store->warnings().empty());
    }

    // The store writes into the directory it opened, whatever comes to
    // stand at its path later.
    void writesStayInTheDirectoryOpened()
    {
        Fixture f;
        QCOMPARE(f.core->storeProgram("first", rows(1)), int(TQD_OK));
        const QString moved = f.root.path() + "/moved";
        // The open store's directory moves away and an empty one takes its path. A store that
        // built full paths for each write would now work in the new directory.
        QVERIFY(QDir().rename(f.stateDir, moved));
        QVERIFY(QDir().mkpath(f.stateDir));
        QCOMPARE(f.core->storeProgram("second", rows(2)), int(TQD_OK));
        QCOMPARE(f.core->deleteProgram("first"), int(TQD_OK));
        // The decoy must stay empty after a store and a delete. The inner parentheses keep the
        // comma of the template arguments from splitting the macro's arguments.
        QCOMPARE(contents(f.stateDir), (QMap<QString, QByteArray>{}));
        QVERIFY(QFile::exists(moved + "/" + QString::fromStdString(programFileName("second"))));
        QVERIFY(!QFile::exists(moved + "/" + QString::fromStdString(programFileName("first"))));
    }

    void restartAfterSetAsideKeepsBoth()
    {
        // A program stored again under the name of a set-aside one does not
        // touch the set-aside file, nor does a second set-aside of that name.
        Fixture f;
        QCOMPARE(f.core->storeProgram("beta", rows(2)), int(TQD_OK));
        const QString file = f.stateDir + "/" + QString::fromStdString(programFileName("beta"));
        // These 12 bytes, and the 13 of "second damage" below, are no multiple of the 20-byte row,
        // so both files count as damaged.
        writeFile(file, "first damage");
        f.restart();
        QVERIFY(f.core->programNames().empty());
        QCOMPARE(f.core->storeProgram("beta", rows(3)), int(TQD_OK));
        writeFile(file, "second damage");
        f.restart();
        QVERIFY(f.core->programNames().empty());
        QCOMPARE(contents(f.stateDir).value(QFileInfo(file).fileName() + ".unreadable"), QByteArray("first damage"));
        // The plain suffix is taken by the first file, so the second one gets a number, starting
        // at 2.
        QCOMPARE(contents(f.stateDir).value(QFileInfo(file).fileName() + ".unreadable-2"), QByteArray("second damage"));
    }

    void parametersTheControllerWouldRefuseAreReported()
    {
        Fixture f;
        device_para p = f.core->para();
        p.soft_limit_min[1] = 10;
        p.soft_limit_max[1] = -10;
        p.home_time[2] = -1;
        // The core refuses crossed limits, so the set is written through the store directly to get
        // it onto the flash.
        QCOMPARE(f.store->setPara(p), int(TQD_OK)); // the store itself takes any set
        f.restart();
        QCOMPARE(f.store->warnings().size(), std::size_t(2));
        QVERIFY(QString::fromStdString(f.store->warnings()[0]).contains("axis Y has its soft limit minimum 10 above its maximum -10"));
        QVERIFY(QString::fromStdString(f.store->warnings()[1]).contains("axis Z has a negative home time -1"));
        // The values are reported but still used as stored, not replaced by the factory set. Axis
        // index 1 is Y in the warning and index 2 is Z.
        QCOMPARE(f.core->para().soft_limit_min[1], 10);
    }

    // The store is built without the fixture, which expects a usable directory. The constructor
    // reports the trouble through failure(), and the file in the way keeps its content.
    void stateDirectoryThatIsAFileFails()
    {
        QTemporaryDir root;
        writeFile(root.path() + "/state", "not a directory");
        FlashStore store((root.path() + "/state").toStdString());
        QVERIFY(QString::fromStdString(store.failure()).contains("is not a directory"));
        QCOMPARE(contents(root.path()).value("state"), QByteArray("not a directory"));
    }

    void badNamesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("empty") << QByteArray();
        // One byte over the limit: a name of 29 bytes is accepted in
        // storedFilesAreNamedFromTheEncodedName.
        QTest::newRow("30 bytes") << QByteArray(30, 'a');
        QTest::newRow("slash") << QByteArray("../evil");
        QTest::newRow("inner slash") << QByteArray("a/b");
        QTest::newRow("backslash") << QByteArray("a\\b");
        QTest::newRow("dot dot") << QByteArray("..");
        QTest::newRow("dot dot inside") << QByteArray("x..y");
        // The length is given because a construction from the literal alone would end at the NUL
        // and test the valid name "ab".
        QTest::newRow("NUL") << QByteArray("ab\0cd", 5);
        // Printed as it is, such a name would break the line it appears in and pose as a line of
        // its own.
        QTest::newRow("newline") << QByteArray("a\nlistening on 127.0.0.1:1");
        QTest::newRow("carriage return") << QByteArray("a\rb");
        QTest::newRow("escape") << QByteArray("a\x1b[2Jb");
        QTest::newRow("DEL") << QByteArray("a\x7f");
    }
    void badNamesAreRefused()
    {
        QFETCH(QByteArray, name);
        Fixture f;
        // Passing the size carries an embedded NUL through to the core. All three operations must
        // then answer with the name error, not with "no such program".
        const std::string n(name.constData(), std::size_t(name.size()));
        QCOMPARE(f.core->storeProgram(n, rows(1)), int(TQD_ERR_BAD_NAME));
        QCOMPARE(f.core->deleteProgram(n), int(TQD_ERR_BAD_NAME));
        QCOMPARE(f.core->startProgram(n), int(TQD_ERR_BAD_NAME));
        QVERIFY(f.core->programNames().empty());
        // Nothing appeared beside the state directory.
        QCOMPARE(QDir(f.root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"state"}));
    }

    void storedFilesAreNamedFromTheEncodedName()
    {
        Fixture f;
        // Unusual but valid names: the longest length, spaces, a leading dash, a wildcard, percent
        // signs, a byte outside ASCII, and one that resembles the store's own file names.
        const std::string odd[] = {std::string(29, 'z'), "a b.elo", "-rf *", "%2e%2e", "caf\xe9", "prog-00"};
        for (const std::string &n : odd)
            QCOMPARE(f.core->storeProgram(n, rows(1)), int(TQD_OK));
        const QStringList files = QDir(f.stateDir).entryList(QStringList("prog-*"), QDir::Files);
        // Six files for six names: no two of them fall together on one file name.
        QCOMPARE(files.size(), 6);
        for (const QString &file : files)
            QVERIFY2(QRegularExpression("^prog-[0-9a-f]+\\.elo$").match(file).hasMatch(), qPrintable(file));
        f.restart();
        QCOMPARE(f.core->programNames().size(), std::size_t(6));
        // Index 4 is the fifth name stored, so the order and the non-ASCII byte both survive the
        // restart.
        QCOMPARE(f.core->programNames()[4], std::string("caf\xe9"));
    }

    void storageHoldsTwentyPrograms()
    {
        Fixture f;
        // Fills the slots with p0 to p19. The next new name is refused, while storing p7 again
        // succeeds and leaves it at index 7.
        for (int i = 0; i < TQD_MAX_PROGRAMS; ++i)
            QCOMPARE(f.core->storeProgram("p" + std::to_string(i), rows(1)), int(TQD_OK));
        QCOMPARE(f.core->storeProgram("one more", rows(1)), int(TQD_ERR_STORAGE_FULL));
        QCOMPARE(f.core->storeProgram("p7", rows(4)), int(TQD_OK)); // replacing needs no room
        QCOMPARE(f.core->programNames()[7], std::string("p7"));
        QCOMPARE(f.store->program("p7"), rows(4));
        QCOMPARE(f.core->deleteProgram("p0"), int(TQD_OK));
        QCOMPARE(f.core->storeProgram("one more", rows(1)), int(TQD_OK));
        // Deleting p0 moves the others up by one, so p1 is in slot 0, p19 in slot 18, and the new
        // program takes slot 19.
        const machine_status s = f.core->status();
        QCOMPARE(QByteArray(s.file_name[0]), QByteArray("p1"));
        QCOMPARE(QByteArray(s.file_name[19]), QByteArray("one more"));
    }

    void programSizesAreChecked_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("expected");
        // A program is a whole number of 20-byte rows, and zero rows are allowed. 19 is one byte
        // short of a row and 41 is one byte past two rows.
        QTest::newRow("no rows") << 0 << int(TQD_OK);
        QTest::newRow("one byte short") << 19 << int(TQD_ERR_BAD_PROGRAM);
        QTest::newRow("one byte over") << 41 << int(TQD_ERR_BAD_PROGRAM);
        QTest::newRow("largest") << int(TQD_MAX_PROGRAM_BYTES) << int(TQD_OK);
        // Adds a whole row, so the row check has nothing to object to and only the upper limit can
        // refuse it.
        QTest::newRow("one row too many") << int(TQD_MAX_PROGRAM_BYTES) + 20 << int(TQD_ERR_FILE_TOO_LARGE);
    }
    void programSizesAreChecked()
    {
        QFETCH(int, size);
        QFETCH(int, expected);
        Fixture f;
        QCOMPARE(f.core->storeProgram("prog", std::vector<uint8_t>(std::size_t(size), 0)), expected);
        // A refused program must not leave an entry behind in the list.
        QCOMPARE(f.core->programNames().size(), std::size_t(expected == TQD_OK ? 1 : 0));
    }

    void deletingAnUnknownProgram()
    {
        Fixture f;
        QCOMPARE(f.core->deleteProgram("nothing"), int(TQD_ERR_NO_SUCH_PROGRAM));
    }

    void parameterSetsWithCrossedSoftLimitsAreRefused()
    {
        Fixture f;
        device_para p = f.core->para();
        p.soft_limit_min[1] = 10;
        p.soft_limit_max[1] = -10;
        QCOMPARE(f.core->setPara(p), int(TQD_ERR_BAD_ARGUMENT));
        // The refusal is complete: the earlier limits stay in force, here the factory minimum.
        QCOMPARE(f.core->para().soft_limit_min[1], -1000);
    }

    void crcIsTheCommonCrc32()
    {
        const char check[] = "123456789";
        // The length of 9 leaves out the literal's terminator. The expected number is the
        // well-known check value of CRC-32 for these nine digits.
        QCOMPARE(crc32(reinterpret_cast<const uint8_t *>(check), 9), 0xCBF43926u);
    }

    void firmwareImages_data()
    {
        const std::vector<uint8_t> payload{'f', 'i', 'r', 'm', 'w', 'a', 'r', 'e'};
        const std::vector<uint8_t> valid = makeFirmwareImage(321, payload);
        // Returns a copy of the valid image with one byte replaced. The offsets used below show
        // the layout: version from byte 4, payload length from 8, checksum from 12, payload from
        // 16.
        auto changed = [&](int offset, uint8_t value) {
            std::vector<uint8_t> image = valid;
            image[std::size_t(offset)] = value;
            return image;
        };
        std::vector<uint8_t> extra = valid;
        extra.push_back(0);
        // The payload alone already has the size of the limit, so the 16-byte header takes the
        // image past it.
        std::vector<uint8_t> oversize = makeFirmwareImage(400, std::vector<uint8_t>(TQD_MAX_FIRMWARE_BYTES, 7));

        QTest::addColumn<std::vector<uint8_t>>("image");
        QTest::addColumn<int>("expected");
        QTest::newRow("valid") << valid << int(TQD_OK);
        QTest::newRow("empty payload") << makeFirmwareImage(322, {}) << int(TQD_OK);
        QTest::newRow("nothing") << std::vector<uint8_t>() << int(TQD_ERR_BAD_FIRMWARE);
        // One byte less than the 16-byte header, so not even the header fields are complete.
        QTest::newRow("header only part") << std::vector<uint8_t>(valid.begin(), valid.begin() + 15)
                                          << int(TQD_ERR_BAD_FIRMWARE);
        QTest::newRow("bad magic") << changed(3, 'X') << int(TQD_ERR_BAD_FIRMWARE);
        // The payload has 8 bytes, and claiming 9 makes the length disagree with the image size.
        // The next row tests the opposite case, a byte more than the header claims.
        QTest::newRow("length too large") << changed(8, 9) << int(TQD_ERR_BAD_FIRMWARE);
        QTest::newRow("byte beyond the payload") << extra << int(TQD_ERR_BAD_FIRMWARE);
        QTest::newRow("truncated payload") << std::vector<uint8_t>(valid.begin(), valid.end() - 1)
                                           << int(TQD_ERR_BAD_FIRMWARE);
        // Flipping one bit guarantees a value different from the right checksum, whatever that is.
        QTest::newRow("crc wrong") << changed(12, valid[12] ^ 1) << int(TQD_ERR_BAD_FIRMWARE);
        QTest::newRow("payload corrupted") << changed(16, 'F') << int(TQD_ERR_BAD_FIRMWARE);
        QTest::newRow("too large") << oversize << int(TQD_ERR_FILE_TOO_LARGE);
    }
    void firmwareImages()
    {
        QFETCH(std::vector<uint8_t>, image);
        QFETCH(int, expected);
        Fixture f;
        std::vector<std::string> log;
        f.core->setLogger([&](const std::string &line) { log.push_back(line); });
        QCOMPARE(f.core->updateFirmware(image), expected);
        // The version is read back from its two low bytes: 321 is stored as 65 and 1, and 65 | 1
        // << 8 is 321. The bytes are touched only for accepted images, so the empty one is never
        // indexed.
        const uint32_t installed = expected == TQD_OK ? uint32_t(image[4] | image[5] << 8) : 100u;
        QCOMPARE(f.core->firmwareVersion(), installed);
        // Accepted and refused images alike must leave something in the log.
        QVERIFY(!log.empty());
        // Checks the flash as well as the running core: a refused image must not take effect at
        // the next start either.
        f.restart();
        QCOMPARE(f.core->firmwareVersion(), installed);
    }

    void firmwareIsNotLoadedWhileAxesMove()
    {
        Fixture f;
        // 10 units at 10/s with 0.1 s ramps take 1.1 s. The first attempt comes at 0.1 s and is
        // refused, the second long after the axis has stopped.
        QCOMPARE(f.core->jog(0, 10, 10, 100, 100, 1), int(TQD_OK));
        f.core->advance(0.1);
        QCOMPARE(f.core->updateFirmware(makeFirmwareImage(101, {1})), int(TQD_ERR_REFUSED));
        f.core->advance(5);
        QCOMPARE(f.core->updateFirmware(makeFirmwareImage(101, {1})), int(TQD_OK));
        QCOMPARE(f.core->firmwareVersion(), 101u);
    }

#ifdef TQD_MKFIRMWARE_PATH
    // The image maker's output, with and without a payload file, is an image
    // the controller installs; a bad version text writes nothing.
    void imageMakerWritesImagesTheControllerAccepts()
    {
        Fixture f;
        const QString out = f.root.path() + "/fw.bin";
        const QString payloadFile = f.root.path() + "/payload";
        QFile payload(payloadFile);
        QVERIFY(payload.open(QIODevice::WriteOnly));
        payload.write(QByteArray(3000, 'p'));
        // Closing flushes the payload, so the tool, a separate process, reads all 3000 bytes.
        payload.close();

        // Gives the tool's exit code, or -1 if it did not start or finish within ten seconds, so a
        // hang shows up as a failed comparison.
        const auto make = [&](const QStringList &args) {
            QProcess tool;
            tool.start(QStringLiteral(TQD_MKFIRMWARE_PATH), args);
            return tool.waitForFinished(10000) ? tool.exitCode() : -1;
        };
        // The cast in the early return is needed because both returns have to deduce the same
        // type, int.
        const auto install = [&] {
            QFile image(out);
            if (!image.open(QIODevice::ReadOnly))
                return int(TQD_ERR_FILE_UNREADABLE);
            const QByteArray bytes = image.readAll();
            return f.core->updateFirmware(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        };

        QCOMPARE(make({out, "4242"}), 0);
        QCOMPARE(install(), int(TQD_OK));
        QCOMPARE(f.core->firmwareVersion(), 4242u);

        QCOMPARE(make({out, "4243", payloadFile}), 0);
        // The file is the 16-byte header followed by the unchanged payload.
        QCOMPARE(QFileInfo(out).size(), qint64(16 + 3000));
        QCOMPARE(install(), int(TQD_OK));
        QCOMPARE(f.core->firmwareVersion(), 4243u);

        // The earlier image has to go first; otherwise its presence would hide whether the failing
        // run wrote anything.
        QFile::remove(out);
        QCOMPARE(make({out, "-1"}), 2);
        QVERIFY(!QFile::exists(out));
    }
#endif
};

// Runs with a QCoreApplication, so no display is needed. The moc include has to follow the class
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestFlash)
#include "tst_flash.moc"
