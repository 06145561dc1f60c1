/*
 * Turns one typed line into a call on the controller core or a report about it, and hands the text
 * back as lines without printing anything itself. execute() splits the line and picks the method;
 * commands that take arguments check them before they act, so a mistyped line changes nothing and
 * yields a usage line. The reports read the core and the dispatcher's counters afresh on each
 * call. Both objects are held by reference and must outlive this one.
 */
#include "consolecommands.h"

#include "controllercore.h"
#include "requestdispatcher.h"
#include "requestlogline.h"
#include "wire.h"

namespace sim {

namespace {

QString number(float value)
{
    return QString::fromStdString(formatFloat(value));
}

// The value is unsigned, so a status word with its top bit set shows as 0x80000000 and not as a
// negative number; 26 gives 0x1a, without leading zeros.
QString hex(uint32_t value)
{
    return QStringLiteral("0x%1").arg(value, 0, 16);
}

} // namespace

ConsoleCommands::ConsoleCommands(ControllerCore &core, const RequestDispatcher &dispatcher)
    : core_(core), dispatcher_(dispatcher)
{
}

// The range 0 to 3 in this text is checked separately in setInput(), so the two must change
// together.
QStringList ConsoleCommands::helpText()
{
    return {QStringLiteral("commands:"),
            QStringLiteral("  input N on|off   sets input N (0 to 3) active or inactive"),
            QStringLiteral("  status           shows positions, speeds, modes, limits, inputs, outputs, programs"),
            QStringLiteral("  counters         shows the number of requests per operation"),
            QStringLiteral("  clock            shows the simulated time and how long the last program ran"),
            QStringLiteral("  stall on|off     stops answering (connections stay open) or answers again"),
            QStringLiteral("  help             shows this list"),
            QStringLiteral("  quit             ends the simulator")};
}

QStringList ConsoleCommands::execute(const QString &line, bool &quit)
{
    // Cleared first so that the caller's flag is defined on every path, not just after "quit".
    quit = false;
    // Runs of blanks count as one: "  STALL   On " becomes the words STALL and On. Only the
    // command word is lowered here; the methods lower their own arguments.
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    const QString command = words.first().toLower();
    // input and stall go to their methods whatever the word count, so that a wrong number of
    // arguments brings their usage line. The commands below must stand alone: "status x" falls
    // through to the unknown-command reply.
    if (command == QLatin1String("input"))
        return setInput(words);
    if (command == QLatin1String("stall"))
        return setStall(words);
    if (command == QLatin1String("status") && words.size() == 1)
        return statusText();
    if (command == QLatin1String("counters") && words.size() == 1)
        return countersText();
    if (command == QLatin1String("clock") && words.size() == 1)
        return clockText();
    if (command == QLatin1String("help") && words.size() == 1)
        return helpText();
    if (command == QLatin1String("quit") && words.size() == 1) {
        // Only the flag is set; ending the program is left to the caller, which can still print
        // the returned line first.
        quit = true;
        return {QStringLiteral("quitting")};
    }
    return {QStringLiteral("unknown command: %1 (type help)").arg(line.simplified())};
}

QStringList ConsoleCommands::setInput(const QStringList &words)
{
    bool ok = false;
    // With a word count other than 3, ok stays false, so the one test below covers missing,
    // surplus and non-numeric arguments alike. "input 2 ON" gives input 2 and level "on"; "input 4
    // on" parses but is out of range.
    const int input = words.size() == 3 ? words[1].toInt(&ok) : -1;
    const QString level = words.size() == 3 ? words[2].toLower() : QString();
    if (!ok || input < 0 || input > 3 || (level != QLatin1String("on") && level != QLatin1String("off")))
        return {QStringLiteral("usage: input N on|off (N from 0 to 3)")};
    const bool active = level == QLatin1String("on");
    core_.setInput(input, active);
    return {QStringLiteral("input %1 %2").arg(input).arg(active ? QStringLiteral("on") : QStringLiteral("off"))};
}

QStringList ConsoleCommands::setStall(const QStringList &words)
{
    const QString level = words.size() == 2 ? words[1].toLower() : QString();
    if (level != QLatin1String("on") && level != QLatin1String("off"))
        return {QStringLiteral("usage: stall on|off")};
    // Calling an empty std::function would throw std::bad_function_call.
    if (!stallHandler_)
        return {QStringLiteral("stall is not available here")};
    const bool on = level == QLatin1String("on");
    stallHandler_(on);
    return {on ? QStringLiteral("stall on: requests are read and dropped, nothing is answered")
               : QStringLiteral("stall off: requests are answered again")};
}

QStringList ConsoleCommands::statusText() const
{
    // One snapshot serves the lines up to the inputs, so they describe the same moment; outputs
    // and program names are asked of the core separately.
    const machine_status s = core_.status();
    QStringList lines;
    lines << QStringLiteral("position x=%1 y=%2 z=%3")
                 .arg(number(s.real_pos[0]), number(s.real_pos[1]), number(s.real_pos[2]));
    lines << QStringLiteral("speed x=%1 y=%2 z=%3")
                 .arg(number(s.real_speed[0]), number(s.real_speed[1]), number(s.real_speed[2]));
    const bool program = s.machine_run_status & TQD_RUN_AUTO;
    lines << QStringLiteral("mode %1 (run status %2)")
                 .arg(program ? QStringLiteral("program") : QStringLiteral("manual"))
                 .arg(hex(static_cast<uint32_t>(s.machine_run_status)));
    lines << QStringLiteral("axis status x=%1 y=%2 z=%3")
                 .arg(hex(static_cast<uint32_t>(s.axis_status[0])), hex(static_cast<uint32_t>(s.axis_status[1])),
                      hex(static_cast<uint32_t>(s.axis_status[2])));
    lines << QStringLiteral("limits negative=%1 positive=%2").arg(hex(s.limit_n_status), hex(s.limit_p_status));
    QStringList inputs, outputs;
    // Bit i stands for input i: with an input_status of 0xD only bit 1 is clear, which gives
    // "0=off 1=on 2=off 3=off". Outputs are not inverted.
    for (int i = 0; i < 4; ++i) {
        // Inputs are reported active-low.
        inputs << QStringLiteral("%1=%2").arg(i).arg((s.input_status >> i) & 1 ? QStringLiteral("off")
                                                                                 : QStringLiteral("on"));
        outputs << QStringLiteral("%1=%2").arg(i).arg(core_.output(i) ? QStringLiteral("on")
                                                                      : QStringLiteral("off"));
    }
    lines << QStringLiteral("inputs %1").arg(inputs.join(QLatin1Char(' ')));
    lines << QStringLiteral("outputs %1").arg(outputs.join(QLatin1Char(' ')));
    QStringList programs;
    // Latin-1 maps each byte to one character, so no name fails to decode, and the explicit length
    // keeps a zero byte from cutting it short. Control characters are still in the returned line;
    // printLine() replaces them.
    for (const std::string &name : core_.programNames())
        programs << QString::fromLatin1(name.data(), static_cast<int>(name.size()));
    lines << QStringLiteral("programs %1").arg(programs.isEmpty() ? QStringLiteral("(none)")
                                                                   : programs.join(QStringLiteral(", ")));
    return lines;
}

QStringList ConsoleCommands::countersText() const
{
    QStringList parts;
    // The dispatcher counts a request before it looks for a handler, so operations it does not
    // know appear here too. They have no name and show their code in four digits: 0x1f becomes
    // "unknown-0x001f".
    for (const auto &entry : dispatcher_.counts()) {
        const std::string name = tqd::wire::opName(entry.first);
        const QString label = name.empty() ? QStringLiteral("unknown-0x%1").arg(entry.first, 4, 16, QLatin1Char('0'))
                                           : QString::fromStdString(name);
        parts << QStringLiteral("%1=%2").arg(label).arg(entry.second);
    }
    return {QStringLiteral("requests %1").arg(parts.isEmpty() ? QStringLiteral("(none)")
                                                              : parts.join(QLatin1Char(' ')))};
}

QStringList ConsoleCommands::clockText() const
{
    // Program times are whole steps of 1 ms, so three decimals are exact.
    QString program;
    switch (core_.programEnd()) {
    case ControllerCore::ProgramEnd::NeverStarted:
        program = QStringLiteral("no program has run");
        break;
    case ControllerCore::ProgramEnd::Running:
        program = QStringLiteral("program running for %1 s").arg(core_.programRunTime(), 0, 'f', 3);
        break;
    // Covers every end other than the two above, so a program that was stopped or failed is worded
    // like one that ran through.
    default:
        program = QStringLiteral("last program ran %1 s").arg(core_.programRunTime(), 0, 'f', 3);
        break;
    }
    return {QStringLiteral("clock %1 s, %2").arg(core_.now(), 0, 'f', 3).arg(program)};
}

} // namespace sim

