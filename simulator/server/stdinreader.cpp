/*
 * Collects what each read brings in pending_ and emits it line by line; an unfinished line waits
 * for the next read or the end of input.
 */
#include "stdinreader.h"

#include <cerrno>

#include <unistd.h>

namespace sim {

StdinReader::StdinReader(QObject *parent)
    : QObject(parent), notifier_(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&notifier_, &QSocketNotifier::activated, this, &StdinReader::readAvailable);
}

void StdinReader::readAvailable()
{
    char buf[1024];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        // At the end of input the descriptor stays readable, so the notifier would fire forever.
        notifier_.setEnabled(false);
        if (!pending_.isEmpty())
            emit lineReceived(QString::fromLocal8Bit(pending_));
        pending_.clear();
        return;
    }
    pending_.append(buf, static_cast<int>(n));
    int eol;
    while ((eol = pending_.indexOf('\n')) >= 0 || pending_.size() >= kMaxLine) {
        const int cut = eol >= 0 ? eol : kMaxLine;
        const QByteArray line = pending_.left(cut);
        // A line's newline is dropped with it; a cut at kMaxLine has none, so nothing more may go.
        pending_.remove(0, eol >= 0 ? cut + 1 : cut);
        emit lineReceived(QString::fromLocal8Bit(line).trimmed());
    }
}

} // namespace sim
