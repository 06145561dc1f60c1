// Reads standard input line by line inside the event loop. At the end of
// input (for example when started in the background) it just stops reading.
#ifndef SIM_STDINREADER_H
#define SIM_STDINREADER_H

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

namespace sim {

class StdinReader : public QObject {
    Q_OBJECT
public:
    // A line longer than this is cut into pieces of this size.
    static constexpr int kMaxLine = 4096;

    explicit StdinReader(QObject *parent = nullptr);

signals:
    void lineReceived(const QString &line);

private:
    void readAvailable();

    QSocketNotifier notifier_;
    QByteArray pending_;
};

} // namespace sim

#endif
