/*
 * Shows the latest status codes of each device as a row of words in a dock table. getDockWidget()
 * has to come first, then initDockWidget(); until both have run, addInfo() and retranslate()
 * return without doing anything. addInfo() finds or appends the device's row and stores the raw
 * codes on its first item, and retranslate() decodes those stored codes again. Both get their
 * words from statusWords(), so a row reads the same whichever of them wrote it last.
 */
#include "statusview.h"

#include "statuswords.h"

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
} // namespace

StatusView::StatusView(QObject *parent)
    : QObject(parent)
{
}

StatusView::~StatusView()
{
    // The dock is held by a QPointer, so if a parent widget has deleted it already this deletes
    // null, which does nothing.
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

    // The table is the model's parent because setModel() does not take ownership.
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
    // value() gives 0 for an index past the end, so a row without stored codes is decoded as five
    // zeros instead of reading out of bounds.
    return StatusWords::texts(codes.value(0), codes.value(1), codes.value(2), codes.value(3), codes.value(4));
}

void StatusView::retranslate()
{
    if (!model)
        return;
    model->setHorizontalHeaderLabels(headerTexts());
    for (int row = 0; row < model->rowCount(); ++row) {
        const QStringList words = statusWords(model->item(row, 0)->data(CodesRole).value<QVector<int>>());
        // Column 0 holds the device name, which is not translated. The 11 words fill columns 1 to
        // 11, hence the offset of one.
        for (int column = 1; column < ColumnCount; ++column)
            model->item(row, column)->setText(words.at(column - 1));
    }
}

void StatusView::addInfo(QString device, int linkStatus, int deviceStatus, int xStatus, int yStatus, int zStatus)
{
    if (!model)
        return;
    const QVector<int> codes{linkStatus, deviceStatus, xStatus, yStatus, zStatus};
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem *first = model->item(row, 0);
        if (first->text() == device) {
            // Summaries come five times a second per controller and mostly
            // repeat the last: those change nothing (a stored vector never
            // compares equal inside a QVariant, so it is compared here).
            if (first->data(CodesRole).value<QVector<int>>() == codes)
                return;
            // The codes are stored along with the words: with old codes left here, retranslate()
            // would bring the old words back and the comparison above would test against an
            // outdated report.
            first->setData(QVariant::fromValue(codes), CodesRole);
            const QStringList words = statusWords(codes);
            for (int column = 1; column < ColumnCount; ++column)
                model->item(row, column)->setText(words.at(column - 1));
            return;
        }
    }

    const QStringList words = statusWords(codes);
    QList<QStandardItem *> items{new QStandardItem(device)};
    items.first()->setData(QVariant::fromValue(codes), CodesRole);
    for (const QString &word : words)
        items.append(new QStandardItem(word));
    model->appendRow(items);
}
