// The print dock: the operator's log. Every message arrives as a text and a
// colour and is appended as one time-stamped line; a console sits below.
//
// Lines take the time of their arrival. The first lines of a burst go into
// the log at once; once BurstLines have arrived within one pass of the event
// loop, the rest wait for the end of that pass and go in together, at most
// BatchLines per pass, so that a flood of messages costs a layout of the log
// per batch instead of one per line and the window answers in between.
// Order, time stamps and colours stay as they arrived, and the newest line
// is scrolled into view. Characters that would break a line (controls, the
// Unicode line and paragraph separators) are shown escaped.
#ifndef DEBUGMESSAGE_H
#define DEBUGMESSAGE_H

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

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

    // "[hh:mm:ss]: text", the text with line-breaking characters escaped.
    static QString logLine(const QTime &time, const QString &text);

    // Lines of one pass of the event loop that go into the log at once.
    static constexpr int BurstLines = 20;
    // Waiting lines that go into the log in one pass of the event loop.
    static constexpr int BatchLines = 2000;

public slots:
    void addTextToStatusDock(QString text, QColor color);

private:
    struct Line {
        QString text; // stamped
        QColor color;
    };
    class QTextEdit *logView() const;
    void append(const QVector<Line> &lines);
    void endOfPass();

    QPointer<QDockWidget> dock;
    // Lines of this pass beyond the burst, waiting for its end.
    QVector<Line> waiting;
    // Lines taken in this pass; -1 while no pass is counted.
    int linesThisPass = -1;
};

#endif
