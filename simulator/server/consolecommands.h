// Line commands on the simulator's standard input, for an operator trying
// programs and for tests: set inputs, show the controller's state, show the
// request counters.
#ifndef SIM_CONSOLECOMMANDS_H
#define SIM_CONSOLECOMMANDS_H

#include <QString>
#include <QStringList>

#include <functional>

namespace sim {

class ControllerCore;
class RequestDispatcher;

class ConsoleCommands {
public:
    ConsoleCommands(ControllerCore &core, const RequestDispatcher &dispatcher);

    // Carries out one line and returns the lines to print. quit is set by
    // the command "quit".
    QStringList execute(const QString &line, bool &quit);

    // Receives "stall on" (true) and "stall off" (false); without it the
    // command is refused.
    void setStallHandler(std::function<void(bool)> handler) { stallHandler_ = std::move(handler); }

    static QStringList helpText();

private:
    QStringList setInput(const QStringList &words);
    QStringList setStall(const QStringList &words);
    QStringList statusText() const;
    QStringList countersText() const;
    QStringList clockText() const;

    ControllerCore &core_;
    const RequestDispatcher &dispatcher_;
    std::function<void(bool)> stallHandler_;
};

} // namespace sim

#endif
