// The device tree's item of one connected controller; it carries a copy of
// the controller's record.
#ifndef DEVICETREEITEM_H
#define DEVICETREEITEM_H

#include "connectdevice.h"

#include <QTreeWidgetItem>

class DeviceTreeItem : public QTreeWidgetItem {
public:
    DeviceTreeItem();

    // Copies the record field by field.
    void setDeviceInfo(const DEVICE_INFO &info);

    DEVICE_INFO deviceInfo;
};

#endif
