// Stopping controllers: the stops sent to each (the running program's, so
// that it starts no further move, and those of axes 0, 1 and 2, which end an
// interpolated move as well; handed to the link together, so that they go
// out together and the axis stops again once the program's is confirmed),
// and each controller's outcome as soon as all of its stops have answered. The stops of several controllers go out side
// by side, each on its own link; a controller that does not answer delays
// only its own outcome.
#ifndef STOPROUND_H
#define STOPROUND_H

#include "linkcommand.h"

#include <QHash>
#include <QString>

#include <optional>

class TQD2810;

class StopRound {
public:
    // The outcome of stopping one controller: the first call that failed.
    struct Outcome {
        int id = 0;
        int tag = 0; // as given to send()
        bool ok = true;
        QString call;
        int code = 0;
    };

    // Sends the stops of controller `id`; `tag` comes back with its outcome.
    void send(TQD2810 &controller, int id, int tag = 0);
    // Takes a command's result. When it is the last stop of a controller
    // that this round sent, gives that controller's outcome. Results of
    // other commands are none of its business.
    std::optional<Outcome> take(const LinkCommand &command, int result);
    // Stops sent whose results have not come back yet.
    bool isPending() const { return !tickets.isEmpty(); }

    // The print dock's line for one stopped controller ("TQD2810-0 ...").
    static QString line(const QString &device, const Outcome &outcome);

private:
    struct Controller {
        Outcome outcome;
        int left = 0;
    };
    // Ticket of each stop sent, to the controller it belongs to, by the
    // ticket of that controller's first stop.
    QHash<quint64, quint64> tickets;
    QHash<quint64, Controller> controllers;
};

#endif
