#include "console.h"

#include "trace.h"

#include <QKeyEvent>

void Console::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    TRACE() << key;
    if (key >= 32 && key <= 126) {
        // Key codes of letters are those of the capitals.
        setText(text() + QChar(key));
    } else if (key == Qt::Key_Backspace) {
        QString shorter = text();
        shorter.chop(1);
        setText(shorter);
    } else if (key == Qt::Key_Return) {
        clear();
    }
    // The generic handling edits nothing, so the line edit's own editing keys
    // (cursor movement, Delete, selection) stay without effect.
    QWidget::keyPressEvent(event);
}
