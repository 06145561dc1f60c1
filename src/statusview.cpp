#include "statusview.h"

#include "tqd2810library.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
enum { ColumnCount = 12 };
// The codes a row was last given, kept on its first item so the words can be
// decoded again in another language.
const int CodesRole = Qt::UserRole + 1;

bool allSet(int word, int mask)
{
    return (word & mask) == mask;
}
} // namespace

StatusView::StatusView(QObject *parent)
    : QObject(parent)
{
}

StatusView::~StatusView()
{
    delete dock;  // takes the table and the model with it
}

QDockWidget *StatusView::getDockWidget()
{
    if (!dock)
        dock = new QDockWidget;
    return dock;
}

void StatusView::initDockWidget()
{
    if (!dock)
        return;
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                      | QDockWidget::DockWidgetFloatable);

    table = new QTableView;
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();

    model = new QStandardItemModel(0, ColumnCount, table);
    model->setHorizontalHeaderLabels(headerTexts());
    table->setModel(model);

    auto *layout = new QVBoxLayout;
    layout->addWidget(table, 5);
    auto *content = new QWidget;
    content->setLayout(layout);
    dock->setWidget(content);
}

QStringList StatusView::headerTexts()
{
    return {QObject::tr("Device"), QObject::tr("LinkStatus"), QObject::tr("DeviceStatus"),
            QObject::tr("XStatus"), QObject::tr("YStatus"),   QObject::tr("ZStatus"),
            QObject::tr("XHome"),   QObject::tr("YHome"),     QObject::tr("ZHome"),
            QObject::tr("XLimit"),  QObject::tr("YLimit"),    QObject::tr("ZLimit")};
}

QStringList StatusView::statusWords(const QVector<int> &codes)
{
    const int link = codes.value(0), device = codes.value(1), x = codes.value(2), y = codes.value(3),
              z = codes.value(4);
    return {linkText(link), modeText(device), runText(x),   runText(y),   runText(z),   homeText(x),
            homeText(y),    homeText(z),      limitText(x), limitText(y), limitText(z)};
}

void StatusView::retranslate()
{
    if (!model)
        return;
    model->setHorizontalHeaderLabels(headerTexts());
    for (int row = 0; row < model->rowCount(); ++row) {
        const QStringList words = statusWords(model->item(row, 0)->data(CodesRole).value<QVector<int>>());
        for (int column = 1; column < ColumnCount; ++column)
            model->item(row, column)->setText(words.at(column - 1));
    }
}

QString StatusView::linkText(int linkStatus)
{
    return linkStatus != 0 ? QObject::tr("Connect") : QObject::tr("Disconnect");
}

QString StatusView::modeText(int deviceStatus)
{
    if (deviceStatus & TQD_RUN_MANUAL)
        return QObject::tr("Manual");
    if (deviceStatus & TQD_RUN_AUTO)
        return QObject::tr("Auto");
    return QObject::tr("Unkown");
}

QString StatusView::runText(int axisStatus)
{
    if (axisStatus & TQD_AXIS_RUNNING)
        return QObject::tr("Running");
    if (axisStatus & TQD_AXIS_PAUSED)
        return QObject::tr("Pause");
    if (axisStatus & TQD_AXIS_STOPPED)
        return QObject::tr("Stop");
    return QObject::tr("Unkown");
}

QString StatusView::homeText(int axisStatus)
{
    if (axisStatus & TQD_AXIS_HOMING)
        return QObject::tr("Home");
    if (axisStatus & TQD_AXIS_HOME_DONE)
        return QObject::tr("Home Done");
    if (axisStatus & TQD_AXIS_NOT_HOMED)
        return QObject::tr("No Home");
    if (axisStatus & TQD_AXIS_HOME_TIMEOUT)
        return QObject::tr("Home Overtime");
    return QObject::tr("Unkown");
}

QString StatusView::limitText(int axisStatus)
{
    // Both "not triggered" bits are tested before both "triggered" bits.
    if (allSet(axisStatus, TQD_AXIS_LIMIT_N_CLEAR | TQD_AXIS_LIMIT_P_CLEAR))
        return QObject::tr("No Limit");
    if (allSet(axisStatus, TQD_AXIS_LIMIT_N | TQD_AXIS_LIMIT_P))
        return QObject::tr("Limit +&- Trigger");
    if (axisStatus & TQD_AXIS_LIMIT_N)
        return QObject::tr("Limit- Trigger");
    if (axisStatus & TQD_AXIS_LIMIT_P)
        return QObject::tr("Limit+ Trigger");
    if (axisStatus & TQD_AXIS_LIMIT_P_CLEAR)
        return QObject::tr("Limit+ No Trigger");
    if (axisStatus & TQD_AXIS_LIMIT_N_CLEAR)
        return QObject::tr("Limit- No Trigger");
    return QObject::tr("Unkown");
}

void StatusView::addInfo(QString device, int linkStatus, int deviceStatus, int xStatus, int yStatus, int zStatus)
{
    if (!model)
        return;
    const QVector<int> codes{linkStatus, deviceStatus, xStatus, yStatus, zStatus};
    const QStringList words = statusWords(codes);

    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->item(row, 0)->text() == device) {
            model->item(row, 0)->setData(QVariant::fromValue(codes), CodesRole);
            for (int column = 1; column < ColumnCount; ++column)
                model->item(row, column)->setText(words.at(column - 1));
            return;
        }
    }

    QList<QStandardItem *> items{new QStandardItem(device)};
    items.first()->setData(QVariant::fromValue(codes), CodesRole);
    for (const QString &word : words)
        items.append(new QStandardItem(word));
    model->appendRow(items);
}
