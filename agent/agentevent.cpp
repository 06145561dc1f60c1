/*
 * Maps event kinds and axis numbers to the stable text keys used in payloads, with "unknown" for a
 * value outside the tables.
 */
#include "agentevent.h"

namespace {

struct KindKey {
    AgentEvent::Kind kind;
    const char *key;
};

// Searched by kind, not indexed, so the order of the entries is free.
constexpr KindKey kindKeys[] = {
    {AgentEvent::LinkLost, "link-lost"},
    {AgentEvent::LinkBack, "link-back"},
    {AgentEvent::ProgramStarted, "program-started"},
    {AgentEvent::ProgramEnded, "program-ended"},
    {AgentEvent::LimitReached, "limit-reached"},
    {AgentEvent::HomeTimeout, "home-timeout"},
};

constexpr const char *axisKeys[] = {"x", "y", "z"};

} // namespace

const char *AgentEvent::key(Kind kind)
{
    for (const KindKey &entry : kindKeys)
        if (entry.kind == kind)
            return entry.key;
    return "unknown";
}

const char *AgentEvent::axisKey(int axis)
{
    return axis >= 0 && axis < 3 ? axisKeys[axis] : "unknown";
}
