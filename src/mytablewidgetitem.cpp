#include "mytablewidgetitem.h"

#include "commandcatalogue.h"
#include "trace.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaMethod>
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

struct MyTableWidgetItem::Chooser {
    ~Chooser() { delete box; }
    QComboBox *box = nullptr;
    // Set while showCombbox resets the chooser as it opens.
    bool opening = false;
    QString textBefore;
    quint16 codeBefore = 0;
    QString textAfter;
    quint16 codeAfter = 0;
};

MyTableWidgetItem::MyTableWidgetItem()
    : QObject(nullptr)
    , QTableWidgetItem(0)
    , names(ChooserNames::current())
{
}

QComboBox *MyTableWidgetItem::combo() const { return shown ? shown->box : nullptr; }

// The chooser, if one was made, goes with its cell.
MyTableWidgetItem::~MyTableWidgetItem() = default;

void MyTableWidgetItem::setCommandCode(quint16 value)
{
    // Code 0 needs no entry of its own: a cell without one reads 0.
    if (value != commandCode())
        setData(CommandCodeRole, value);
}

void MyTableWidgetItem::setTextFromCode(quint16 value)
{
    const int index = CommandCatalogue::indexOfCode(value);
    setText(index < 0 ? QString() : names.value(index));
}

void MyTableWidgetItem::showCombbox(QRect rect)
{
    TRACE() << "showCombbox";
    if (!combo()) {
        shown = std::make_unique<Chooser>();
        shown->box = new QComboBox(nullptr);
        combo()->setWindowFlags(Qt::FramelessWindowHint);
        combo()->addItems(names);
        connect(combo(), QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MyTableWidgetItem::itemChange,
                Qt::DirectConnection);
        // The chooser's keys come before the window's shortcuts.
        combo()->installEventFilter(this);
        combo()->view()->installEventFilter(this);
    }
    if (combo()->isHidden()) {
        shown->textBefore = text();
        shown->codeBefore = commandCode();
        shown->opening = true;
        combo()->setCurrentIndex(0);
        shown->opening = false;
        shown->textAfter = text();
        shown->codeAfter = commandCode();
        combo()->setGeometry(rect);
        combo()->show();
    } else {
        combo()->setCurrentIndex(0);
    }
    combo()->raise();
}

void MyTableWidgetItem::itemChange(int index)
{
    TRACE() << index;
    // Without a chooser yet, it would stand at its first entry.
    const QString name = combo() ? combo()->currentText() : names.value(0);
    applyPick(index >= 0 && index < CommandCatalogue::Count ? CommandCatalogue::at(index).code : commandCode(), name);
    closeChooser();
    TRACE() << commandCode();
}

void MyTableWidgetItem::closeChooser()
{
    if (!combo() || combo()->isHidden())
        return;
    combo()->close();
    // The chooser is a window of its own: the keyboard goes back to the table.
    if (QTableWidget *table = tableWidget()) {
        table->activateWindow();
        table->setFocus(Qt::OtherFocusReason);
    }
}

void MyTableWidgetItem::applyPick(quint16 value, const QString &name)
{
    if (tableWidget() && isSignalConnected(QMetaMethod::fromSignal(&MyTableWidgetItem::commandPicked))) {
        emit commandPicked(value, name, shown && shown->opening);
    } else {
        setText(name);
        setCommandCode(value);
    }
}

void MyTableWidgetItem::openChooserList()
{
    if (combo() && combo()->isVisible())
        combo()->showPopup();
}

void MyTableWidgetItem::cancelChooser()
{
    combo()->hidePopup();
    closeChooser();
    // Only the opening reset is taken back; a cell changed otherwise since
    // stays as it is.
    const Chooser *open = shown.get();
    if (open && text() == open->textAfter && commandCode() == open->codeAfter
        && (text() != open->textBefore || commandCode() != open->codeBefore))
        applyPick(open->codeBefore, open->textBefore);
}

bool MyTableWidgetItem::eventFilter(QObject *watched, QEvent *event)
{
    if (!combo() || (watched != combo() && watched != combo()->view()))
        return false;
    const bool shortcut = event->type() == QEvent::ShortcutOverride;
    if (!shortcut && event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (key->key() != Qt::Key_Escape && !(enter && watched == combo()->view()))
        return false;
    if (shortcut) {
        event->accept();
        return true;
    }
    if (enter) {
        const int index = combo()->view()->currentIndex().row();
        combo()->hidePopup();
        if (index == combo()->currentIndex())
            itemChange(index);
        else if (index >= 0)
            combo()->setCurrentIndex(index);
    } else {
        cancelChooser();
    }
    return true;
}

bool MyTableWidgetItem::event(QEvent *event)
{
    TRACE() << "item event";
    return QObject::event(event);
}
