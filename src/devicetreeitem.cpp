/*
 * Fills a tree item's own controller record, which the dock later reads back.
 */
#include "devicetreeitem.h"

#include <cstring>

DeviceTreeItem::DeviceTreeItem()
    : QTreeWidgetItem(QTreeWidgetItem::Type)
{
}

void DeviceTreeItem::setDeviceInfo(const DEVICE_INFO &info)
{
    deviceInfo.remark = info.remark;
    deviceInfo.deviceType = info.deviceType;
    deviceInfo.name = info.name;
    deviceInfo.id = info.id;
    // Cleared first, so that a shorter address leaves no bytes of a previous one behind it.
    std::memset(deviceInfo.ip, 0, sizeof deviceInfo.ip);
    const QByteArray address = ipBytes(info.ip);
    std::memcpy(deviceInfo.ip, address.constData(), size_t(address.size()));
    deviceInfo.port = info.port;
}
