// The device dock: a tree of the connected controllers under one fixed
// top-level item. A double click on any item is passed on as deviceSelect.
#ifndef DEVICELISTDOCK_H
#define DEVICELISTDOCK_H

#include "connectdevice.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QDockWidget;
class QTreeWidget;
class QTreeWidgetItem;

class DeviceListDock : public QObject {
    Q_OBJECT
public:
    explicit DeviceListDock(QObject *parent = nullptr);
    ~DeviceListDock() override;

    // The dock widget, created on the first call.
    QDockWidget *getDockWidget();
    // Gives the dock its features and an empty content with a vertical layout.
    void initDockWidget();

    // Adds a one-column tree whose object name and header are `name` (once).
    void addTree(const QString &name);
    void addTopItem(const QString &treeName, const QString &text);
    // New texts for a tree's column header and its top-level item, after a
    // language change; the tree keeps its object name.
    void setTreeTexts(const QString &treeName, const QString &header, const QString &topItem);
    // Appends a controller item under the first top-level item and expands it.
    void addDeviceItem(const QString &treeName, const DEVICE_INFO &info);
    // First-column text of the current item; empty when there is none.
    QString currentItemText(const QString &treeName) const;
    // The record of the current item when it is a controller item; null
    // otherwise. Valid until the item is removed.
    const DEVICE_INFO *currentDevice(const QString &treeName) const;
    // Makes the item of controller `id` the current one; with no such item
    // (the controller was closed) no item stays current, so that nothing
    // acts on another controller than the one asked for.
    void selectDevice(const QString &treeName, int id);
    // Removes the current item when it is a controller item; `text` is unused.
    void removeCurrentDeviceItem(const QString &treeName, const QString &text = QString());

    // The item text of a controller: "TQD2810-0-127.0.0.1-8088".
    static QString deviceItemText(const DEVICE_INFO &info);

signals:
    void deviceSelect(QTreeWidgetItem *item, int column);

private:
    QTreeWidget *findTree(const QString &name) const;

    QPointer<QDockWidget> dock;
};

#endif
