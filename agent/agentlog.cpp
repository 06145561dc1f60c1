/*
 * Writes operator lines to standard error; the text is built before locking, so threads wait only
 * for write and flush.
 */
#include "agentlog.h"

#include <cstdio>
#include <mutex>

namespace AgentLog {

void line(const QString &text)
{
    static std::mutex mutex;
    const QByteArray bytes = QStringLiteral("tqd2810-agent: %1\n").arg(text).toUtf8();
    std::lock_guard<std::mutex> lock(mutex);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace AgentLog
