/*
 * Stops several controllers in parallel, so that one that does not answer cannot delay the others.
 * The main thread checks the options and addresses, starts a thread per controller and waits for
 * them all. The threads share the output and one flag, which decides the exit code.
 */
#include "stophandlers.h"

#include "invocation.h"
#include "jsonshapes.h"
#include "stopsequence.h"
#include "textshapes.h"
#include "tooloutput.h"

#include <atomic>
#include <thread>
#include <vector>

QList<QCommandLineOption> StopHandlers::options()
{
    return {QCommandLineOption(QStringLiteral("timeout"),
                               QStringLiteral("Keep trying a stop that fails for this long (default 3)."),
                               QStringLiteral("SECONDS")),
            QCommandLineOption(QStringLiteral("json"),
                               QStringLiteral("Print one JSON document per controller (docs/cli.md)."))};
}

int StopHandlers::stop(Invocation &invocation)
{
    const auto timeout = invocation.number(QStringLiteral("timeout"), 3, 0, 3600);
    if (!timeout)
        return exitcode::Usage;
    QVector<ControllerAddress> addresses;
    // All addresses are parsed before any thread starts: one bad address ends the command with
    // nothing sent. The list must not change afterwards, since the threads hold references into
    // it.
    for (const QString &argument : invocation.arguments()) {
        const auto address = invocation.address(argument);
        if (!address)
            return exitcode::Usage;
        addresses << *address;
    }

    // One thread per controller, each with an id of its own; every one
    // reports as soon as its stop is delivered or its time is up.
    const bool json = invocation.json();
    // Starts true and is only ever set to false, so the order in which threads finish does not
    // matter.
    std::atomic_bool allDelivered{true};
    std::vector<std::thread> threads;
    const auto limit = std::chrono::milliseconds(qint64(*timeout * 1000));
    // `i` is captured by value because the loop goes on changing it.
    for (int i = 0; i < addresses.size(); ++i)
        threads.emplace_back([&, i] {
            const ControllerAddress &address = addresses[i];
            const StopOutcome outcome = StopSequence::run(i, address, limit);
            if (!outcome.delivered)
                allDelivered = false;
            if (json)
                invocation.output.printJson(jsonshapes::stop(address.text(), outcome));
            // A failure is reported through fail() in JSON mode too, in addition to its document.
            if (!outcome.delivered)
                invocation.output.fail(exitcode::Refused, textshapes::stop(address.text(), outcome));
            else if (!json)
                invocation.output.print(textshapes::stop(address.text(), outcome));
        });
    for (std::thread &thread : threads)
        thread.join();
    return allDelivered ? exitcode::Done : exitcode::Refused;
}
