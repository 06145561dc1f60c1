// The operator's strip at the top of an operation view, outside its scroll
// area: the X, Y and Z positions in large digits, their speeds and states,
// the program and link states, and the keyboard-jog and step controls. It
// only shows what it is handed; nothing in it takes the focus.
#ifndef READOUTSTRIP_H
#define READOUTSTRIP_H

#include "readoutvalues.h"
#include "tqd2810library.h"

#include <QFrame>

#include <array>
#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;
class QToolButton;

class ReadoutStrip : public QFrame {
    Q_OBJECT
public:
    explicit ReadoutStrip(QWidget *parent = nullptr);

    // Shows a status record; a hidden strip keeps it and shows it when it
    // is shown again, so it costs nothing while its view is out of sight.
    void showRecord(const machine_status &info);
    // While the link is lost every value reads "–".
    void setLinkLost(bool lost);

    // The checkable "Keyboard Jog" button (Ctrl+J).
    QToolButton *keyJogButton() const { return keyJog; }
    // The chosen step; none for continuous jogging.
    std::optional<double> jogStep() const;

    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct AxisLabels {
        QLabel *position, *speed, *state;
    };
    QWidget *makeAxis(int axis);
    // The width the axes and the controls need side by side.
    int oneRowWidth() const;
    // The controls beside the axes, or under them.
    void arrange(bool twoRows);
    // Beside them when `width` has room for both.
    void fitArrangement(int width);
    void retranslate();
    void render();
    void showNumber(QLabel *label, const QString &text);
    void showState(QLabel *label, const QString &word, const QColor &background, const QColor &foreground);

    QGridLayout *arrangement = nullptr;
    QWidget *axesBox = nullptr;
    QWidget *controlsBox = nullptr;
    QGridLayout *controls = nullptr;
    QWidget *stepBox = nullptr;
    // The controls sit under the axes: the strip is too narrow for one row.
    bool controlsUnder = false;
    std::array<AxisLabels, 3> axes{};
    QLabel *program = nullptr;
    QLabel *link = nullptr;
    QLabel *stepCaption = nullptr;
    QToolButton *keyJog = nullptr;
    QComboBox *step = nullptr;

    std::optional<machine_status> record;
    bool linkLost = false;
    // A record or link change arrived while the strip was hidden.
    bool stale = false;
};

#endif
