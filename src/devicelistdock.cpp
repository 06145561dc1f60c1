/*
 * Builds a dock of named trees and keeps controller items under each tree's first top-level item.
 * Calls build on each other: getDockWidget, initDockWidget, addTree, addTopItem, then
 * addDeviceItem; a step whose predecessor is missing silently does nothing. No tree pointers are
 * stored, so each method finds its tree again by object name.
 */
#include "devicelistdock.h"

#include "devicetreeitem.h"

#include <QDockWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The longest item text a controller can have, and room for the item's
// indentation, the frame and the layout margins around it.
const QString widestItemText = QStringLiteral("TQD2810-00-127.100.200.250-65535");
const int itemIndentationAndMargins = 64;
} // namespace

DeviceListDock::DeviceListDock(QObject *parent)
    : QObject(parent)
{
}

DeviceListDock::~DeviceListDock()
{
    // The QPointer turns null if the dock was already destroyed elsewhere, for instance by a
    // parent window, so this never deletes it twice.
    delete dock;
}

QDockWidget *DeviceListDock::getDockWidget()
{
    if (!dock)
        dock = new QDockWidget;
    return dock;
}

void DeviceListDock::initDockWidget()
{
    if (!dock)
        return;
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                      | QDockWidget::DockWidgetFloatable);
    auto *content = new QWidget;
    // Wide enough for a whole controller item text even when the operation
    // view claims the rest of the window.
    content->setMinimumWidth(content->fontMetrics().horizontalAdvance(widestItemText)
                             + itemIndentationAndMargins);
    content->setLayout(new QVBoxLayout);
    // The dock becomes the parent of the content, and from here findTree() and addTree() can reach
    // it through dock->widget().
    dock->setWidget(content);
}

QTreeWidget *DeviceListDock::findTree(const QString &name) const
{
    QWidget *content = dock ? dock->widget() : nullptr;
    // The search by object name works because adding a tree to the content's layout makes it a
    // child of the content.
    return content ? content->findChild<QTreeWidget *>(name) : nullptr;
}

void DeviceListDock::addTree(const QString &name)
{
    QWidget *content = dock ? dock->widget() : nullptr;
    auto *layout = content ? qobject_cast<QVBoxLayout *>(content->layout()) : nullptr;
    // A second tree of the same name would be unreachable, since findTree() returns a single
    // match.
    if (!layout || findTree(name))
        return;
    auto *tree = new QTreeWidget;
    tree->setColumnCount(1);
    tree->setHeaderLabels({name});
    tree->setObjectName(name);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, &DeviceListDock::deviceSelect);
    layout->addWidget(tree, 1);
}

void DeviceListDock::addTopItem(const QString &treeName, const QString &text)
{
    if (QTreeWidget *tree = findTree(treeName))
        tree->addTopLevelItem(new QTreeWidgetItem(QStringList{text}));
}

void DeviceListDock::setTreeTexts(const QString &treeName, const QString &header, const QString &topItem)
{
    QTreeWidget *tree = findTree(treeName);
    if (!tree)
        return;
    tree->setHeaderLabels({header});
    // Only the first top-level item is renamed; the controller items below it keep their texts.
    if (QTreeWidgetItem *top = tree->topLevelItem(0))
        top->setText(0, topItem);
}

QString DeviceListDock::deviceItemText(const DEVICE_INFO &info)
{
    // One arg() call with three strings fills the markers in a single pass, so an inserted value
    // is never searched for markers itself.
    return info.name
        + QStringLiteral("-%1-%2-%3").arg(QString::number(info.id), ipText(info.ip), QString::number(info.port));
}

void DeviceListDock::addDeviceItem(const QString &treeName, const DEVICE_INFO &info)
{
    QTreeWidget *tree = findTree(treeName);
    QTreeWidgetItem *top = tree ? tree->topLevelItem(0) : nullptr;
    if (!top)
        return;
    auto *item = new DeviceTreeItem;
    item->setText(0, deviceItemText(info));
    item->setDeviceInfo(info);
    top->addChild(item);
    top->setExpanded(true);
}

QString DeviceListDock::currentItemText(const QString &treeName) const
{
    QTreeWidget *tree = findTree(treeName);
    QTreeWidgetItem *current = tree ? tree->currentItem() : nullptr;
    return current ? current->text(0) : QString();
}

const DEVICE_INFO *DeviceListDock::currentDevice(const QString &treeName) const
{
    QTreeWidget *tree = findTree(treeName);
    // The cast gives null both for no current item and for the plain top-level item, so only
    // controller items yield a record.
    const auto *item = tree ? dynamic_cast<const DeviceTreeItem *>(tree->currentItem()) : nullptr;
    return item ? &item->deviceInfo : nullptr;
}

void DeviceListDock::selectDevice(const QString &treeName, int id)
{
    QTreeWidget *tree = findTree(treeName);
    QTreeWidgetItem *top = tree ? tree->topLevelItem(0) : nullptr;
    if (!top)
        return;
    for (int i = 0; i < top->childCount(); ++i) {
        const auto *item = dynamic_cast<const DeviceTreeItem *>(top->child(i));
        // Only direct children of the first top-level item are searched, and the first one with a
        // matching id wins.
        if (item && item->deviceInfo.id == id) {
            tree->setCurrentItem(top->child(i));
            return;
        }
    }
    tree->setCurrentItem(nullptr);
}

void DeviceListDock::removeCurrentDeviceItem(const QString &treeName, const QString &text)
{
    Q_UNUSED(text)
    QTreeWidget *tree = findTree(treeName);
    if (!tree)
        return;
    // The parent check spares the top-level item, which has no parent. Deleting the item detaches
    // it from the tree and invalidates a pointer obtained from currentDevice().
    QTreeWidgetItem *top = tree->topLevelItem(0);
    QTreeWidgetItem *current = tree->currentItem();
    if (!top || !current || current->parent() != top)
        return;
    // A controller item that has left the tree is no longer reachable.
    delete current;
}
