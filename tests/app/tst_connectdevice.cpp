// The connect dialog: its form, Confirm and Cancel, and the address field of
// the connection records.
#include "connectdevice.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>

// Operates the connect dialog through its widgets, found by object name, and reads the outcome
// from the connectInfo signal and from whether the dialog is still visible. A confirmed address
// ends up in a fixed field of 15 bytes, which has no terminator when it is full. The last tests
// therefore work on that field directly, through setIpText, ipText and ipBytes. Each test builds a
// dialog of its own, so typed values do not carry over to the next.
class TestConnectDevice : public QObject {
    Q_OBJECT
private slots:
    void formShowsDefaults();
    void widgetsUseDialogFont_data();
    void widgetsUseDialogFont();
    void confirm_data();
    void confirm();
    void cancelKeepsTypedValues();
    void languageChangeKeepsTypedValues();
    void addressField_data();
    void addressField();
    void addressFieldNeverOverflows();

private:
    // A missing widget ends the whole run through qFatal. QVERIFY cannot be used here: on failure
    // it returns without a value, and this function has to return a pointer.
    template <typename T> static T *child(ConnectDevice &dialog, const char *name)
    {
        auto *widget = dialog.findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
};

void TestConnectDevice::formShowsDefaults()
{
    ConnectDevice dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("ConnectDevice"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Connect"));
    // Wider than the fields: the controllers connected before sit beside them.
    QCOMPARE(dialog.size(), QSize(700, 314));
    QVERIFY(dialog.isHidden());
    QVERIFY(!dialog.isModal());
    // Looks the record type up by name and expects the id of the C++ type. The record travels as a
    // signal argument, and the spies below can keep a copy of it only through its metatype.
    QCOMPARE(QMetaType::type("CONNECT_DEVICE"), qMetaTypeId<CONNECT_DEVICE>());

    auto *models = child<QComboBox>(dialog, "cbDeviceList");
    QCOMPARE(models->count(), 1);
    QCOMPARE(models->itemText(0), QStringLiteral("TQD2810"));
    QCOMPARE(child<QLineEdit>(dialog, "leAddr")->text(), QStringLiteral("127.0.0.1"));
    // The limit equals the size of the record's address field, so an address that fits the line
    // edit is not cut on its way into the record.
    QCOMPARE(child<QLineEdit>(dialog, "leAddr")->maxLength(), 15);
    QCOMPARE(child<QLineEdit>(dialog, "lePort")->text(), QStringLiteral("8088"));
    QCOMPARE(child<QLabel>(dialog, "lbDeviceType")->text(), QStringLiteral("Device:"));
    QCOMPARE(child<QLabel>(dialog, "lbDeviceAddr")->text(), QStringLiteral("Addr:"));
    QCOMPARE(child<QLabel>(dialog, "lbDevicePort")->text(), QStringLiteral("Port:"));
    QCOMPARE(child<QPushButton>(dialog, "pbConfirm")->text(), QStringLiteral("Confirm"));
    QCOMPARE(child<QPushButton>(dialog, "pbCancel")->text(), QStringLiteral("Cancel"));
    QCOMPARE(child<QWidget>(dialog, "layoutWidget")->geometry(), QRect(10, 0, 411, 311));
}

void TestConnectDevice::widgetsUseDialogFont_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"lbDeviceType", "cbDeviceList", "lbDeviceAddr", "leAddr", "lbDevicePort", "lePort",
                             "pbConfirm", "pbCancel"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestConnectDevice::widgetsUseDialogFont()
{
    QFETCH(QString, name);
    ConnectDevice dialog;
    auto *widget = dialog.findChild<QWidget *>(name);
    QVERIFY(widget);
    // QFont::family names the family that was asked for, not the one the system found, so this
    // holds on a machine without the font.
    QCOMPARE(widget->font().family(), QStringLiteral("微软雅黑"));
    QCOMPARE(widget->font().pointSize(), 12);
}

void TestConnectDevice::confirm_data()
{
    QTest::addColumn<QString>("typedAddress");
    QTest::addColumn<QString>("typedPort");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<QByteArray>("ip");  // all 15 bytes of the field
    QTest::addColumn<int>("port");

    const QByteArray zeros(15, '\0');
    QTest::newRow("factory defaults") << "127.0.0.1" << "8088" << true
                                      << QByteArray("127.0.0.1").append(zeros.left(6)) << 8088;
    // The last two cells are not used: the test returns before it looks at a request.
    QTest::newRow("empty address: nothing, stays open") << "" << "8088" << false << QByteArray() << 0;
    // The port text is converted as a whole or not at all: "80a8" gives 0, not 80, and the request
    // still goes out.
    QTest::newRow("letters in port: port 0") << "127.0.0.1" << "80a8" << true
                                             << QByteArray("127.0.0.1").append(zeros.left(6)) << 0;
    QTest::newRow("empty port: port 0") << "127.0.0.1" << "" << true
                                        << QByteArray("127.0.0.1").append(zeros.left(6)) << 0;
    QTest::newRow("15 characters carried whole") << "127.100.200.250" << "9000" << true
                                                 << QByteArray("127.100.200.250") << 9000;
    QTest::newRow("16th character cannot be typed") << "127.100.200.2509" << "9000" << true
                                                    << QByteArray("127.100.200.250") << 9000;
}

void TestConnectDevice::confirm()
{
    QFETCH(QString, typedAddress);
    QFETCH(QString, typedPort);
    QFETCH(bool, emitted);
    QFETCH(QByteArray, ip);
    QFETCH(int, port);

    ConnectDevice dialog;
    dialog.show();
    // Waits for the window to be on screen before keys and clicks are sent to it.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy requests(&dialog, &ConnectDevice::connectInfo);
    QVERIFY(requests.isValid());

    auto *address = child<QLineEdit>(dialog, "leAddr");
    address->clear();
    // Typed key by key into the cleared field, so the length limit applies as it does at a
    // keyboard: of "127.100.200.2509" the final 9 is not taken.
    QTest::keyClicks(address, typedAddress);
    child<QLineEdit>(dialog, "lePort")->setText(typedPort);
    QTest::mouseClick(child<QPushButton>(dialog, "pbConfirm"), Qt::LeftButton);

    QCOMPARE(requests.count(), emitted ? 1 : 0);
    // The dialog closes exactly when a request has gone out.
    QCOMPARE(dialog.isVisible(), !emitted);
    if (!emitted)
        return;
    const auto request = requests.at(0).at(0).value<CONNECT_DEVICE>();
    // The length is given explicitly because a full field has no zero byte at which a C string
    // would end. It also brings the padding zeros of a short address into the comparison.
    QCOMPARE(QByteArray(request.ip, sizeof request.ip), ip);
    QCOMPARE(request.port, port);
    QCOMPARE(request.deviceType, int(DEVICE_TYPE_TQD2810));
    QVERIFY(request.remark.isEmpty());
}

void TestConnectDevice::cancelKeepsTypedValues()
{
    ConnectDevice dialog;
    QSignalSpy requests(&dialog, &ConnectDevice::connectInfo);
    QVERIFY(requests.isValid());
    dialog.show();
    child<QLineEdit>(dialog, "leAddr")->setText(QStringLiteral("127.0.0.9"));
    child<QLineEdit>(dialog, "lePort")->setText(QStringLiteral("9100"));
    QTest::mouseClick(child<QPushButton>(dialog, "pbCancel"), Qt::LeftButton);
    QVERIFY(dialog.isHidden());
    QCOMPARE(requests.count(), 0);

    // The same dialog object is shown again, and it must come back with the typed values, not with
    // its defaults.
    dialog.show();
    QCOMPARE(child<QLineEdit>(dialog, "leAddr")->text(), QStringLiteral("127.0.0.9"));
    QCOMPARE(child<QLineEdit>(dialog, "lePort")->text(), QStringLiteral("9100"));
}

void TestConnectDevice::languageChangeKeepsTypedValues()
{
    ConnectDevice dialog;
    child<QLineEdit>(dialog, "leAddr")->setText(QStringLiteral("127.0.0.9"));
    child<QLineEdit>(dialog, "lePort")->setText(QStringLiteral("9100"));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&dialog, &change);
    QCOMPARE(child<QLineEdit>(dialog, "leAddr")->text(), QStringLiteral("127.0.0.9"));
    QCOMPARE(child<QLineEdit>(dialog, "lePort")->text(), QStringLiteral("9100"));
    QCOMPARE(child<QComboBox>(dialog, "cbDeviceList")->itemText(0), QStringLiteral("TQD2810"));
}

void TestConnectDevice::addressField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("short address") << "127.0.0.1" << "127.0.0.1";
    QTest::newRow("15 characters, no terminator") << "127.100.200.250" << "127.100.200.250";
    // 20 characters go in and the first 15 stay; ":8088" falls away.
    QTest::newRow("longer text cut at 15") << "127.100.200.250:8088" << "127.100.200.250";
    QTest::newRow("empty") << "" << "";
}

void TestConnectDevice::addressField()
{
    QFETCH(QString, text);
    QFETCH(QString, readBack);
    DEVICE_INFO info;
    std::memset(info.ip, 'x', sizeof info.ip);
    setIpText(info.ip, text);
    QCOMPARE(ipText(info.ip), readBack);
    const QByteArray bytes = ipBytes(info.ip);
    QCOMPARE(bytes, readBack.toLatin1());
    // Reading at size() is allowed, since a QByteArray that owns its data keeps a zero there. For
    // a full field that zero cannot come from the field, so an array merely wrapped around it
    // would not do.
    QCOMPARE(bytes.constData()[bytes.size()], '\0');  // zero-terminated for the library
    // The rest of the field is zero.
    for (int i = readBack.size(); i < int(sizeof info.ip); ++i)
        QCOMPARE(info.ip[i], '\0');
}

void TestConnectDevice::addressFieldNeverOverflows()
{
    // Char arrays need no padding between them, so guard starts right behind ip and a write past
    // the field hits it first. The text has 31 characters, 16 more than fit; the nine G bytes must
    // survive it.
    struct Guarded {
        char ip[DEVICE_IP_BYTES];
        char guard[9];
    } field;
    std::memset(field.guard, 'G', sizeof field.guard);
    setIpText(field.ip, QStringLiteral("127.100.200.250.127.100.200.250"));
    QCOMPARE(QByteArray(field.guard, sizeof field.guard), QByteArray(9, 'G'));
    QCOMPARE(ipText(field.ip), QStringLiteral("127.100.200.250"));
}

QTEST_MAIN(TestConnectDevice)
#include "tst_connectdevice.moc"
