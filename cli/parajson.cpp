/*
 * Converts a parameter set to JSON and back through one table, places, which says where each
 * paravalues field lives. Both directions pass through paravalues::Texts, the texts the page
 * holds: document() turns a device_para into texts and then JSON values, and read() turns JSON
 * values into texts and lets paravalues::record build the device_para. read() gathers problems as
 * it goes, so its para counts only when ok() is true.
 */
#include "parajson.h"

#include "jsonshapes.h"

#include <QJsonValue>
#include <QSet>

#include <cmath>

namespace {

// Where each field of the page lives in the document, in the page's order.
struct Place {
    const char *axis; // null: at the top level
    const char *name;
};
// Indexed by paravalues::Field, so the order must follow that enum exactly. A swapped pair would
// still compile and would write one field under the other's name. An entry left out at the end
// would be filled with null pointers.
constexpr Place places[paravalues::FieldCount] = {
    {nullptr, "id"},          {nullptr, "baud232"},    {nullptr, "baud485"},     {nullptr, "ip"},
    {nullptr, "port"},        {"x", "lead"},           {"x", "div"},             {"x", "home_time"},
    {"x", "soft_limit_max"},  {"x", "soft_limit_min"}, {"y", "lead"},            {"y", "div"},
    {"y", "home_time"},       {"y", "soft_limit_max"}, {"y", "soft_limit_min"},  {"z", "lead"},
    {"z", "div"},             {"z", "home_time"},      {"z", "soft_limit_max"},  {"z", "soft_limit_min"},
};
const char *const axisKeys[] = {"x", "y", "z"};
const QLatin1String axesKey("axes");
const QLatin1String versionKey("version");

// A JSON number as the page would hold it typed: whole numbers in decimal,
// anything else as it reads (and is then refused as no whole number).
QString numberText(double value)
{
    // The bound keeps the cast to qint64 defined, since 9.0e18 is below 2^63 (about 9.22e18). JSON
    // numbers arrive as doubles: 115200 gives "115200", while 5.5 fails the trunc test and gives
    // "5.5" below.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e18)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 17);
}

// Adds a line for each key outside `known`, so that a misspelt name is reported instead of being
// silently ignored.
void unknownKeys(const QJsonObject &object, const QSet<QString> &known, const QString &prefix, QStringList &problems)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!known.contains(it.key()))
            problems << QStringLiteral("%1%2: not a field of a parameter set").arg(prefix, it.key());
}

} // namespace

QString ParaJson::key(paravalues::Field field)
{
    const Place &place = places[field];
    return place.axis ? QStringLiteral("axes.%1.%2").arg(QLatin1String(place.axis), QLatin1String(place.name))
                      : QLatin1String(place.name);
}

QJsonObject ParaJson::document(const device_para &para)
{
    const paravalues::Texts texts = paravalues::texts(para);
    QJsonObject top{{versionKey, jsonshapes::DocumentVersion}};
    QJsonObject axes;
    // Each axis gets its empty object first, and the loop below then fills them field by field.
    for (const char *axis : axisKeys)
        axes.insert(QLatin1String(axis), QJsonObject());
    for (int field = 0; field < paravalues::FieldCount; ++field) {
        const Place &place = places[field];
        // The address stays text, and the other fields become JSON numbers. A double holds whole
        // numbers exactly up to 2^53.
        const QJsonValue value = field == paravalues::Ip ? QJsonValue(texts[std::size_t(field)])
                                                         : QJsonValue(double(texts[std::size_t(field)].toLongLong()));
        if (!place.axis) {
            top.insert(QLatin1String(place.name), value);
            continue;
        }
        // toObject() returns a copy, so the extended axis has to be inserted again or the new
        // field would be lost.
        QJsonObject axis = axes.value(QLatin1String(place.axis)).toObject();
        axis.insert(QLatin1String(place.name), value);
        axes.insert(QLatin1String(place.axis), axis);
    }
    top.insert(axesKey, axes);
    return top;
}

ParaJson::Reading ParaJson::read(const QJsonObject &document)
{
    Reading reading;
    QStringList &problems = reading.problems;
    const QJsonValue version = document.value(versionKey);
    // A missing version, or one that is not a number, such as the text "1", reads as -1 and is
    // refused too. Reading goes on, so the wrong fields are still listed.
    if (version.toDouble(-1) != jsonshapes::DocumentVersion)
        problems << QStringLiteral("version: this tool reads parameter sets of version %1")
                        .arg(jsonshapes::DocumentVersion);

    // Which names belong where, from the table of places.
    QSet<QString> topNames{versionKey, axesKey};
    // The three axes share one set of names, so the repeated inserts for y and z change nothing.
    QSet<QString> axisNames;
    for (const Place &place : places)
        (place.axis ? axisNames : topNames).insert(QLatin1String(place.name));
    unknownKeys(document, topNames, QString(), problems);
    // If "axes" is missing or no object, this is an empty object, and the loop over the fields
    // reports all 15 axis fields as missing.
    const QJsonObject axes = document.value(axesKey).toObject();
    unknownKeys(axes, {axisKeys[0], axisKeys[1], axisKeys[2]}, QStringLiteral("axes."), problems);
    for (const char *axis : axisKeys)
        unknownKeys(axes.value(QLatin1String(axis)).toObject(), axisNames,
                    QStringLiteral("axes.%1.").arg(QLatin1String(axis)), problems);

    paravalues::Texts texts;
    // Fields that already have a problem line. Their texts stay empty, and without this set the
    // page's checks could report them a second time.
    QSet<int> reported;
    for (int field = 0; field < paravalues::FieldCount; ++field) {
        const Place &place = places[field];
        const QJsonObject &holder = place.axis ? axes.value(QLatin1String(place.axis)).toObject() : document;
        const QJsonValue value = holder.value(QLatin1String(place.name));
        const QString name = key(paravalues::Field(field));
        // Text is taken for number fields as well: "port": "8088" reaches the page's conversion
        // just as the number 8088 does.
        if (value.isString()) {
            texts[std::size_t(field)] = value.toString();
        } else if (value.isDouble() && field != paravalues::Ip) {
            texts[std::size_t(field)] = numberText(value.toDouble());
        } else {
            problems << (value.isUndefined() ? QStringLiteral("%1: missing").arg(name)
                         : field == paravalues::Ip ? QStringLiteral("%1: must be text").arg(name)
                                                   : QStringLiteral("%1: must be a number").arg(name));
            reported.insert(field);
        }
    }

    // The page's own checks.
    const paravalues::Conversion conversion = paravalues::record(texts);
    for (const paravalues::Field field : conversion.invalid)
        if (!reported.contains(field))
            problems << QStringLiteral("%1: \"%2\" is not a whole number in the field's range")
                            .arg(key(field), texts[field]);
    // An address that is missing or not text already has its line. Its empty text would otherwise
    // also be judged here.
    if (!reported.contains(paravalues::Ip)) {
        const QString ip = texts[paravalues::Ip];
        switch (conversion.ip) {
        case paravalues::IpProblem::None: break;
        case paravalues::IpProblem::Empty: problems << QStringLiteral("ip: empty"); break;
        case paravalues::IpProblem::TooLong:
            problems << QStringLiteral("ip: \"%1\" is longer than %2 bytes")
                            .arg(ip, QString::number(sizeof(device_para::ip)));
            break;
        case paravalues::IpProblem::NotLatin1:
            problems << QStringLiteral("ip: \"%1\" holds a character that has no 8-bit form").arg(ip);
            break;
        }
    }
    // Handed over even when there are problems, so callers must look at ok() before they use it.
    reading.para = conversion.para;
    return reading;
}
