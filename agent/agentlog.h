// The agent's lines for its operator: one line per call on standard error
// (the journal, under systemd), whole even when several threads write.
#ifndef AGENTLOG_H
#define AGENTLOG_H

#include <QString>

namespace AgentLog {
void line(const QString &text);
}

#endif
