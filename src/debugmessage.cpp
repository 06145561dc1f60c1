#include "debugmessage.h"

#include "console.h"
#include "visibletext.h"

#include <QDockWidget>
#include <QFont>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

DebugMessage::DebugMessage(QObject *parent)
    : QObject(parent)
{
}

DebugMessage::~DebugMessage()
{
    delete dock;
}

QDockWidget *DebugMessage::getDockWidget()
{
    if (!dock)
        dock = new QDockWidget;
    return dock;
}

void DebugMessage::initDockWidget()
{
    if (!dock)
        return;
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                      | QDockWidget::DockWidgetFloatable);

    auto *log = new QTextEdit;
    log->setReadOnly(true);
    // The log only grows: an undo history of its lines would double them.
    log->setUndoRedoEnabled(false);
    log->setTabStopDistance(4);
    log->setFont(QFont(QStringLiteral("consolas"), 11, 50, false));
    // While the log shows its end, the end stays in view when the dock
    // shrinks or the window is laid out anew; a log the operator scrolled
    // back stays where it is (until the next line arrives).
    QScrollBar *bar = log->verticalScrollBar();
    auto atEnd = std::make_shared<bool>(true);
    connect(bar, &QScrollBar::valueChanged, log, [bar, atEnd](int value) { *atEnd = value == bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, log, [bar, atEnd](int, int maximum) {
        if (*atEnd)
            bar->setValue(maximum);
    });

    auto *console = new Console;
    console->setFont(QFont(QStringLiteral("consolas"), 12, 75));

    auto *layout = new QVBoxLayout;
    layout->addWidget(log, 5);
    layout->addWidget(console, 1);
    auto *content = new QWidget;
    content->setLayout(layout);
    dock->setWidget(content);
}

QString DebugMessage::logLine(const QTime &time, const QString &text)
{
    return QLatin1Char('[') + time.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("]: ")
        + visibletext::escaped(text);
}

QTextEdit *DebugMessage::logView() const
{
    QWidget *content = dock ? dock->widget() : nullptr;
    return content ? content->findChild<QTextEdit *>() : nullptr;
}

void DebugMessage::addTextToStatusDock(QString text, QColor color)
{
    if (!logView())
        return;
    const Line line{logLine(QTime::currentTime(), text), color};
    if (linesThisPass < 0) {
        linesThisPass = 0;
        QTimer::singleShot(0, this, &DebugMessage::endOfPass);
    }
    if (++linesThisPass <= BurstLines && waiting.isEmpty())
        append({line});
    else
        waiting.append(line);
}

void DebugMessage::endOfPass()
{
    const int batch = std::min<int>(waiting.size(), BatchLines);
    append(waiting.mid(0, batch));
    waiting.remove(0, batch);
    // Lines still waiting keep the next pass counted, so that new ones
    // queue up behind them.
    if (waiting.isEmpty())
        linesThisPass = -1;
    else
        QTimer::singleShot(0, this, &DebugMessage::endOfPass);
}

void DebugMessage::append(const QVector<Line> &lines)
{
    QTextEdit *log = logView();
    if (!log || lines.isEmpty())
        return;
    // Inserted as plain text: messages carry file and program names, and a
    // "<" in one of them must not turn the line into markup (which would also
    // fold the double spaces some messages hold).
    QTextCursor cursor(log->document());
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    for (const Line &line : lines) {
        if (!log->document()->isEmpty())
            cursor.insertBlock();
        QTextCharFormat format;
        format.setForeground(line.color);
        cursor.insertText(line.text, format);
    }
    cursor.endEditBlock();
    log->setTextColor(lines.last().color);
    log->moveCursor(QTextCursor::End);
}
