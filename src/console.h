// The one-line input field under the message log. It builds its text from
// the key codes it receives: printable codes are appended, Backspace removes
// the last character, Return clears the field. Nothing typed is sent anywhere.
#ifndef CONSOLE_H
#define CONSOLE_H

#include <QLineEdit>

class Console : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

#endif
