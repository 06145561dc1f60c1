// The main window with one controller connected and its tab open, reached as
// an operator reaches it: the connect slot, as the connect dialog calls it,
// then a double click on the controller's tree item.
#ifndef OPENEDTAB_H
#define OPENEDTAB_H

#include "mainwindow.h"
#include "tqd2810.h"
#include "tqd2810view.h"

#include <QTreeWidget>
#include <QtTest>

// Connects the first controller to the simulator at `port` on 127.0.0.1 and
// opens its tab; the tab's view, or null when either step failed.
inline TQD2810View *connectAndOpenTab(MainWindow &window, quint16 port)
{
    CONNECT_DEVICE request;
    request.deviceType = DEVICE_TYPE_TQD2810;
    setIpText(request.ip, QStringLiteral("127.0.0.1"));
    request.port = port;
    window.slotOfCreateNewDeviceConnect(request);
    auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("Controller"));
    QTreeWidgetItem *top = tree ? tree->topLevelItem(0) : nullptr;
    if (!top || !QTest::qWaitFor([top] { return top->childCount() == 1; }, 10000))
        return nullptr;
    emit tree->itemDoubleClicked(top->child(0), 0);
    return window.findChild<TQD2810View *>(QStringLiteral("TQD2810-0"));
}

#endif
