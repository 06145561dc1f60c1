// The connect dialog: the operator names a controller (model, IPv4 address,
// TCP port) and confirms; the dialog emits one CONNECT_DEVICE request and
// hides. Also the two records of the connection road.
#ifndef CONNECTDEVICE_H
#define CONNECTDEVICE_H

#include "workbenchsettings.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QMetaType>
#include <QString>

namespace Ui {
class ConnectDevice;
}

// Device type code of the TQD2810 model, the only model the workbench knows.
enum { DEVICE_TYPE_TQD2810 = 4099 };

// Size of the address field of both records. A 15-character address
// (such as "127.100.200.250") fills it with no terminating zero.
enum { DEVICE_IP_BYTES = 15 };

// A connection request, as the dialog emits it.
struct CONNECT_DEVICE {
    int deviceType = 0;
    char ip[DEVICE_IP_BYTES] = {};  // Latin-1, zero-padded
    int port = 0;
    QString remark;                 // always empty
    bool connectAtStart = false;    // to be connected whenever the workbench starts
};

// One open controller, as the main window records it.
struct DEVICE_INFO {
    QString name;
    int id = 0;
    int deviceType = 0;
    char ip[DEVICE_IP_BYTES] = {};  // same form as CONNECT_DEVICE::ip
    int port = 0;
    QString remark;
    bool connectAtStart = false;    // copied from the request
};

Q_DECLARE_METATYPE(CONNECT_DEVICE)

// Writes the Latin-1 bytes of `text` into an address field: at most
// DEVICE_IP_BYTES bytes, the rest zero.
void setIpText(char (&ip)[DEVICE_IP_BYTES], const QString &text);
// The address text of a field: its bytes up to the first zero or to its end.
QString ipText(const char (&ip)[DEVICE_IP_BYTES]);
// The same bytes with a terminating zero, for the controller library.
QByteArray ipBytes(const char (&ip)[DEVICE_IP_BYTES]);

// Device type code of the model at `index` of the dialog's model list
// (0 for an index that names no model).
int deviceTypeForIndex(int index);

class ConnectDevice : public QDialog {
    Q_OBJECT
public:
    explicit ConnectDevice(QWidget *parent = nullptr);
    ~ConnectDevice() override;

    // The controllers connected before, newest first, offered beside the
    // fields; picking one fills the fields and the Connect at start box.
    void setRememberedControllers(const QList<WorkbenchSettings::Controller> &controllers);

signals:
    void connectInfo(CONNECT_DEVICE info);
    // The operator took a controller off the list.
    void forgetController(QString address, int port);

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_pbConfirm_clicked();
    void on_pbCancel_clicked();
    void on_pbForget_clicked();
    void on_lwRemembered_currentRowChanged(int row);

private:
    void showRemembered();

    Ui::ConnectDevice *ui;
    QList<WorkbenchSettings::Controller> remembered;
};

#endif
