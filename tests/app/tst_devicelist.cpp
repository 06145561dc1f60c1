// The device dock: its tree, the controller items and the double click.
#include "devicelistdock.h"
#include "devicetreeitem.h"

#include <QDockWidget>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

// Checks the device dock through the QTreeWidget it holds, from start-up to the signal sent on a
// double click. A Dock fixture makes the calls in the order they depend on: dock, content, tree,
// then the top-level item under which controllers are added. Tests add device records built by
// device() and compare item texts, the record copy kept in each item and what remains after a
// removal. The last test leaves out those steps and expects the calls to have no effect.
Q_DECLARE_METATYPE(QTreeWidgetItem *)

namespace {
// Serves as the tree's key in the dock's calls, as its object name and as its header text. Inside
// Dock the member of the same name hides it, hence ::tree there.
const QString tree = QStringLiteral("Controller");

// Gives a filled record. The name is the same for each device, so item texts differ only in id,
// address and port.
DEVICE_INFO device(int id, const QString &address, int port)
{
    DEVICE_INFO info;
    info.name = QStringLiteral("TQD2810");
    info.id = id;
    info.deviceType = DEVICE_TYPE_TQD2810;
    // The address goes into a character field of limited length; text too long for it is cut, see
    // itemTextShowsAddressWhole_data().
    setIpText(info.ip, address);
    info.port = port;
    info.remark = QStringLiteral("remark %1").arg(id);
    return info;
}

// A dock as the main window builds it.
struct Dock {
    DeviceListDock owner;
    QTreeWidget *tree = nullptr;
    Dock()
    {
        owner.getDockWidget();
        owner.initDockWidget();
        owner.addTree(::tree);
        owner.addTopItem(::tree, QStringLiteral("3Axis-Controller"));
        // Found by object name, so addTree() must have named the widget after its key. The pointer
        // is borrowed from the dock.
        this->tree = owner.getDockWidget()->widget()->findChild<QTreeWidget *>(::tree);
    }
    // Lists the children of the first top-level item from top to bottom. That item must exist.
    QStringList childTexts() const
    {
        QStringList texts;
        for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
            texts << tree->topLevelItem(0)->child(i)->text(0);
        return texts;
    }
};
} // namespace

class TestDeviceList : public QObject {
    Q_OBJECT
private slots:
    void treeAfterStartUp();
    void treeIsAddedOnce();
    void controllerItemsInConnectionOrder();
    void itemTextShowsAddressWhole_data();
    void itemTextShowsAddressWhole();
    void itemCarriesCopyOfRecord();
    void removeCurrentItem_data();
    void removeCurrentItem();
    void doubleClickIsRelayed();
    void operationsWithoutDockDoNothing();
};

void TestDeviceList::treeAfterStartUp()
{
    Dock dock;
    QVERIFY(dock.tree);
    QCOMPARE(dock.owner.getDockWidget()->features(), QDockWidget::DockWidgetClosable
                                                         | QDockWidget::DockWidgetMovable
                                                         | QDockWidget::DockWidgetFloatable);
    QCOMPARE(dock.tree->columnCount(), 1);
    QCOMPARE(dock.tree->headerItem()->text(0), tree);
    QCOMPARE(dock.tree->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(dock.tree->topLevelItemCount(), 1);
    QTreeWidgetItem *top = dock.tree->topLevelItem(0);
    QCOMPARE(top->text(0), QStringLiteral("3Axis-Controller"));
    QCOMPARE(top->childCount(), 0);
    // The item starts collapsed; adding a controller expands it, as
    // controllerItemsInConnectionOrder() checks.
    QVERIFY(!top->isExpanded());
    // Only controllers are DeviceTreeItems, so a cast can tell them from this plain item, which
    // has no record.
    QVERIFY(!dynamic_cast<DeviceTreeItem *>(top));
    // Without a current item the text is empty.
    QCOMPARE(dock.owner.currentItemText(tree), QString());
}

void TestDeviceList::treeIsAddedOnce()
{
    Dock dock;
    // The fixture has already added a tree with this name, so this call must change nothing.
    dock.owner.addTree(tree);
    QWidget *content = dock.owner.getDockWidget()->widget();
    QCOMPARE(content->findChildren<QTreeWidget *>().size(), 1);
    auto *layout = qobject_cast<QVBoxLayout *>(content->layout());
    QVERIFY(layout);
    QCOMPARE(layout->count(), 1);
    QCOMPARE(layout->stretch(0), 1);
}

void TestDeviceList::controllerItemsInConnectionOrder()
{
    Dock dock;
    dock.owner.addDeviceItem(tree, device(0, QStringLiteral("127.0.0.1"), 8088));
    dock.owner.addDeviceItem(tree, device(1, QStringLiteral("127.0.0.2"), 9000));
    QCOMPARE(dock.childTexts(),
             (QStringList{QStringLiteral("TQD2810-0-127.0.0.1-8088"), QStringLiteral("TQD2810-1-127.0.0.2-9000")}));
    QVERIFY(dock.tree->topLevelItem(0)->isExpanded());
    QCOMPARE(dock.tree->topLevelItemCount(), 1);
}

void TestDeviceList::itemTextShowsAddressWhole_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("text");
    // The longest dotted address, four groups of three digits and three dots, makes 15 characters;
    // none may be lost.
    QTest::newRow("15 characters") << "127.100.200.250" << "TQD2810-3-127.100.200.250-8088";
    // Of these 18 characters the first 15 are kept, so the trailing 999 is missing from the item.
    QTest::newRow("longer text cut at the field") << "127.100.200.250999" << "TQD2810-3-127.100.200.250-8088";
}

void TestDeviceList::itemTextShowsAddressWhole()
{
    QFETCH(QString, address);
    QFETCH(QString, text);
    Dock dock;
    dock.owner.addDeviceItem(tree, device(3, address, 8088));
    QCOMPARE(dock.childTexts(), QStringList{text});
}

void TestDeviceList::itemCarriesCopyOfRecord()
{
    Dock dock;
    DEVICE_INFO info = device(7, QStringLiteral("127.100.200.250"), 8123);
    dock.owner.addDeviceItem(tree, info);
    info.id = 99;  // the item keeps its own copy
    setIpText(info.ip, QStringLiteral("127.0.0.1"));

    auto *item = dynamic_cast<DeviceTreeItem *>(dock.tree->topLevelItem(0)->child(0));
    QVERIFY(item);
    // The type is the default one, so type() cannot tell a controller from a plain item; the
    // dynamic_cast above is what does.
    QCOMPARE(item->type(), int(QTreeWidgetItem::Type));
    QCOMPARE(item->deviceInfo.name, QStringLiteral("TQD2810"));
    QCOMPARE(item->deviceInfo.id, 7);
    QCOMPARE(item->deviceInfo.deviceType, int(DEVICE_TYPE_TQD2810));
    // Takes 15 bytes by count, so the comparison does not rely on a terminator after an address of
    // full length.
    QCOMPARE(QByteArray(item->deviceInfo.ip, 15), QByteArray("127.100.200.250"));
    QCOMPARE(item->deviceInfo.port, 8123);
    QCOMPARE(item->deviceInfo.remark, QStringLiteral("remark 7"));
}

void TestDeviceList::removeCurrentItem_data()
{
    QTest::addColumn<int>("current");  // -2 none, -1 the top-level item, else a child
    QTest::addColumn<QString>("currentText");
    QTest::addColumn<QStringList>("remaining");
    // Both controllers share one address and differ in id and port, so the remaining text shows
    // which of them went.
    const QStringList both{QStringLiteral("TQD2810-0-127.0.0.1-8088"), QStringLiteral("TQD2810-1-127.0.0.1-8089")};
    QTest::newRow("nothing current") << -2 << "" << both;
    // The top-level item can be current, but it is not a controller: neither it nor its children
    // may go.
    QTest::newRow("top-level item current") << -1 << "3Axis-Controller" << both;
    QTest::newRow("first controller current") << 0 << both.at(0) << QStringList{both.at(1)};
    QTest::newRow("second controller current") << 1 << both.at(1) << QStringList{both.at(0)};
}

void TestDeviceList::removeCurrentItem()
{
    QFETCH(int, current);
    QFETCH(QString, currentText);
    QFETCH(QStringList, remaining);
    Dock dock;
    dock.owner.addDeviceItem(tree, device(0, QStringLiteral("127.0.0.1"), 8088));
    dock.owner.addDeviceItem(tree, device(1, QStringLiteral("127.0.0.1"), 8089));
    QTreeWidgetItem *top = dock.tree->topLevelItem(0);
    // With -2 neither branch runs and the tree keeps having no current item.
    if (current == -1)
        dock.tree->setCurrentItem(top);
    else if (current >= 0)
        dock.tree->setCurrentItem(top->child(current));

    QCOMPARE(dock.owner.currentItemText(tree), currentText);
    dock.owner.removeCurrentDeviceItem(tree, currentText);
    QCOMPARE(dock.childTexts(), remaining);
    QCOMPARE(dock.tree->topLevelItemCount(), 1);
    QVERIFY(top->isExpanded());
}

void TestDeviceList::doubleClickIsRelayed()
{
    Dock dock;
    QDockWidget *widget = dock.owner.getDockWidget();
    // The tree must be on screen before the item's rectangle is asked for and clicked.
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    // The spy stores signal arguments as QVariant, which needs the pointer type to be registered.
    qRegisterMetaType<QTreeWidgetItem *>();
    QSignalSpy selected(&dock.owner, &DeviceListDock::deviceSelect);
    QVERIFY(selected.isValid());

    QTreeWidgetItem *top = dock.tree->topLevelItem(0);
    // visualItemRect() is in viewport coordinates, so the clicks below go to the viewport and not
    // to the tree.
    const QPoint centre = dock.tree->visualItemRect(top).center();
    // A double click is a press and release followed by a double-click press.
    QTest::mouseClick(dock.tree->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(dock.tree->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    // The single click that comes first must not be relayed: one signal in all, with item and
    // column 0.
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).value<QTreeWidgetItem *>(), top);
    QCOMPARE(selected.at(0).at(1).toInt(), 0);
}

void TestDeviceList::operationsWithoutDockDoNothing()
{
    // getDockWidget() has not been called, so there is neither a dock nor a tree to work on.
    DeviceListDock owner;
    owner.initDockWidget();
    owner.addTree(tree);
    owner.addTopItem(tree, QStringLiteral("3Axis-Controller"));
    owner.addDeviceItem(tree, device(0, QStringLiteral("127.0.0.1"), 8088));
    owner.removeCurrentDeviceItem(tree);
    QCOMPARE(owner.currentItemText(tree), QString());

    // A dock without a tree of that name: still nothing.
    owner.getDockWidget();
    owner.initDockWidget();
    // The content exists now, but adding a controller must not create the tree it lacks.
    owner.addDeviceItem(tree, device(0, QStringLiteral("127.0.0.1"), 8088));
    QCOMPARE(owner.getDockWidget()->widget()->findChildren<QTreeWidget *>().size(), 0);
}

QTEST_MAIN(TestDeviceList)
#include "tst_devicelist.moc"
