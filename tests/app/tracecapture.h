// Collects the trace lines (debug messages of the category "default") written
// while an instance lives, and passes everything else on.
#ifndef TRACECAPTURE_H
#define TRACECAPTURE_H

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class TraceCapture {
public:
    TraceCapture()
    {
        lines().clear();
        previous() = qInstallMessageHandler(&TraceCapture::handle);
    }
    ~TraceCapture() { qInstallMessageHandler(previous()); }

    QStringList all() const { return lines(); }
    // Lines written from `function` in `file`, without their prefix.
    QStringList texts(const QString &file, const QString &function) const
    {
        const QRegularExpression prefix(QStringLiteral("^\\[ %1 : %2 : \\d+ \\]( (.*))?$")
                                            .arg(QRegularExpression::escape(file), function));
        QStringList found;
        for (const QString &line : lines()) {
            const auto match = prefix.match(line);
            if (match.hasMatch())
                found << match.captured(2);
        }
        return found;
    }
    void clear() { lines().clear(); }

private:
    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtDebugMsg && qstrcmp(context.category, "default") == 0)
            lines() << message;
        else if (previous())
            previous()(type, context, message);
    }
};

#endif
