// Jogging from the keyboard in one operation view: Left/Right move X,
// Up/Down Y, Page Up/Page Down Z (and the number pad's 4/6, 8/2, 9/3). While
// it is on and the focus is in the view, outside a text field or table,
// a jog key's press and release are taken from the focused widget and
// reported; off, every key does what it always did.
#ifndef KEYJOG_H
#define KEYJOG_H

#include <QObject>

#include <array>
#include <optional>

class QWidget;

class KeyJog : public QObject {
    Q_OBJECT
public:
    struct Target {
        int axis;      // 0 X, 1 Y, 2 Z
        int direction; // +1 or -1
    };
    // The axis and direction a key jogs; none for any other key or for a
    // jog key held with Shift, Ctrl or Alt.
    static std::optional<Target> target(int key, Qt::KeyboardModifiers modifiers);

    explicit KeyJog(QWidget *view);

    bool isOn() const { return on; }
    // Switching off ends every jog a key holds.
    void setOn(bool on);
    // Whether jog keys typed into `widget` would jog: it is the view or in
    // it, and does not use those keys itself (text fields, tables).
    bool jogsFrom(const QWidget *widget) const;
    // Ends every jog a key holds, as if its key were released now.
    void releaseAll();

signals:
    // A jog key went down: its first press, or (repeat) its auto-repeat
    // while it holds the axis.
    void pressed(int axis, int direction, bool repeat);
    // The key holding the axis went up, or its jog was ended otherwise.
    void released(int axis);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *view;
    bool on = false;
    // The key holding each axis; 0 for none.
    std::array<int, 3> heldBy{};
};

#endif
