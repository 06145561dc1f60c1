#include "mytablewidgetitem.h"

#include "commandcatalogue.h"
#include "mytablewidget.h"
#include "trace.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QRect>

namespace {

// The command names in the language of the moment, built once per language:
// a language change drops the list, the cells made before keep theirs.
class ChooserNames : public QObject {
public:
    static const QStringList &current()
    {
        // One instance per application object, which tells it of language
        // changes; made again should the application object change.
        static QPointer<ChooserNames> instance;
        QCoreApplication *app = QCoreApplication::instance();
        if (!instance || instance->parent() != app) {
            delete instance.data();
            instance = new ChooserNames;
            if (app) {
                instance->setParent(app);
                app->installEventFilter(instance);
            }
        }
        if (instance->names.isEmpty())
            instance->names = CommandCatalogue::displayNames();
        return instance->names;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange && watched == QCoreApplication::instance())
            names.clear();
        return false;
    }

private:
    QStringList names;
};

} // namespace

MyTableWidgetItem::MyTableWidgetItem()
    : QObject(nullptr)
    , QTableWidgetItem(0)
    , names(ChooserNames::current())
{
}

MyTableWidgetItem::~MyTableWidgetItem()
{
    delete combo;
}

void MyTableWidgetItem::setCommandCode(quint16 value)
{
    if (value == code)
        return;
    code = value;
    if (auto *table = qobject_cast<MyTableWidget *>(tableWidget()))
        table->setModified(true);
}

void MyTableWidgetItem::setTextFromCode(quint16 value)
{
    const int index = CommandCatalogue::indexOfCode(value);
    setText(index < 0 ? QString() : names.value(index));
}

void MyTableWidgetItem::showCombbox(QRect rect)
{
    TRACE() << "showCombbox";
    if (!combo) {
        combo = new QComboBox(nullptr);
        combo->setWindowFlags(Qt::FramelessWindowHint);
        combo->addItems(names);
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MyTableWidgetItem::itemChange,
                Qt::DirectConnection);
    }
    if (combo->isHidden()) {
        combo->setCurrentIndex(0);
        combo->setGeometry(rect);
        combo->show();
    } else {
        combo->setCurrentIndex(0);
    }
    combo->raise();
}

void MyTableWidgetItem::itemChange(int index)
{
    TRACE() << index;
    // Without a chooser yet, it would stand at its first entry.
    setText(combo ? combo->currentText() : names.value(0));
    if (index >= 0 && index < CommandCatalogue::Count)
        setCommandCode(CommandCatalogue::at(index).code);
    if (combo)
        combo->close();
    TRACE() << code;
}

bool MyTableWidgetItem::event(QEvent *event)
{
    Q_UNUSED(event)
    TRACE() << "item event";
    return false;
}
