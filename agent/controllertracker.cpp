/*
 * Compares each poll result with what came before and returns an Outcome that says what to
 * publish: a changed online state, a due status and events. polled() takes a record and failed() a
 * failed call; both move m_link, but only polled() replaces m_last. Changes made during an outage
 * therefore show up as events at the first good poll after it.
 */
#include "controllertracker.h"

#include <cstring>

namespace {

// A limit counts as reached when its switch word or the axis's own word says so.
bool limitActive(const machine_status &s, int axis, bool positive)
{
    const uint32_t switches = positive ? s.limit_p_status : s.limit_n_status;
    const int bit = positive ? TQD_AXIS_LIMIT_P : TQD_AXIS_LIMIT_N;
    return (switches & (1u << axis)) != 0 || (s.axis_status[axis] & bit) != 0;
}

bool programRunning(const machine_status &s) { return (s.machine_run_status & TQD_RUN_AUTO) != 0; }

} // namespace

ControllerTracker::Outcome ControllerTracker::polled(const machine_status &status, qint64 nowMs)
{
    Outcome outcome;
    if (m_link != Link::Up) {
        outcome.onlineChanged = true;
        outcome.online = true;
        if (m_link == Link::Down)
            outcome.events.push_back({AgentEvent::LinkBack});
        outcome.statusDue = true;
        m_link = Link::Up;
    }
    // What happened while the link was down shows against the last record
    // seen before it went.
    if (m_haveLast) {
        addEdges(m_last, status, outcome.events);
        // Compares the records byte by byte, padding included; ControllerPoller zero-fills each
        // record before the read.
        if (std::memcmp(&m_last, &status, sizeof status) != 0)
            outcome.statusDue = true;
    } else {
        // The first record has nothing to be compared with, so a program already running then
        // raises no event.
        outcome.statusDue = true;
    }
    // Looks one poll ahead: the status goes out now if waiting for the next poll would leave the
    // last one older than HeartbeatMs.
    if (nowMs - m_lastStatusMs + m_pollMs > HeartbeatMs)
        outcome.statusDue = true;
    if (outcome.statusDue)
        m_lastStatusMs = nowMs;
    m_last = status;
    m_haveLast = true;
    return outcome;
}

ControllerTracker::Outcome ControllerTracker::failed(int code)
{
    Outcome outcome;
    // Further failures while down are silent, so an outage is reported once, with the code of its
    // first failure.
    if (m_link == Link::Down)
        return outcome;
    if (m_link == Link::Up) {
        AgentEvent lost;
        lost.kind = AgentEvent::LinkLost;
        lost.code = code;
        outcome.events.push_back(lost);
    }
    outcome.onlineChanged = true;
    outcome.online = false;
    m_link = Link::Down;
    return outcome;
}

void ControllerTracker::addEdges(const machine_status &before, const machine_status &now,
                                 std::vector<AgentEvent> &events) const
{
    if (!programRunning(before) && programRunning(now))
        events.push_back({AgentEvent::ProgramStarted});
    if (programRunning(before) && !programRunning(now))
        events.push_back({AgentEvent::ProgramEnded});
    // Only the step from inactive to active counts: a switch held over many polls gives one event,
    // and its release none.
    for (int axis = 0; axis < 3; ++axis) {
        for (const bool positive : {false, true}) {
            if (!limitActive(before, axis, positive) && limitActive(now, axis, positive)) {
                AgentEvent reached;
                reached.kind = AgentEvent::LimitReached;
                reached.axis = axis;
                reached.positive = positive;
                events.push_back(reached);
            }
        }
        if (!(before.axis_status[axis] & TQD_AXIS_HOME_TIMEOUT) && (now.axis_status[axis] & TQD_AXIS_HOME_TIMEOUT)) {
            AgentEvent timeout;
            timeout.kind = AgentEvent::HomeTimeout;
            timeout.axis = axis;
            events.push_back(timeout);
        }
    }
}
