// One event of a controller that the agent publishes on NAME/event: the
// kinds, with their stable keys in one table.
#ifndef AGENTEVENT_H
#define AGENTEVENT_H

struct AgentEvent {
    enum Kind {
        LinkLost,       // a link that was up failed; code says how
        LinkBack,       // the link is up after the controller was reported offline
        ProgramStarted, // the controller went into automatic (program) mode
        ProgramEnded,   // it left automatic mode
        LimitReached,   // a limit switch of axis became active; positive tells which
        HomeTimeout,    // axis reports that its homing timed out
    };

    Kind kind = LinkLost;
    int axis = -1;         // LimitReached, HomeTimeout: 0 X, 1 Y, 2 Z
    bool positive = false; // LimitReached: the positive (true) or negative switch
    int code = 0;          // LinkLost: the library's result code

    // "link-lost", "link-back", "program-started", "program-ended",
    // "limit-reached", "home-timeout".
    static const char *key(Kind kind);
    // "x", "y", "z".
    static const char *axisKey(int axis);
};

#endif
