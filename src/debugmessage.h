// The print dock: the operator's log. Every message arrives as a text and a
// colour and is appended as one time-stamped line; a console sits below.
#ifndef DEBUGMESSAGE_H
#define DEBUGMESSAGE_H

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

class QDockWidget;
class QTime;

class DebugMessage : public QObject {
    Q_OBJECT
public:
    explicit DebugMessage(QObject *parent = nullptr);
    ~DebugMessage() override;

    // The dock widget, created on the first call.
    QDockWidget *getDockWidget();
    // Builds the log view and the console inside the dock.
    void initDockWidget();

    // "[hh:mm:ss]: text"
    static QString logLine(const QTime &time, const QString &text);

public slots:
    void addTextToStatusDock(QString text, QColor color);

private:
    QPointer<QDockWidget> dock;
};

#endif
