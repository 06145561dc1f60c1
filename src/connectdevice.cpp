#include "connectdevice.h"

#include "typedfields.h"
#include "ui_connectdevice.h"

#include <QEvent>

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
    ui->setupUi(this);
    qRegisterMetaType<CONNECT_DEVICE>("CONNECT_DEVICE");
    setWindowTitle(QObject::tr("Connect"));
}

ConnectDevice::~ConnectDevice()
{
    delete ui;
}

void ConnectDevice::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        typedfields::retranslateKeeping(this, [this] { ui->retranslateUi(this); });
}

void ConnectDevice::on_pbConfirm_clicked()
{
    const int port = ui->lePort->text().toInt(nullptr, 10);  // 0 when not a number
    const int index = ui->cbDeviceList->currentIndex();
    const QString address = ui->leAddr->text();
    if (address.isEmpty())
        return;

    CONNECT_DEVICE request;
    setIpText(request.ip, address);
    request.port = port;
    request.deviceType = deviceTypeForIndex(index);
    emit connectInfo(request);
    close();
}

void ConnectDevice::on_pbCancel_clicked()
{
    close();
}
