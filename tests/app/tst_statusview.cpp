// The status dock: its table and its rows, one per reporting controller.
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
    void table();
    void firstSummaryAppendsRowSecondUpdatesIt();
    void rowsFoundByExactDeviceText();
    void failedPollShowsDisconnect();
    void repeatedSummaryChangesNothing();

private:
    // A status view with its dock filled. The table is searched for after initDockWidget and the
    // model stays null if there is none, so table() checks the model before using it.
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
        // The row as shown, column by column. It must exist: a row out of range would give empty
        // texts and not an error.
        QStringList row(int r) const
        {
            QStringList texts;
            for (int c = 0; c < model->columnCount(); ++c)
                texts << model->index(r, c).data().toString();
            return texts;
        }
    };
};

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
    // Also proves that the table is in this layout, as indexOf gives -1 for a stranger and
    // stretch(-1) is not 5.
    QCOMPARE(layout->stretch(layout->indexOf(dock.table)), 5);
}

void TestStatusView::firstSummaryAppendsRowSecondUpdatesIt()
{
    Dock dock;
    // Each axis word feeds three columns. For X, 0x648 holds 0x8 for Stop, 0x40 for Home Done and
    // 0x600 for No Limit. Y's 0x41 has no limit bits, which reads as Unkown. Z's 0x1800 reads No
    // Home although it includes 0x1000, which alone means Home Overtime in the next summary.
    dock.owner.addInfo(QStringLiteral("TQD2810-0"), 1, 1, 0x648, 0x41, 0x1800);
    QCOMPARE(dock.model->rowCount(), 1);
    QCOMPARE(dock.row(0), (QStringList{"TQD2810-0", "Connect", "Manual", "Stop", "Running", "Unkown", "Home Done",
                                       "Home Done", "No Home", "No Limit", "Unkown", "Unkown"}));

    dock.owner.addInfo(QStringLiteral("TQD2810-1"), 1, 2, 0x1, 0x2, 0x8);
    // Row 1 was added last, so this shows that an update goes to the row of its device and not to
    // the newest one. Z's 0x400 without 0x200 reads Limit+ No Trigger and not No Limit.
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
    // The texts differ in case, or one is the start of another, so a search ignoring case or
    // matching a prefix would merge rows or update the wrong one.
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
    // Zero matches no state, so ten columns fall back to Unkown. The row stays in place, and
    // nothing of the earlier summary is left beside Disconnect.
    dock.owner.addInfo(QStringLiteral("TQD2810-0"), 0, 0, 0, 0, 0);
    QCOMPARE(dock.row(0), (QStringList{"TQD2810-0", "Disconnect", "Unkown", "Unkown", "Unkown", "Unkown", "Unkown",
                                       "Unkown", "Unkown", "Unkown", "Unkown", "Unkown"}));
}

void TestStatusView::repeatedSummaryChangesNothing()
{
    // Five summaries a second per controller, mostly the same: a repeat must
    // not make the table repaint its row.
    Dock dock;
    dock.owner.addInfo(QStringLiteral("TQD2810-0"), 1, 1, 0x649, 0x8, 0x8);
    // Created after the first summary, so filling the new row is not counted.
    QSignalSpy changed(dock.model, &QAbstractItemModel::dataChanged);
    dock.owner.addInfo(QStringLiteral("TQD2810-0"), 1, 1, 0x649, 0x8, 0x8);
    QCOMPARE(changed.count(), 0);
    // Z alone changes, from Stop to Running in column 5, which proves that the spy does see a real
    // change.
    dock.owner.addInfo(QStringLiteral("TQD2810-0"), 1, 1, 0x649, 0x8, 0x1);
    QVERIFY(changed.count() > 0);
    QCOMPARE(dock.row(0).at(5), QStringLiteral("Running"));
}

QTEST_MAIN(TestStatusView)
#include "tst_statusview.moc"
