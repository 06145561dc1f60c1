#include "debugmessage.h"

#include "console.h"

#include <QDockWidget>
#include <QFont>
#include <QTextCursor>
#include <QTextEdit>
#include <QTime>
#include <QVBoxLayout>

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
    log->setTabStopDistance(4);
    log->setFont(QFont(QStringLiteral("consolas"), 11, 50, false));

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
    return QLatin1Char('[') + time.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("]: ") + text;
}

void DebugMessage::addTextToStatusDock(QString text, QColor color)
{
    QWidget *content = dock ? dock->widget() : nullptr;
    if (!content)
        return;
    auto *log = content->findChild<QTextEdit *>();
    if (!log)
        return;

    // Inserted as plain text: messages carry file and program names, and a
    // "<" in one of them must not turn the line into markup (which would also
    // fold the double spaces some messages hold).
    QTextCursor cursor(log->document());
    cursor.movePosition(QTextCursor::End);
    if (!log->document()->isEmpty())
        cursor.insertBlock();
    QTextCharFormat format;
    format.setForeground(color);
    cursor.insertText(logLine(QTime::currentTime(), text), format);
    log->setTextColor(color);
    log->moveCursor(QTextCursor::End);
}
