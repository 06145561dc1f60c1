/*
 * Builds the JSON payloads for one controller's status and events as compact UTF-8 bytes. Both
 * builders start from header(), which carries the version, the time and the controller's name, and
 * add their own members. status() turns the words of a machine_status into keys and bit arrays,
 * while event() adds what the kind of event calls for. No state is kept here between calls.
 */
#include "agentpayload.h"

#include "resultcode.h"
#include "statuswords.h"
#include "viewvalues.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <cmath>

namespace {

QJsonObject header(const QString &controller, qint64 msecsSinceEpoch)
{
    return {{QStringLiteral("version"), AgentPayload::Version},
            {QStringLiteral("time"), AgentPayload::time(msecsSinceEpoch)},
            {QStringLiteral("controller"), controller}};
}

// Element i stands for bit i and is true when active. Four active-low inputs with the word 0b1101
// give [false, true, false, false], since only bit 1 is clear.
QJsonArray bits(uint32_t word, int count, bool activeLow = false)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(((word >> i) & 1u) != (activeLow ? 1u : 0u));
    return array;
}

// i is 0 to 2 for X, Y and Z. The undecoded word goes along with the keys drawn from it.
QJsonObject axis(const machine_status &s, int i)
{
    const int word = s.axis_status[i];
    return {{QStringLiteral("position"), AgentPayload::number(s.real_pos[i])},
            {QStringLiteral("speed"), AgentPayload::number(s.real_speed[i])},
            {QStringLiteral("run"), QLatin1String(StatusWords::run(word).key)},
            {QStringLiteral("home"), QLatin1String(StatusWords::home(word).key)},
            {QStringLiteral("limit"), QLatin1String(StatusWords::limit(word).key)},
            {QStringLiteral("word"), word}};
}

} // namespace

QByteArray AgentPayload::status(const QString &controller, const machine_status &s, qint64 msecsSinceEpoch)
{
    QJsonObject root = header(controller, msecsSinceEpoch);
    root.insert(QStringLiteral("mode"), QLatin1String(StatusWords::mode(s.machine_run_status).key));
    root.insert(QStringLiteral("modeWord"), s.machine_run_status);
    root.insert(QStringLiteral("axes"), QJsonObject{{QStringLiteral("x"), axis(s, 0)},
                                                    {QStringLiteral("y"), axis(s, 1)},
                                                    {QStringLiteral("z"), axis(s, 2)}});
    // Inputs report active-low: a clear bit is an active input.
    root.insert(QStringLiteral("inputs"), bits(s.input_status, 4, true));
    root.insert(QStringLiteral("limits"), QJsonObject{{QStringLiteral("negative"), bits(s.limit_n_status, 3)},
                                                      {QStringLiteral("positive"), bits(s.limit_p_status, 3)}});
    // The status record does not report the outputs, and the agent never
    // sets them: they are not known.
    root.insert(QStringLiteral("outputs"), QJsonValue::Null);
    // As the workbench shows them: bytes that are not UTF-8 and controls
    // escaped, so that two names never read alike.
    root.insert(QStringLiteral("programs"), QJsonArray::fromStringList(viewvalues::programNameTexts(s)));
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QByteArray AgentPayload::event(const QString &controller, const AgentEvent &event, qint64 msecsSinceEpoch)
{
    QJsonObject root = header(controller, msecsSinceEpoch);
    root.insert(QStringLiteral("event"), QLatin1String(AgentEvent::key(event.kind)));
    // There is no default label, so a compiler can warn when a new kind has no case here.
    switch (event.kind) {
    case AgentEvent::LinkLost:
        root.insert(QStringLiteral("code"), event.code);
        root.insert(QStringLiteral("reason"), ResultCode::name(event.code));
        root.insert(QStringLiteral("meaning"), ResultCode::meaning(event.code));
        break;
    case AgentEvent::LimitReached:
        root.insert(QStringLiteral("side"), event.positive ? QStringLiteral("positive") : QStringLiteral("negative"));
        // A limit event needs the axis as well, so LimitReached carries side and axis, HomeTimeout
        // the axis only.
        Q_FALLTHROUGH();
    case AgentEvent::HomeTimeout:
        root.insert(QStringLiteral("axis"), QLatin1String(AgentEvent::axisKey(event.axis)));
        break;
    case AgentEvent::LinkBack:
    case AgentEvent::ProgramStarted:
    case AgentEvent::ProgramEnded:
        break;
    }
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QString AgentPayload::time(qint64 msecsSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::UTC).toString(Qt::ISODateWithMs);
}

QJsonValue AgentPayload::number(float value)
{
    if (!std::isfinite(value))
        return QJsonValue::Null;
    // Both conversions ignore the locale, so "0.1" never reads as "0,1".
    char text[32];
    // Widening 0.1f straight to double would give 0.10000000149011612. to_chars() writes the
    // shortest text that reads back as the same float, "0.1", and from_chars() parses that as the
    // double nearest to 0.1. The 32 characters are ample for any finite float in this form.
    const auto written = std::to_chars(text, text + sizeof text, value);
    double shortest = value;
    std::from_chars(text, written.ptr, shortest);
    return shortest;
}
