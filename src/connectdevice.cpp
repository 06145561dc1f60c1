/*
 * Turns the dialog's fields into a connection request and converts addresses between QString and
 * the fixed-size field of the records. The list widget is rebuilt from the remembered controllers
 * row for row, so one row number indexes both. Forgetting only emits a signal; the entry stays
 * until setRememberedControllers is called with a new list.
 */
#include "connectdevice.h"

#include "typedfields.h"
#include "ui_connectdevice.h"

#include <QEvent>
#include <QKeySequence>
#include <QShortcut>

#include <cstring>

void setIpText(char (&ip)[DEVICE_IP_BYTES], const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    std::memset(ip, 0, sizeof ip);
    std::memcpy(ip, bytes.constData(), qMin<size_t>(bytes.size(), sizeof ip));
}

QByteArray ipBytes(const char (&ip)[DEVICE_IP_BYTES])
{
    const void *zero = std::memchr(ip, 0, sizeof ip);
    // The search is bounded by the field, since a 15-character address has no zero to stop at; the
    // length is then 15.
    const int length = zero ? int(static_cast<const char *>(zero) - ip) : int(sizeof ip);
    return QByteArray(ip, length);
}

QString ipText(const char (&ip)[DEVICE_IP_BYTES])
{
    return QString::fromLatin1(ipBytes(ip));
}

int deviceTypeForIndex(int index)
{
    return index == 0 ? int(DEVICE_TYPE_TQD2810) : 0;
}

ConnectDevice::ConnectDevice(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ConnectDevice)
{
    // This also connects the on_<object>_<signal> slots by name, so a widget and its slot must be
    // renamed together.
    ui->setupUi(this);
    qRegisterMetaType<CONNECT_DEVICE>("CONNECT_DEVICE");
    setWindowTitle(QObject::tr("Connect"));
    // With the widget context, Delete acts only while the list has the focus and still edits text
    // in the address and port fields.
    auto *forget = new QShortcut(QKeySequence::Delete, ui->lwRemembered, nullptr, nullptr, Qt::WidgetShortcut);
    connect(forget, &QShortcut::activated, this, &ConnectDevice::on_pbForget_clicked);
    ui->pbForget->setEnabled(false);
}

ConnectDevice::~ConnectDevice()
{
    delete ui;
}

void ConnectDevice::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        typedfields::retranslateKeeping(this, [this] { ui->retranslateUi(this); });
        // The list entries are worded in code, not in the form, so they have to be rebuilt for the
        // new language.
        showRemembered();
    }
}

void ConnectDevice::setRememberedControllers(const QList<WorkbenchSettings::Controller> &controllers)
{
    remembered = controllers;
    showRemembered();
}

void ConnectDevice::showRemembered()
{
    // Holds back the row-change signal during the rebuild, so that the slot filling the fields
    // does not run.
    const QSignalBlocker quiet(ui->lwRemembered);
    ui->lwRemembered->clear();
    for (const WorkbenchSettings::Controller &controller : qAsConst(remembered)) {
        const QString text = controller.connectAtStart
            ? QObject::tr("%1 : %2 (at start)").arg(controller.address).arg(controller.port)
            : QObject::tr("%1 : %2").arg(controller.address).arg(controller.port);
        ui->lwRemembered->addItem(text);
    }
    // Set by hand, because the slot that otherwise does it was silenced above and no row is picked
    // now.
    ui->pbForget->setEnabled(false);
}

void ConnectDevice::on_lwRemembered_currentRowChanged(int row)
{
    ui->pbForget->setEnabled(row >= 0 && row < remembered.size());
    if (row < 0 || row >= remembered.size())
        return;
    const WorkbenchSettings::Controller &picked = remembered.at(row);
    ui->leAddr->setText(picked.address);
    ui->lePort->setText(QString::number(picked.port));
    ui->cbConnectAtStart->setChecked(picked.connectAtStart);
}

void ConnectDevice::on_pbForget_clicked()
{
    const int row = ui->lwRemembered->currentRow();
    if (row >= 0 && row < remembered.size())
        emit forgetController(remembered.at(row).address, remembered.at(row).port);
}

void ConnectDevice::on_pbConfirm_clicked()
{
    const int port = ui->lePort->text().toInt(nullptr, 10);  // 0 when not a number
    const int index = ui->cbDeviceList->currentIndex();
    const QString address = ui->leAddr->text();
    // With no address the dialog stays open and nothing is emitted.
    if (address.isEmpty())
        return;

    CONNECT_DEVICE request;
    setIpText(request.ip, address);
    request.port = port;
    request.deviceType = deviceTypeForIndex(index);
    request.connectAtStart = ui->cbConnectAtStart->isChecked();
    emit connectInfo(request);
    close();
}

void ConnectDevice::on_pbCancel_clicked()
{
    close();
}
