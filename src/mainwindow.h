// The main window: menus, the three docks, the central tab area, and the
// objects that it creates, connects and tears down. Connecting and
// disconnecting controllers are its slots as well.
#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "connectdevice.h"
#include "stopround.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class CenterWidget;
class DebugMessage;
class DeviceListDock;
class QAction;
class QDockWidget;
class QTabWidget;
class QThread;
class QTranslator;
class StatusView;
class TQD2810;
class TQD2810View;
class WorkbenchSettings;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The id for the next controller: 0 when none is open, else one more
    // than the largest open id.
    static int nextDeviceId(const QList<DEVICE_INFO> &openDevices);

    // Stop All: ends the program and stops every axis (and with them an
    // interpolated move) of every open controller, all controllers at once,
    // each on its own link; one line per controller as its stops answer.
    void stopAllControllers();

protected:
    void closeEvent(QCloseEvent *event) override;

public slots:
    void slotOfRefreshDockQaction(bool status);
    void slotOfShowOrHideDeviceDock(bool check);
    void slotOfShowOrHideDebugDock(bool check);
    void slotOfShowOrHideStatusDock(bool check);
    void slotOfCreateNewDeviceConnect(CONNECT_DEVICE info);
    void slotOfCloseDevice(int deviceType, int id);
    void slofOfCloseConnectDevice(bool check);
    void slotOfShowConnectDeviceDialog(bool check);
    void changeLanguage(bool check);

protected:
    void changeEvent(QEvent *event) override;

private:
    enum DockIndex { DeviceDock, PrintDock, StatusDock };

    // Language: the catalogue of the active language stays installed; each
    // use of the language entry switches between English and Chinese.
    bool installCatalogue(bool chinese);
    void removeCatalogues();
    void retranslateTexts();

    void createObjects();
    void connectSignals();
    void createDocks();
    void placeDock(QDockWidget *dock, const QString &title, Qt::DockWidgetArea area);
    void refreshDockActions();
    QDockWidget *dockAt(DockIndex index) const;
    void showOrHideDock(DockIndex index, bool show);
    // Runs `work` on a thread of its own and hands its result to `then` on
    // this thread: what may wait on a controller (open, close) runs there.
    void runOffThread(std::function<int()> work, std::function<void(int)> then);
    // The connect steps after the library's open of `device` returned result.
    void finishDeviceConnect(const DEVICE_INFO &device, int result);
    // The close steps after the library's close of `id` returned result.
    void finishDeviceClose(int id, int result);
    void createStopAllAction();
    void applyStopAllTexts();
    void startPollingPass();

    // Why stops were sent; each controller's line and what follows it
    // depend on it.
    enum StopTag { StopAllTag, CloseConnectTag, CloseWindowTag };
    // Of `ids`, the controllers that report motion; asks when there are any.
    // False when the operator cancels; on "Stop and close" their stops go
    // out, tagged `tag`.
    bool confirmClosing(const QList<int> &ids, StopTag tag);
    void stopResult(int id, LinkCommand command, int result);

    // What the workbench remembers between runs.
    void restoreWindow();
    void connectAtStart();
    void reportSettingsWrite(bool written);
    void showRememberedControllers();

    // The File menu: it acts on the view of the tab in front.
    void createFileMenu();
    TQD2810View *currentView() const;
    void clickInCurrentView(const char *buttonName);
    void refreshFileMenu();
    void showRecentPrograms();
    void openRecentProgram(const QString &filePath);
    // Takes files that are gone off the recent list, one line each; false
    // when `filePath` (if given) was one of them.
    bool dropMissingPrograms(const QString &filePath = QString());
    void rememberProgram(const QString &filePath);

    Ui::MainWindow *ui;
    QTabWidget *tabWidget = nullptr;
    // Guarded: a dock deleted by its owner must not be touched afterwards.
    QList<QPointer<QDockWidget>> dockList;
    QList<DEVICE_INFO> deviceInfoList;
    TQD2810 *controller = nullptr;
    QThread *controllerThread = nullptr;
    CenterWidget *centerWidget = nullptr;
    DeviceListDock *deviceList = nullptr;
    DebugMessage *debugPrint = nullptr;
    StatusView *statusView = nullptr;
    ConnectDevice *connectDevice = nullptr;
    QAction *stopAllAction = nullptr;
    // Controllers being opened on a thread of their own. Their ids count as
    // taken.
    QList<DEVICE_INFO> pendingDeviceList;
    // Controllers being closed on a thread of their own.
    QList<int> closingIds;
    // The threads of opens and closes under way.
    QList<QThread *> workThreads;

    StopRound stops;
    // Closing the window waits for the stops of "Stop and close": the
    // controllers whose stops have not answered yet, and whether one failed
    // (the window then stays, with the failure in the print dock).
    QList<int> stopsBeforeClosing;
    bool stopBeforeClosingFailed = false;
    bool closingAfterStops = false;

    WorkbenchSettings *settings = nullptr;

    QTranslator *translator = nullptr;
    // Qt's own catalogue of the active language; none for English.
    QTranslator *qtTranslator = nullptr;
    bool chineseActive = false;
};

#endif
