// tqd2810-sim: the controller simulator. Serves the link protocol of the
// controller library on a TCP port, runs the simulated controller on the
// real clock and takes operator commands on standard input.
#include "consolecommands.h"
#include "consoleprinter.h"
#include "controllercore.h"
#include "flashstore.h"
#include "requestdispatcher.h"
#include "serveroptions.h"
#include "simulationclock.h"
#include "simulatorserver.h"
#include "statelock.h"
#include "stdinreader.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // Qt's own poll-based event dispatcher: the glib one signals itself with
    // an extra system call whenever a socket notifier changes, that is on
    // every reply, which shows in the round trip of a status poll.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tqd2810-sim"));

    sim::ServerOptions options;
    QString message;
    bool exitNow = false;
    if (!sim::parseServerOptions(QCoreApplication::arguments(), options, message, exitNow)) {
        std::fprintf(stderr, "tqd2810-sim: %s (see --help)\n", qPrintable(message));
        return 2;
    }
    if (exitNow) {
        sim::printText(message);
        return 0;
    }

    // The flash belongs to one simulator at a time; a state directory that
    // cannot be used ends the simulator before it serves anyone.
    const QString stateDir = QDir(options.stateDir).absolutePath();
    if (!QDir().mkpath(stateDir)) {
        sim::printLine(QStringLiteral("flash: cannot create state directory %1").arg(stateDir));
        return 1;
    }
    sim::StateLock lock;
    std::string problem;
    if (!lock.acquire(stateDir.toStdString(), problem)) {
        sim::printLine("flash: " + problem);
        return 1;
    }
    auto store = std::make_shared<sim::FlashStore>(stateDir.toStdString());
    for (const std::string &warning : store->warnings())
        sim::printLine("flash: " + warning);
    if (!store->failure().empty()) {
        sim::printLine("flash: " + store->failure());
        return 1;
    }
    sim::ControllerCore core(store);
    core.setLogger([](const std::string &line) { sim::printLine(line); });

    sim::RequestDispatcher dispatcher(core);
    for (const auto &refusal : options.faults.refusals)
        dispatcher.refuse(refusal.first, refusal.second);
    if (options.logRequests)
        dispatcher.setRequestLogger([](const std::string &line) { sim::printLine(line); });

    sim::SimulationClock clock(core);
    sim::SimulatorServer server(dispatcher, clock, options.faults, options.limits);
    if (!server.listen(options.address, options.port)) {
        std::fprintf(stderr, "tqd2810-sim: cannot listen on %s:%u: %s\n",
                     qPrintable(options.address.toString()), options.port, qPrintable(server.errorString()));
        return 1;
    }
    clock.start();

    sim::ConsoleCommands commands(core, dispatcher);
    commands.setStallHandler([&server](bool on) { server.setStalled(on); });
    sim::StdinReader input;
    QObject::connect(&input, &sim::StdinReader::lineReceived, &app, [&commands](const QString &line) {
        bool quit = false;
        for (const QString &out : commands.execute(line, quit))
            sim::printLine(out);
        if (quit)
            QCoreApplication::quit();
    });

    sim::printLine(QStringLiteral("state in %1").arg(stateDir));
    sim::printLine(QStringLiteral("listening on %1").arg(server.listeningAddress()));
    return app.exec();
}
