#include "keyjog.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

struct KeyTarget {
    int key;
    bool keypadOnly; // a digit counts only from the number pad
    KeyJog::Target target;
};

const KeyTarget keyTargets[] = {
    {Qt::Key_Left, false, {0, -1}},   {Qt::Key_Right, false, {0, +1}},   {Qt::Key_Up, false, {1, +1}},
    {Qt::Key_Down, false, {1, -1}},   {Qt::Key_PageUp, false, {2, +1}},  {Qt::Key_PageDown, false, {2, -1}},
    {Qt::Key_4, true, {0, -1}},       {Qt::Key_6, true, {0, +1}},        {Qt::Key_8, true, {1, +1}},
    {Qt::Key_2, true, {1, -1}},       {Qt::Key_9, true, {2, +1}},        {Qt::Key_3, true, {2, -1}},
};

// Widgets that use the arrow and page keys for themselves.
bool takesKeys(const QWidget *widget)
{
    if (const auto *box = qobject_cast<const QComboBox *>(widget))
        return box->isEditable();
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
           || qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget)
           || qobject_cast<const QAbstractItemView *>(widget);
}

} // namespace

std::optional<KeyJog::Target> KeyJog::target(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (modifiers & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
        return std::nullopt;
    for (const KeyTarget &entry : keyTargets)
        if (entry.key == key && (keypad || !entry.keypadOnly))
            return entry.target;
    return std::nullopt;
}

KeyJog::KeyJog(QWidget *view)
    : QObject(view)
    , view(view)
{
    // A jog a key holds ends when the focus moves, wherever it goes: the
    // key's release may never come back to the view.
    connect(qApp, &QApplication::focusChanged, this, &KeyJog::releaseAll);
}

void KeyJog::setOn(bool turnOn)
{
    if (turnOn == on)
        return;
    on = turnOn;
    if (on) {
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        releaseAll();
    }
}

bool KeyJog::jogsFrom(const QWidget *widget) const
{
    return widget && (widget == view || view->isAncestorOf(widget)) && !takesKeys(widget);
}

void KeyJog::releaseAll()
{
    for (int axis = 0; axis < 3; ++axis) {
        if (heldBy[axis]) {
            heldBy[axis] = 0;
            emit released(axis);
        }
    }
}

bool KeyJog::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    // A key event reaches the window first and then its focus widget: only
    // the widget counts.
    if (!watched->isWidgetType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);

    if (type == QEvent::KeyRelease) {
        // The key holding an axis ends its jog wherever its release lands;
        // auto-repeat's releases are not the key going up.
        for (int axis = 0; axis < 3; ++axis) {
            if (heldBy[axis] && heldBy[axis] == key->key()) {
                if (!key->isAutoRepeat()) {
                    heldBy[axis] = 0;
                    emit released(axis);
                }
                return true;
            }
        }
        return false;
    }

    const std::optional<Target> jog = target(key->key(), key->modifiers());
    if (!jog || !jogsFrom(static_cast<QWidget *>(watched)))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // The key goes to the view, not to a shortcut that happens to use it.
        event->accept();
        return true;
    }
    if (key->isAutoRepeat()) {
        // Auto-repeat never starts a jog: it only repeats the press of the
        // key that still holds its axis.
        if (heldBy[jog->axis] == key->key())
            emit pressed(jog->axis, jog->direction, true);
        return true;
    }
    // An axis that another key holds stays with that key.
    if (heldBy[jog->axis] && heldBy[jog->axis] != key->key())
        return true;
    heldBy[jog->axis] = key->key();
    emit pressed(jog->axis, jog->direction, false);
    return true;
}
