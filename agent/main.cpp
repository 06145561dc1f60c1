// tqd2810-agent: watches the configured controllers and publishes their
// state and events to an MQTT broker, until SIGTERM or SIGINT.
#include "agentconfig.h"
#include "agentlog.h"
#include "agentservice.h"
#include "signalwatcher.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>

namespace {

// Exit codes: a wrong command line or configuration, a client that cannot start.
constexpr int ExitConfiguration = 2;
// A refused setting or a signal watcher that cannot be set up ends here too, not just a client.
constexpr int ExitStart = 1;

} // namespace

// Settles the settings first, and touches signals, threads and the network only after that. A bad
// command line or configuration returns 2, a failed start 1, and a run ended by a signal 0.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tqd2810-agent"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TQD_AGENT_VERSION));
    // A broker or controller that hangs up must not end the agent.
    ::signal(SIGPIPE, SIG_IGN);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Publishes the state of TQD2810 controllers to an MQTT broker; reads the controllers, never commands them.\n"
        "The broker password comes from [broker] passwordFile or the environment variable TQD2810_AGENT_PASSWORD."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption configOption({QStringLiteral("c"), QStringLiteral("config")},
                                          QStringLiteral("The configuration file (INI; see docs/agent.md)."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption checkOption(QStringLiteral("check"),
                                         QStringLiteral("Check the configuration and the password, then exit."));
    parser.addOption(configOption);
    parser.addOption(checkOption);
    // parse() only reports errors, where process() would print them and exit by itself; so the
    // text goes through AgentLog and the exit code is 2.
    if (!parser.parse(app.arguments())) {
        AgentLog::line(parser.errorText());
        return ExitConfiguration;
    }
    // parse() does not act on --help and --version. Both calls end the process, and they come
    // before the check for --config so that they work without it.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    if (!parser.isSet(configOption) || !parser.positionalArguments().isEmpty()) {
        AgentLog::line(QStringLiteral("usage: tqd2810-agent --config FILE [--check]"));
        return ExitConfiguration;
    }

    AgentConfig config;
    QString error;
    QByteArray password;
    QString warning;
    // The password is asked for only once the file has loaded; whichever step fails puts its
    // reason in error.
    if (!AgentConfig::load(parser.value(configOption), &config, &error)
        || !config.readPassword(&password, &warning, &error)) {
        AgentLog::line(error);
        return ExitConfiguration;
    }
    if (!warning.isEmpty())
        AgentLog::line(warning);
    if (!password.isEmpty() && config.broker.caFile.isEmpty())
        AgentLog::line(QStringLiteral("[broker] caFile: not set, so the password travels to the broker unencrypted"));
    // The checks above have run for --check too, so its answer covers the file and the password,
    // but not whether the broker can be reached.
    if (parser.isSet(checkOption)) {
        AgentLog::line(QStringLiteral("configuration good: %1 controller(s)").arg(config.controllers.size()));
        return 0;
    }

    // Before any thread starts, so that the handlers are in place for all.
    SignalWatcher watcher;
    if (!watcher.isValid()) {
        AgentLog::line(QStringLiteral("cannot watch for SIGTERM"));
        return ExitStart;
    }
    AgentService service(config, password);
    if (!service.start(&error)) {
        AgentLog::line(error);
        return ExitStart;
    }
    // A signal that arrives during start() is not lost: its byte waits in the socket pair until
    // exec() runs the notifier, and by then this connection exists.
    QObject::connect(&watcher, &SignalWatcher::terminationRequested, &app, [&app](int signal) {
        AgentLog::line(QStringLiteral("signal %1 received; ending").arg(signal));
        app.quit();
    });
    app.exec();
    service.stop();
    return 0;
}
