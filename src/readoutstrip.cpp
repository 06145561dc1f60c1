/*
 * Builds the strip's widgets once and afterwards changes only texts, colours, widths and the place
 * of the controls. showRecord() and setLinkLost() store what they get and call render(), which
 * turns the stored state into words and numbers; while the strip is hidden it only sets `stale`,
 * and showEvent() catches up. A resize or a change of language ends in fitArrangement(), which
 * puts the controls beside the axes or under them. The labels that change have fixed widths, so a
 * new record seldom disturbs the layout.
 */
#include "readoutstrip.h"

#include "jogsteps.h"

#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>

using namespace readout;

namespace {

// What a value shows while it is unknown or stale.
const QString unknownText = QStringLiteral("\u2013");
// The widest numbers the labels are sized for; a wider one widens its label.
const QString widestPosition = QStringLiteral("-9999.999");
const QString widestSpeed = QStringLiteral("-999.999");

const QColor neutralBackground(215, 215, 215);
const QColor lostBackground(200, 0, 0);
const QColor connectedBackground(0, 150, 60);
const QColor runningBackground(0, 100, 210);

constexpr double PositionScale = 2.0; // of the view's font size
constexpr int Spacing = 14;

// Every digit as wide as any other, so a number never shifts as it changes.
QFont monospaced(double pointSize, bool bold)
{
    // QFontInfo describes the font really found, not the one asked for. Where the system's fixed
    // font turns out to be proportional, the family name and the style hint ask for a typewriter
    // face instead.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(font).fixedPitch()) {
        font.setFamily(QStringLiteral("monospace"));
        font.setStyleHint(QFont::TypeWriter);
    }
    font.setFixedPitch(true);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QLabel *makeLabel(const QString &name, const QFont &font, Qt::Alignment alignment)
{
    auto *label = new QLabel(unknownText);
    label->setObjectName(name);
    label->setFont(font);
    label->setAlignment(alignment);
    label->setFocusPolicy(Qt::NoFocus);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// A label of fixed size changes its text without laying out the strip again.
void fitTo(QLabel *label, const QString &text)
{
    const QFontMetrics metrics(label->font());
    const int width = metrics.horizontalAdvance(text) + 2 * label->margin() + 4;
    // Equal minimum and maximum sizes mean that an earlier call has fixed the label. A new label
    // has differing ones and gets its first size from this call, whatever the text.
    const bool fixed = label->minimumSize() == label->maximumSize();
    // A label only grows. Sized for "-9999.999", it keeps its size for "12.500"; "-12345.678"
    // widens it, and it stays that wide when shorter numbers return.
    if (!fixed || width > label->minimumWidth())
        label->setFixedSize(qMax(width, fixed ? label->minimumWidth() : 0), metrics.height() + 2 * label->margin());
}

// Wide enough for each of its words, so that a change of word never moves
// what stands beside it.
void fitWidth(QLabel *label, const QStringList &words)
{
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString &word : words)
        widest = qMax(widest, metrics.horizontalAdvance(word));
    // Unlike fitTo() this sets the width anew on each call, so a language with shorter words makes
    // the label narrower again.
    label->setFixedWidth(widest + 2 * label->margin() + 8);
}

void setColours(QLabel *label, const QColor &background, const QColor &foreground)
{
    // Setting a palette makes the label update itself even if nothing differs, and render() comes
    // here with each record, so equal colours end the call early.
    QPalette palette = label->palette();
    if (palette.color(QPalette::Window) == background && palette.color(QPalette::WindowText) == foreground)
        return;
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, foreground);
    label->setPalette(palette);
}

} // namespace

// The order matters: arrange() moves program, link, keyJog and stepBox, so all four and both grids
// must exist before it runs, and retranslate() measures the same widgets. The boxes are created
// without a parent; adding them to a layout of the strip makes the strip their owner.
ReadoutStrip::ReadoutStrip(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("droStrip"));
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    axesBox = new QWidget;
    auto *axesRow = new QHBoxLayout(axesBox);
    axesRow->setContentsMargins(0, 0, 0, 0);
    axesRow->setSpacing(Spacing);
    for (int axis = 0; axis < 3; ++axis)
        axesRow->addWidget(makeAxis(axis));

    program = makeLabel(QStringLiteral("droProgram"), font(), Qt::AlignCenter);
    link = makeLabel(QStringLiteral("droLink"), font(), Qt::AlignCenter);
    for (QLabel *label : {program, link}) {
        // A label does not paint its palette's Window colour unless it fills its background, so
        // setColours() would have no visible effect on it without this.
        label->setAutoFillBackground(true);
        label->setMargin(2);
    }

    keyJog = new QToolButton;
    keyJog->setObjectName(QStringLiteral("pbKeyJog"));
    keyJog->setCheckable(true);
    // A click must not take the focus away from the view, because the keys jog only while the view
    // has it. The step box below follows the same rule.
    keyJog->setFocusPolicy(Qt::NoFocus);
    // Unmistakable while on: the keys move the machine.
    keyJog->setStyleSheet(QStringLiteral("QToolButton:checked { background-color: rgb(255, 140, 0); "
                                         "color: rgb(0, 0, 0); font-weight: bold; "
                                         "border: 2px solid rgb(160, 60, 0); padding: 2px; }"));
    keyJog->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    stepCaption = new QLabel;
    stepCaption->setObjectName(QStringLiteral("lbJogStep"));
    step = new QComboBox;
    step->setObjectName(QStringLiteral("cbJogStep"));
    step->setFocusPolicy(Qt::NoFocus);
    // Entry 0 stands for continuous jogging. It carries no data, which is how jogStep() tells it
    // from a real step, and retranslate() gives it its text, so it must stay first.
    step->addItem(QString());
    for (double size : JogSteps::Choices)
        step->addItem(QString::number(size), size);
    stepCaption->setBuddy(step);
    stepBox = new QWidget;
    auto *stepRow = new QHBoxLayout(stepBox);
    stepRow->setContentsMargins(0, 0, 0, 0);
    stepRow->setSpacing(4);
    stepRow->addWidget(stepCaption);
    stepRow->addWidget(step, 1);

    controlsBox = new QWidget;
    controls = new QGridLayout(controlsBox);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setVerticalSpacing(2);
    controls->setHorizontalSpacing(Spacing);

    arrangement = new QGridLayout(this);
    arrangement->setContentsMargins(6, 2, 6, 2);
    arrangement->setSpacing(Spacing);
    // The strip is as narrow as its wider part; below its full width the
    // layout does not hold it, the controls move under the axes instead.
    arrangement->setSizeConstraint(QLayout::SetNoConstraint);
    arrangement->addWidget(axesBox, 0, 0, Qt::AlignLeft);
    // The empty middle column takes up all spare width, which keeps the axes at the left edge and
    // the controls at the right.
    arrangement->setColumnStretch(1, 1);
    arrange(false);

    retranslate();
    render();
}

void ReadoutStrip::arrange(bool twoRows)
{
    // Set before anything moves; fitArrangement() compares against it to see whether a move is
    // needed at all.
    controlsUnder = twoRows;
    // Beside the axes the controls stand two by two; under them, in a line.
    const std::pair<QWidget *, QPoint> places[] = {{program, {0, 0}}, {link, {0, 1}}, {keyJog, {1, 0}},
                                                   {stepBox, {1, 1}}};
    for (const auto &place : places) {
        controls->removeWidget(place.first);
        // x is the column and y the row of the two-by-two block. In a line the column becomes 2 *
        // x + y: program 0, link 1, keyJog 2 and stepBox 3, so the block is read column by column.
        const QPoint at = place.second;
        if (twoRows)
            controls->addWidget(place.first, 0, 2 * at.x() + at.y());
        else
            controls->addWidget(place.first, at.y(), at.x());
    }
    arrangement->removeWidget(controlsBox);
    // Under the axes the box spans all three columns, so its width does not widen the axes' column
    // alone.
    if (twoRows)
        arrangement->addWidget(controlsBox, 1, 0, 1, 3, Qt::AlignLeft);
    else
        arrangement->addWidget(controlsBox, 0, 2);
    // minimumSizeHint() depends on how the controls stand, so the layout around the strip has to
    // ask for it again.
    updateGeometry();
}

int ReadoutStrip::oneRowWidth() const
{
    // Added up from the single widgets and not from controlsBox, whose own hint changes with the
    // present arrangement. The result is thus the same in both arrangements, and the strip cannot
    // flip back and forth at one width.
    const QMargins margins = arrangement->contentsMargins();
    const int states = qMax(program->minimumSizeHint().width(), link->minimumSizeHint().width());
    const int jogging = qMax(keyJog->minimumSizeHint().width(), stepBox->minimumSizeHint().width());
    return margins.left() + axesBox->minimumSizeHint().width() + Spacing + states + Spacing + jogging
           + margins.right() + 2 * frameWidth();
}

QSize ReadoutStrip::minimumSizeHint() const
{
    // The wider of the two parts decides, not their sum, so a parent may shrink the strip below
    // oneRowWidth() and resizeEvent() gets the chance to move the controls.
    const QMargins margins = arrangement->contentsMargins();
    const int width = qMax(axesBox->minimumSizeHint().width(), controlsBox->minimumSizeHint().width());
    return {margins.left() + width + margins.right() + 2 * frameWidth(), sizeHint().height()};
}

void ReadoutStrip::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fitArrangement(event->size().width());
}

void ReadoutStrip::fitArrangement(int width)
{
    // A width of exactly oneRowWidth() still counts as room for one row. Nothing is moved unless
    // the answer differs from the present arrangement, so most steps of a resize cost only the
    // measuring.
    const bool twoRows = width < oneRowWidth();
    if (twoRows != controlsUnder)
        arrange(twoRows);
}

QWidget *ReadoutStrip::makeAxis(int axis)
{
    // `axis` must be 0, 1 or 2. The letter also goes into the object names, such as "droX",
    // "droXSpeed" and "droXState".
    const QString letter = QString(QLatin1Char("XYZ"[axis]));
    // QFontInfo gives a size in points even when the font was set in pixels, where the font's own
    // pointSizeF() would return -1.
    const double base = QFontInfo(font()).pointSizeF();
    const QFont large = monospaced(base * PositionScale, true);

    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);

    auto *name = makeLabel(QStringLiteral("dro%1Name").arg(letter), large, Qt::AlignLeft | Qt::AlignVCenter);
    name->setText(letter);
    // A reference into `axes`, so the labels made below are the very ones render() and
    // retranslate() use later.
    AxisLabels &labels = axes[axis];
    labels.position = makeLabel(QStringLiteral("dro%1").arg(letter), large, Qt::AlignRight | Qt::AlignVCenter);
    fitTo(labels.position, widestPosition);
    labels.speed = makeLabel(QStringLiteral("dro%1Speed").arg(letter), monospaced(base, false),
                             Qt::AlignRight | Qt::AlignVCenter);
    fitTo(labels.speed, widestSpeed);
    labels.state = makeLabel(QStringLiteral("dro%1State").arg(letter), font(), Qt::AlignCenter);
    labels.state->setAutoFillBackground(true);
    labels.state->setMargin(1);

    // The letter spans both rows; the position stands over the state and the speed, across the two
    // columns they share.
    grid->addWidget(name, 0, 0, 2, 1);
    grid->addWidget(labels.position, 0, 1, 1, 2, Qt::AlignRight);
    grid->addWidget(labels.state, 1, 1, Qt::AlignLeft);
    grid->addWidget(labels.speed, 1, 2, Qt::AlignRight);
    return box;
}

void ReadoutStrip::retranslate()
{
    // Runs at the end of construction and again at each change of language. Texts come first, then
    // the widths that depend on them, then the arrangement that depends on those widths.
    keyJog->setText(QObject::tr("Keyboard Jog"));
    // A button's new text takes its shortcut from the text's mnemonic.
    keyJog->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    keyJog->setToolTip(QObject::tr("Jog X with Left/Right, Y with Up/Down and Z with Page Up/Page Down "
                                   "while the view has the focus (%1)")
                           .arg(keyJog->shortcut().toString(QKeySequence::NativeText)));
    stepCaption->setText(QObject::tr("Step:"));
    step->setItemText(0, QObject::tr("Continuous"));
    step->setToolTip(QObject::tr("A chosen step moves an axis by exactly that distance per key press or click"));
    fitWidth(program, {programWord(false), programWord(true)});
    fitWidth(link, {linkWord(false), linkWord(true)});
    QStringList words;
    for (AxisState state : AllStates)
        words << stateWord(state);
    for (const AxisLabels &labels : axes) {
        labels.speed->setToolTip(QObject::tr("Speed"));
        fitWidth(labels.state, words);
    }
    // The words of another language may need more room, or less.
    fitArrangement(width());
    // The words in the state labels are still those of the old language; render() replaces them,
    // or marks the strip stale if it is hidden.
    render();
}

void ReadoutStrip::showRecord(const machine_status &info)
{
    record = info;
    render();
}

void ReadoutStrip::setLinkLost(bool lost)
{
    if (lost == linkLost)
        return;
    linkLost = lost;
    render();
}

std::optional<double> ReadoutStrip::jogStep() const
{
    // Entry 0 has no data, so its QVariant is invalid and the result is empty; a step's entry
    // returns the number stored with it, not its displayed text.
    const QVariant size = step->currentData();
    if (!size.isValid())
        return std::nullopt;
    return size.toDouble();
}

void ReadoutStrip::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // The strip already counts as visible when this event arrives, so render() gets past its own
    // check and clears `stale`.
    if (stale)
        render();
}

void ReadoutStrip::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ReadoutStrip::render()
{
    // Out of sight the strip only remembers that it has something to show.
    stale = !isVisible();
    if (stale)
        return;
    // Values need both a record and a link. The last record stays stored while the link is lost,
    // but every number and state shows the dash.
    const bool known = record && !linkLost;
    for (int axis = 0; axis < 3; ++axis) {
        const AxisLabels &labels = axes[axis];
        if (known) {
            showNumber(labels.position, numberText(record->real_pos[axis]));
            showNumber(labels.speed, numberText(record->real_speed[axis]));
            const AxisState state = axisState(*record, axis);
            showState(labels.state, stateWord(state), stateBackground(state), stateForeground(state));
        } else {
            showNumber(labels.position, unknownText);
            showNumber(labels.speed, unknownText);
            showState(labels.state, unknownText, neutralBackground, Qt::black);
        }
    }
    if (!known)
        showState(program, unknownText, neutralBackground, Qt::black);
    else if (programRunning(*record))
        showState(program, programWord(true), runningBackground, Qt::white);
    else
        showState(program, programWord(false), neutralBackground, Qt::black);
    // A lost link wins over a stored record. Without either, before the first record, the link too
    // is unknown and shows the dash.
    if (linkLost)
        showState(link, linkWord(true), lostBackground, Qt::white);
    else if (record)
        showState(link, linkWord(false), connectedBackground, Qt::white);
    else
        showState(link, unknownText, neutralBackground, Qt::black);
}

void ReadoutStrip::showNumber(QLabel *label, const QString &text)
{
    if (label->text() == text)
        return;
    // The label is widened before it gets the text, so a number longer than any before it is not
    // cut off.
    fitTo(label, text);
    label->setText(text);
}

void ReadoutStrip::showState(QLabel *label, const QString &word, const QColor &background,
                             const QColor &foreground)
{
    // Word and colours are compared separately, since a change of language alters the word alone.
    // The width is left as retranslate() fixed it.
    setColours(label, background, foreground);
    if (label->text() != word)
        label->setText(word);
}
