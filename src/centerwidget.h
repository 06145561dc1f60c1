// The tab host of the central area: one operation view per controller. It
// opens or focuses a controller's tab on a double click in the device tree,
// relays every view's messages and status summaries, and routes status
// records addressed by controller id to the matching views.
#ifndef CENTERWIDGET_H
#define CENTERWIDGET_H

#include "connectdevice.h"
#include "stopround.h"
#include "tqd2810.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

class QTabWidget;
class QTreeWidgetItem;
class TQD2810View;

class CenterWidget : public QObject {
    Q_OBJECT
public:
    explicit CenterWidget(QObject *parent = nullptr);
    ~CenterWidget() override;

    // The tab widget, created on the first call; its tabs are closable.
    QTabWidget *getTabWidget();
    // Keeps the first controller object it is given, and hears the results
    // of the stops it sends through it.
    void setController(TQD2810 *controllerObject);
    // Brings the controller's tab to the front, opening it first when it is
    // not open yet.
    void openDeviceView(const DEVICE_INFO &info);

    // The open view of controller `id`, or null.
    TQD2810View *viewOf(int id) const;
    // The open views, in tab order.
    QList<TQD2810View *> views() const;

    // Tab title and view name of a controller: "TQD2810-0".
    static QString deviceLabel(const QString &model, int id);
    static QString deviceLabel(const DEVICE_INFO &info) { return deviceLabel(info.name, info.id); }

signals:
    void debugMessage(QString text, QColor color);
    void status(QString device, int link, int deviceStatus, int xStatus, int yStatus, int zStatus);
    // A view opened or saved the program file `filePath`.
    void programFileUsed(QString filePath);
    // The tab of controller `id` came to the front.
    void deviceShown(int id);

public slots:
    void addDevice(QTreeWidgetItem *deviceItem, int index);
    void removeTabFromTabWidget(int index);
    void refreshTabMachinePara(int Id, machine_status ms);
    // A failed poll of controller `Id`, for every view of that id.
    void refreshTabPollFailed(int Id, int result);

private:
    // The stops of a tab closed with "Stop and close" answer here, after
    // their view is gone.
    void stopResult(int id, LinkCommand command, int result);

    QPointer<QTabWidget> tabWidget;
    TQD2810 *controller = nullptr;
    StopRound stops;
    QHash<int, QString> stoppedTabs; // controller id to its tab's title
};

#endif
