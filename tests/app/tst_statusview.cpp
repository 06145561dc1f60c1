// The status dock: decoding the summary codes into words, and its rows.
#include "statusview.h"

#include <QBoxLayout>
#include <QDockWidget>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

class TestStatusView : public QObject {
    Q_OBJECT
private slots:
    void linkText_data();
    void linkText();
    void modeText_data();
    void modeText();
    void runText_data();
    void runText();
    void homeText_data();
    void homeText();
    void limitText_data();
    void limitText();
    void table();
    void firstSummaryAppendsRowSecondUpdatesIt();
    void rowsFoundByExactDeviceText();
    void failedPollShowsDisconnect();

private:
    struct Dock {
        StatusView owner;
        QTableView *table = nullptr;
        QAbstractItemModel *model = nullptr;
        Dock()
        {
            owner.getDockWidget();
            owner.initDockWidget();
            table = owner.getDockWidget()->widget()->findChild<QTableView *>();
            model = table ? table->model() : nullptr;
        }
        QStringList row(int r) const
        {
            QStringList texts;
            for (int c = 0; c < model->columnCount(); ++c)
                texts << model->index(r, c).data().toString();
            return texts;
        }
    };
    static void addWordColumns()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("word");
    }
};

void TestStatusView::linkText_data()
{
    addWordColumns();
    QTest::newRow("link 1") << 1 << "Connect";
    QTest::newRow("any other non-zero") << -7 << "Connect";
    QTest::newRow("link 0") << 0 << "Disconnect";
}

void TestStatusView::linkText()
{
    QFETCH(int, code);
    QFETCH(QString, word);
    QCOMPARE(StatusView::linkText(code), word);
}

void TestStatusView::modeText_data()
{
    addWordColumns();
    QTest::newRow("bit 0") << 0x1 << "Manual";
    QTest::newRow("bit 1") << 0x2 << "Auto";
    QTest::newRow("bits 0 and 1: manual wins") << 0x3 << "Manual";
    QTest::newRow("no known bit") << 0x4 << "Unkown";
    QTest::newRow("zero") << 0 << "Unkown";
}

void TestStatusView::modeText()
{
    QFETCH(int, code);
    QFETCH(QString, word);
    QCOMPARE(StatusView::modeText(code), word);
}

void TestStatusView::runText_data()
{
    addWordColumns();
    QTest::newRow("running") << 0x1 << "Running";
    QTest::newRow("paused") << 0x2 << "Pause";
    QTest::newRow("stopped") << 0x8 << "Stop";
    QTest::newRow("running and paused: running wins") << 0x3 << "Running";
    QTest::newRow("paused and stopped: pause wins") << 0xA << "Pause";
    QTest::newRow("running with homing done") << 0x41 << "Running";
    QTest::newRow("bit 2 carries nothing") << 0x4 << "Unkown";
    QTest::newRow("zero") << 0 << "Unkown";
}

void TestStatusView::runText()
{
    QFETCH(int, code);
    QFETCH(QString, word);
    QCOMPARE(StatusView::runText(code), word);
}

void TestStatusView::homeText_data()
{
    addWordColumns();
    QTest::newRow("homing") << 0x80 << "Home";
    QTest::newRow("homing done") << 0x40 << "Home Done";
    QTest::newRow("not homed") << 0x800 << "No Home";
    QTest::newRow("timed out") << 0x1000 << "Home Overtime";
    QTest::newRow("homing and done: homing wins") << 0xC0 << "Home";
    QTest::newRow("done and not homed: done wins") << 0x840 << "Home Done";
    QTest::newRow("not homed and timed out: not homed wins") << 0x1800 << "No Home";
    QTest::newRow("running with homing done") << 0x41 << "Home Done";
    QTest::newRow("bit 8 carries nothing") << 0x100 << "Unkown";
    QTest::newRow("zero") << 0 << "Unkown";
}

void TestStatusView::homeText()
{
    QFETCH(int, code);
    QFETCH(QString, word);
    QCOMPARE(StatusView::homeText(code), word);
}

void TestStatusView::limitText_data()
{
    addWordColumns();
    QTest::newRow("both not triggered") << 0x600 << "No Limit";
    QTest::newRow("both triggered") << 0x30 << "Limit +&- Trigger";
    QTest::newRow("negative triggered") << 0x10 << "Limit- Trigger";
    QTest::newRow("positive triggered") << 0x20 << "Limit+ Trigger";
    QTest::newRow("positive not triggered") << 0x400 << "Limit+ No Trigger";
    QTest::newRow("negative not triggered") << 0x200 << "Limit- No Trigger";
    QTest::newRow("all four: both-not-triggered pair first") << 0x630 << "No Limit";
    QTest::newRow("both triggered over one not triggered") << 0x230 << "Limit +&- Trigger";
    QTest::newRow("negative triggered over negative clear") << 0x210 << "Limit- Trigger";
    QTest::newRow("positive triggered over positive clear") << 0x420 << "Limit+ Trigger";
    QTest::newRow("running with homing done") << 0x41 << "Unkown";
    QTest::newRow("zero") << 0 << "Unkown";
}

void TestStatusView::limitText()
{
    QFETCH(int, code);
    QFETCH(QString, word);
    QCOMPARE(StatusView::limitText(code), word);
}

void TestStatusView::table()
{
    Dock dock;
    QVERIFY(dock.model);
    QCOMPARE(dock.model->columnCount(), 12);
    QCOMPARE(dock.model->rowCount(), 0);
    QStringList headers;
    for (int c = 0; c < 12; ++c)
        headers << dock.model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Device", "LinkStatus", "DeviceStatus", "XStatus", "YStatus", "ZStatus", "XHome",
                                   "YHome", "ZHome", "XLimit", "YLimit", "ZLimit"}));
    QCOMPARE(dock.table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(dock.table->verticalHeader()->isHidden());
    auto *layout = qobject_cast<QVBoxLayout *>(dock.owner.getDockWidget()->widget()->layout());
    QVERIFY(layout);
    QCOMPARE(layout->stretch(layout->indexOf(dock.table)), 5);
}

void TestStatusView::firstSummaryAppendsRowSecondUpdatesIt()
{
    Dock dock;
    dock.owner.addInfo(QStringLiteral("TQD2810-0"), 1, 1, 0x648, 0x41, 0x1800);
    QCOMPARE(dock.model->rowCount(), 1);
    QCOMPARE(dock.row(0), (QStringList{"TQD2810-0", "Connect", "Manual", "Stop", "Running", "Unkown", "Home Done",
                                       "Home Done", "No Home", "No Limit", "Unkown", "Unkown"}));

    dock.owner.addInfo(QStringLiteral("TQD2810-1"), 1, 2, 0x1, 0x2, 0x8);
    dock.owner.addInfo(QStringLiteral("TQD2810-0"), 1, 2, 0x2 | 0x80 | 0x10, 0x8 | 0x1000 | 0x20, 0x400);
    QCOMPARE(dock.model->rowCount(), 2);
    QCOMPARE(dock.row(0), (QStringList{"TQD2810-0", "Connect", "Auto", "Pause", "Stop", "Unkown", "Home",
                                       "Home Overtime", "Unkown", "Limit- Trigger", "Limit+ Trigger",
                                       "Limit+ No Trigger"}));
    QCOMPARE(dock.row(1).at(0), QStringLiteral("TQD2810-1"));
}

void TestStatusView::rowsFoundByExactDeviceText()
{
    Dock dock;
    dock.owner.addInfo(QStringLiteral("TQD2810-1"), 1, 1, 0, 0, 0);
    dock.owner.addInfo(QStringLiteral("tqd2810-1"), 1, 1, 0, 0, 0);
    dock.owner.addInfo(QStringLiteral("TQD2810-10"), 1, 1, 0, 0, 0);
    dock.owner.addInfo(QStringLiteral("TQD2810-1"), 0, 0, 0, 0, 0);
    QCOMPARE(dock.model->rowCount(), 3);
    QCOMPARE(dock.row(0).mid(0, 2), (QStringList{"TQD2810-1", "Disconnect"}));
    QCOMPARE(dock.row(1).mid(0, 2), (QStringList{"tqd2810-1", "Connect"}));
    QCOMPARE(dock.row(2).mid(0, 2), (QStringList{"TQD2810-10", "Connect"}));
}

void TestStatusView::failedPollShowsDisconnect()
{
    Dock dock;
    dock.owner.addInfo(QStringLiteral("TQD2810-0"), 1, 1, 0x649, 0x649, 0x649);
    dock.owner.addInfo(QStringLiteral("TQD2810-0"), 0, 0, 0, 0, 0);
    QCOMPARE(dock.row(0), (QStringList{"TQD2810-0", "Disconnect", "Unkown", "Unkown", "Unkown", "Unkown", "Unkown",
                                       "Unkown", "Unkown", "Unkown", "Unkown", "Unkown"}));
}

QTEST_MAIN(TestStatusView)
#include "tst_statusview.moc"
