// Collects the trace lines (debug messages of the category "default") written
// while an instance lives, and passes everything else on. Lines may come from
// any thread (a controller is opened on a thread of its own).
#ifndef TRACECAPTURE_H
#define TRACECAPTURE_H

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class TraceCapture {
public:
    TraceCapture()
    {
        clear();
        previous() = qInstallMessageHandler(&TraceCapture::handle);
    }
    ~TraceCapture() { qInstallMessageHandler(previous()); }

    QStringList all() const
    {
        QMutexLocker lock(&mutex());
        return lines();
    }
    // Lines written from `function` in `file`, without their prefix.
    QStringList texts(const QString &file, const QString &function) const
    {
        const QRegularExpression prefix(QStringLiteral("^\\[ %1 : %2 : \\d+ \\]( (.*))?$")
                                            .arg(QRegularExpression::escape(file), function));
        QStringList found;
        for (const QString &line : all()) {
            const auto match = prefix.match(line);
            if (match.hasMatch())
                found << match.captured(2);
        }
        return found;
    }
    void clear()
    {
        QMutexLocker lock(&mutex());
        lines().clear();
    }

private:
    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }
    static QMutex &mutex()
    {
        static QMutex guard;
        return guard;
    }
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtDebugMsg && qstrcmp(context.category, "default") == 0) {
            QMutexLocker lock(&mutex());
            lines() << message;
        } else if (previous()) {
            previous()(type, context, message);
        }
    }
};

#endif
