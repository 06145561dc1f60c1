// Files written whole or not at all: the system's reason when a write
// fails, names up to the file system's limit, permissions kept, and no
// temporary file left behind.
#include "filereplacer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Holds the process's file size limit at `bytes` while it lives: a disk
// that fills up after so many bytes, even for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = bytes;
        active = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);
    }
    bool active = false;

private:
    struct rlimit saved {};
    void (*handler)(int) = nullptr;
};

} // namespace

class TestFileReplacer : public QObject {
    Q_OBJECT
private slots:
    void replacesWholeFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.tqd");
        QVERIFY(FileReplacer::write(path, QByteArray(4096, 'x')));
        QVERIFY(FileReplacer::write(path, "short"));
        QCOMPARE(contents(path), QByteArray("short"));
        QCOMPARE(entries(dir.path()), QStringList{"p.tqd"});
    }

    // What the operator reads when a write fails is the system's reason,
    // and the earlier file stays whole.
    void failureGivesTheSystemsReason_data()
    {
        QTest::addColumn<QString>("target"); // relative to the directory
        QTest::addColumn<int>("limit");      // file size limit in bytes, 0: none
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("reason");
        QTest::newRow("full after part of the bytes") << "p.tqd" << 50 << 80 << "File too large";
        QTest::newRow("full before the first byte") << "p.tqd" << 1 << 4096 << "File too large";
        QTest::newRow("full, a large file") << "p.tqd" << 100000 << 200000 << "File too large";
        QTest::newRow("missing directory") << "none/p.tqd" << 0 << 10 << "No such file or directory";
        QTest::newRow("a directory in the way") << "sub" << 0 << 10 << "Is a directory";
    }
    void failureGivesTheSystemsReason()
    {
        QFETCH(QString, target);
        QFETCH(int, limit);
        QFETCH(int, size);
        QFETCH(QString, reason);

        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        const QString path = dir.filePath(target);
        const bool existed = QFile::exists(path);
        if (!existed && target == "p.tqd")
            QVERIFY(FileReplacer::write(path, "before"));
        const QStringList before = entries(dir.path());

        QString error;
        bool written;
        {
            FileSizeLimit full(rlim_t(limit > 0 ? limit : RLIM_INFINITY));
            QVERIFY(full.active);
            written = FileReplacer::write(path, QByteArray(size, 'y'), &error);
        }
        QVERIFY(!written);
        QCOMPARE(error, reason);
        QCOMPARE(entries(dir.path()), before);
        if (target == "p.tqd")
            QCOMPARE(contents(path), QByteArray("before"));
    }

    // Names up to 255 bytes are legal; the temporary file's name must fit
    // beside them.
    void longNames_data()
    {
        QTest::addColumn<QString>("name");
        for (int bytes = 249; bytes <= 255; ++bytes)
            QTest::addRow("%d bytes", bytes) << QString(bytes - 4, QLatin1Char('p')) + ".tqd";
        QTest::newRow("255 bytes of three-byte characters") << QString(83, QChar(0x7A0B)) + "a.tqd";
    }
    void longNames()
    {
        QFETCH(QString, name);
        QVERIFY(QFile::encodeName(name).size() <= FileReplacer::MaxNameBytes);
        QTemporaryDir dir;
        QString error;
        QVERIFY2(FileReplacer::write(dir.filePath(name), "first", &error), qPrintable(error));
        QVERIFY2(FileReplacer::write(dir.filePath(name), "second", &error), qPrintable(error));
        QCOMPARE(contents(dir.filePath(name)), QByteArray("second"));
        QCOMPARE(entries(dir.path()), QStringList{name});

        const QString temporary = FileReplacer::temporaryName(name, "abc123");
        QVERIFY(QFile::encodeName(temporary).size() <= FileReplacer::MaxNameBytes);
        QVERIFY(temporary.endsWith(".abc123"));
        QVERIFY(name.startsWith(temporary.chopped(7)));
    }

    void keepsPermissions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.elo");
        QVERIFY(FileReplacer::write(path, "one"));
        const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(path, permissions));
        QVERIFY(FileReplacer::write(path, "two"));
        QCOMPARE(QFile::permissions(path) & 0x7077, permissions);
    }
};

QTEST_GUILESS_MAIN(TestFileReplacer)
#include "tst_filereplacer.moc"
