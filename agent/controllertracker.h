// What one controller's polls mean for its topics: whether it is online,
// which events happened since the last poll, and whether its status is due
// (it changed, or the last one is about a second old). No I/O: the poller
// feeds it each poll's result and publishes what it answers.
#ifndef CONTROLLERTRACKER_H
#define CONTROLLERTRACKER_H

#include "agentevent.h"

#include "tqd2810api.h"

#include <QtGlobal>

#include <vector>

class ControllerTracker {
public:
    // The status is published again when pollMs more would let it be older
    // than this.
    static constexpr qint64 HeartbeatMs = 1000;

    struct Outcome {
        bool onlineChanged = false;
        bool online = false;        // meaningful when onlineChanged
        bool statusDue = false;     // publish the record just polled
        std::vector<AgentEvent> events;
    };

    explicit ControllerTracker(int pollMs) : m_pollMs(pollMs) {}

    // A poll that filled status, at steady time nowMs.
    Outcome polled(const machine_status &status, qint64 nowMs);
    // A failed open or poll with the library's result code.
    Outcome failed(int code);

private:
    enum class Link { Unknown, Up, Down };

    void addEdges(const machine_status &before, const machine_status &now, std::vector<AgentEvent> &events) const;

    int m_pollMs;
    Link m_link = Link::Unknown;
    bool m_haveLast = false;
    machine_status m_last{};
    qint64 m_lastStatusMs = 0;
};

#endif
