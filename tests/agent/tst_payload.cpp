// What the agent makes of its polls: the events between two status
// records, when a status is due, the link's changes, and the JSON payloads
// with the keys docs/agent.md documents.
#include "agentpayload.h"
#include "controllertracker.h"
#include "statuswords.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <cstring>

namespace {

// A controller standing still in manual mode, homed, no limit touched.
machine_status standing()
{
    // Zeroes the whole record first, so positions, speeds, limit masks and program names are empty
    // unless a test sets them.
    machine_status s{};
    s.input_status = 0xf; // active-low: no input active
    s.machine_run_status = TQD_RUN_MANUAL;
    // A zero word would not mean "at rest": stopped, homed and clear of each limit are bits of
    // their own and have to be set.
    for (int &word : s.axis_status)
        word = TQD_AXIS_STOPPED | TQD_AXIS_HOME_DONE | TQD_AXIS_LIMIT_N_CLEAR | TQD_AXIS_LIMIT_P_CLEAR;
    return s;
}

// "limit-reached:y:negative", "home-timeout:z", "program-started".
QStringList keys(const std::vector<AgentEvent> &events)
{
    // Flattens events into short texts, so that kind, axis, side and order are compared in one go
    // and a mismatch prints readably. Axis and side are added only for the kinds that use them.
    QStringList out;
    for (const AgentEvent &e : events) {
        QString text = QString::fromLatin1(AgentEvent::key(e.kind));
        if (e.kind == AgentEvent::LimitReached || e.kind == AgentEvent::HomeTimeout)
            text += QLatin1Char(':') + QLatin1String(AgentEvent::axisKey(e.axis));
        if (e.kind == AgentEvent::LimitReached)
            text += e.positive ? QStringLiteral(":positive") : QStringLiteral(":negative");
        out << text;
    }
    return out;
}

// Text that is no JSON object is logged and gives an empty object, so the caller's comparisons
// fail while the log shows the payload.
QJsonObject parse(const QByteArray &payload)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qWarning("not a JSON object: %s", payload.constData());
    return document.object();
}

// Goes down into nested objects, so a status gives "axes", then "x", then "position". Arrays are
// not entered. Names met several times, such as the keys repeated for each axis, count once in the
// set.
void collectKeys(const QJsonObject &object, QSet<QString> &keys)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        keys.insert(it.key());
        if (it.value().isObject())
            collectKeys(it.value().toObject(), keys);
    }
}

} // namespace

using Change = void (*)(machine_status &);
// QtTest keeps table cells as QVariant, so the function pointer type must be known to the
// meta-type system before addColumn and QFETCH can use it. Lambdas without a capture convert to
// it.
Q_DECLARE_METATYPE(Change)

class TstPayload : public QObject {
    Q_OBJECT

private slots:
    void edges_data()
    {
        // Both functions are applied to a fresh standing() record, so a row states only how each
        // poll differs from a controller at rest, not what the second changes in the first.
        QTest::addColumn<Change>("before");
        QTest::addColumn<Change>("after");
        QTest::addColumn<QStringList>("events");
        const Change none = [](machine_status &) {};
        const Change automatic = [](machine_status &s) { s.machine_run_status = TQD_RUN_AUTO; };
        // A limit can be reported in two places. Here it is the mask, where bit 0 is X, bit 1 is Y
        // and bit 2 is Z, so 0x2 means Y.
        const Change yNegativeSwitch = [](machine_status &s) { s.limit_n_status = 0x2; };
        // The other place is the axis's own status word. The clear bit is taken away as the limit
        // bit is set, since the two contradict each other.
        const Change xPositiveBit = [](machine_status &s) {
            s.axis_status[0] = (s.axis_status[0] & ~TQD_AXIS_LIMIT_P_CLEAR) | TQD_AXIS_LIMIT_P;
        };
        const Change zHomeTimeout = [](machine_status &s) { s.axis_status[2] |= TQD_AXIS_HOME_TIMEOUT; };
        const Change moving = [](machine_status &s) {
            s.real_pos[0] = 12.5f;
            s.real_speed[0] = 20.0f;
            s.axis_status[0] = (s.axis_status[0] & ~TQD_AXIS_STOPPED) | TQD_AXIS_RUNNING;
        };
        // 0x5 is binary 101: X and Z are at their positive limits, while Y has a homing time-out.
        const Change all = [](machine_status &s) {
            s.machine_run_status = TQD_RUN_AUTO;
            s.limit_p_status = 0x5;
            s.axis_status[1] |= TQD_AXIS_HOME_TIMEOUT;
        };
        QTest::newRow("nothing changes") << none << none << QStringList();
        QTest::newRow("motion is no event") << none << moving << QStringList();
        QTest::newRow("program starts") << none << automatic << QStringList{"program-started"};
        QTest::newRow("program ends") << automatic << none << QStringList{"program-ended"};
        QTest::newRow("switch of Y negative") << none << yNegativeSwitch << QStringList{"limit-reached:y:negative"};
        QTest::newRow("word of X positive") << none << xPositiveBit << QStringList{"limit-reached:x:positive"};
        // Events come from a change between two polls, not from a state: a limit that is still
        // held is not reported again, and letting go of it is no event either.
        QTest::newRow("limit held") << yNegativeSwitch << yNegativeSwitch << QStringList();
        QTest::newRow("limit released") << yNegativeSwitch << none << QStringList();
        QTest::newRow("homing of Z times out") << none << zHomeTimeout << QStringList{"home-timeout:z"};
        QTest::newRow("time-out reported again") << zHomeTimeout << zHomeTimeout << QStringList();
        // The order is part of the expectation: the program first, then axis by axis. The time-out
        // of Y therefore stands between the limits of X and Z and does not follow both.
        QTest::newRow("several at once") << none << all
                                         << QStringList{"program-started", "limit-reached:x:positive",
                                                        "home-timeout:y", "limit-reached:z:positive"};
    }

    void edges()
    {
        QFETCH(Change, before);
        QFETCH(Change, after);
        QFETCH(QStringList, events);
        machine_status first = standing(), second = standing();
        before(first);
        after(second);
        ControllerTracker tracker(200);
        // The first poll only gives the tracker something to compare with, and its outcome is
        // ignored. The events under test come from the second poll, 200 ms later.
        tracker.polled(first, 0);
        QCOMPARE(keys(tracker.polled(second, 200).events), events);
    }

    // Online follows the polls; link-lost and link-back only on a change;
    // the status goes out when it changed or would otherwise be a second old.
    void linkAndHeartbeat()
    {
        ControllerTracker tracker(200);
        // The very first result counts as a change of the link even when it is a failure, so that
        // offline gets reported once.
        ControllerTracker::Outcome o = tracker.failed(TQD_ERR_CONNECT);
        QVERIFY(o.onlineChanged && !o.online);
        QVERIFY(o.events.empty()); // never up: nothing was lost

        machine_status s = standing();
        o = tracker.polled(s, 1000);
        QVERIFY(o.onlineChanged && o.online && o.statusDue);
        QCOMPARE(keys(o.events), QStringList{"link-back"});

        // Nothing changes and the last status went out at 1000, so polls up to 1800 send none. The
        // one at 2000 is due, a full 1000 ms after it.
        for (qint64 t : {1200, 1400, 1600, 1800}) {
            o = tracker.polled(s, t);
            QVERIFY2(!o.onlineChanged && !o.statusDue && o.events.empty(), qPrintable(QString::number(t)));
        }
        QVERIFY(tracker.polled(s, 2000).statusDue);
        // One input goes active. The status is due at 2200 although only 200 ms have passed since
        // the last, and at 2400 the same record is old news again.
        s.input_status = 0xe;
        QVERIFY(tracker.polled(s, 2200).statusDue);
        QVERIFY(!tracker.polled(s, 2400).statusDue);

        o = tracker.failed(TQD_ERR_STALLED);
        QVERIFY(o.onlineChanged && !o.online);
        QCOMPARE(keys(o.events), QStringList{"link-lost"});
        // The event carries the error code of the poll that failed.
        QCOMPARE(o.events[0].code, int(TQD_ERR_STALLED));
        // A further failure while already offline reports nothing, so a long outage gives one
        // link-lost and not one per poll.
        o = tracker.failed(TQD_ERR_STALLED);
        QVERIFY(!o.onlineChanged && o.events.empty());

        // Back: the status is due at once, and what changed meanwhile shows.
        s.machine_run_status = TQD_RUN_AUTO;
        o = tracker.polled(s, 2600);
        QVERIFY(o.onlineChanged && o.online && o.statusDue);
        // The record from before the outage is still the one compared with, which is how
        // program-started is found. The extra parentheses keep the comma inside the braces from
        // splitting the macro's arguments.
        QCOMPARE(keys(o.events), (QStringList{"link-back", "program-started"}));

        // A first poll that succeeds is no event at all.
        ControllerTracker fresh(200);
        // The record already says automatic mode, yet there is no program-started: without an
        // earlier record there is nothing to compare.
        o = fresh.polled(s, 0);
        QVERIFY(o.onlineChanged && o.online && o.statusDue && o.events.empty());
    }

    void statusPayload()
    {
        // One record holds the awkward cases together: a float with no exact decimal, NaN, a name
        // that fills its field, and a name that is not valid UTF-8.
        machine_status s = standing();
        s.real_pos[0] = 0.1f;
        s.real_pos[1] = -1050.0f;
        s.real_pos[2] = std::nanf("");
        s.real_speed[0] = 20.0f;
        s.input_status = 0xd; // IN1 active
        s.limit_n_status = 0x2;
        s.limit_p_status = 0x4;
        s.machine_run_status = TQD_RUN_AUTO;
        s.axis_status[0] = 0x641;
        s.axis_status[1] = 0x1810;
        std::strcpy(s.file_name[0], "square.elo");
        std::strcpy(s.file_name[3], "\xe7\xa8\x8b\xe5\xba\x8f.elo"); // UTF-8
        std::memset(s.file_name[5], 'a', sizeof s.file_name[5]);     // no terminator inside
        std::strcpy(s.file_name[6], "b\xff\n.elo");                   // not UTF-8, a line break

        // The odd 123 ms shows that milliseconds survive into the text, and the UTC time keeps the
        // result independent of the machine's time zone.
        const qint64 when = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0, 123), Qt::UTC).toMSecsSinceEpoch();
        const QJsonObject root = parse(AgentPayload::status(QStringLiteral("press1"), s, when));
        QCOMPARE(root.value("version").toInt(), AgentPayload::Version);
        QCOMPARE(root.value("time").toString(), QStringLiteral("2024-05-01T12:00:00.123Z"));
        QCOMPARE(root.value("controller").toString(), QStringLiteral("press1"));
        QCOMPARE(root.value("mode").toString(), QString::fromLatin1(StatusWords::mode(TQD_RUN_AUTO).key));
        QCOMPARE(root.value("modeWord").toInt(), int(TQD_RUN_AUTO));

        const QJsonObject axes = root.value("axes").toObject();
        // QJsonObject returns its keys sorted, so this checks which axes are there and not the
        // order they were written in.
        QCOMPARE(axes.keys(), (QStringList{"x", "y", "z"}));
        const QJsonObject x = axes.value("x").toObject();
        QCOMPARE(x.value("position").toDouble(), 0.1); // shortest decimal, not 0.100000001
        QCOMPARE(x.value("speed").toDouble(), 20.0);
        QCOMPARE(x.value("run").toString(), QStringLiteral("running"));
        QCOMPARE(x.value("home").toString(), QStringLiteral("homed"));
        QCOMPARE(x.value("limit").toString(), QStringLiteral("no-limit"));
        QCOMPARE(x.value("word").toInt(), 0x641);
        const QJsonObject y = axes.value("y").toObject();
        QCOMPARE(y.value("position").toDouble(), -1050.0);
        // The expected texts for Y come from StatusWords itself: the payload has to use the same
        // words as that table, whatever they are.
        QCOMPARE(y.value("home").toString(), QString::fromLatin1(StatusWords::home(0x1810).key));
        QCOMPARE(y.value("limit").toString(), QString::fromLatin1(StatusWords::limit(0x1810).key));
        QVERIFY(axes.value("z").toObject().value("position").isNull()); // NaN is no JSON number

        // 0xd is binary 1101. A cleared bit means active, and bit 1 is the cleared one, so the
        // second entry is true.
        QCOMPARE(root.value("inputs").toArray(), (QJsonArray{false, true, false, false}));
        const QJsonObject limits = root.value("limits").toObject();
        // The limit masks work the other way round from the inputs: a set bit means reached. 0x2
        // gives the second entry, Y, and 0x4 below gives the third, Z.
        QCOMPARE(limits.value("negative").toArray(), (QJsonArray{false, true, false}));
        QCOMPARE(limits.value("positive").toArray(), (QJsonArray{false, false, true}));
        // The key stays in the payload with a null value instead of being left out.
        QVERIFY(root.contains("outputs") && root.value("outputs").isNull());
        // Slots 0, 3, 5 and 6 were filled; the empty ones between them are skipped and the order
        // is kept. The name without a terminator stops at the field's 30 bytes. 0xFF cannot occur
        // in UTF-8, so in the last name it and the line break are written as \xFF and \x0A.
        QCOMPARE(root.value("programs").toArray(),
                 (QJsonArray{"square.elo", QString::fromUtf8("\xe7\xa8\x8b\xe5\xba\x8f.elo"), QString(30, QLatin1Char('a')),
                             QStringLiteral("b\\xFF\\x0A.elo")}));
    }

    // Each event is built by hand with just the fields its kind needs, so the payload is tested
    // apart from the tracker. Time 0 gives the start of the Unix epoch.
    void eventPayloads()
    {
        AgentEvent lost;
        lost.kind = AgentEvent::LinkLost;
        lost.code = TQD_ERR_STALLED;
        QJsonObject root = parse(AgentPayload::event(QStringLiteral("press1"), lost, 0));
        QCOMPARE(root.value("version").toInt(), AgentPayload::Version);
        QCOMPARE(root.value("time").toString(), QStringLiteral("1970-01-01T00:00:00.000Z"));
        QCOMPARE(root.value("event").toString(), QStringLiteral("link-lost"));
        QCOMPARE(root.value("code").toInt(), int(TQD_ERR_STALLED));
        // The code goes out three ways: as a number, as its symbolic name and as a sentence for
        // people.
        QCOMPARE(root.value("reason").toString(), QStringLiteral("TQD_ERR_STALLED"));
        QCOMPARE(root.value("meaning").toString(), QStringLiteral("the controller stopped answering"));

        AgentEvent limit;
        limit.kind = AgentEvent::LimitReached;
        limit.axis = 2;
        limit.positive = true;
        root = parse(AgentPayload::event(QStringLiteral("press1"), limit, 0));
        QCOMPARE(root.value("event").toString(), QStringLiteral("limit-reached"));
        QCOMPARE(root.value("axis").toString(), QStringLiteral("z"));
        QCOMPARE(root.value("side").toString(), QStringLiteral("positive"));

        AgentEvent started;
        started.kind = AgentEvent::ProgramStarted;
        root = parse(AgentPayload::event(QStringLiteral("press1"), started, 0));
        // A program event carries only the four common keys, with no axis, side or code.
        QCOMPARE(root.keys(), (QStringList{"controller", "event", "time", "version"}));
    }

    // Every key a payload can carry, and every event's name, is documented.
    void documented()
    {
        QFile file(QStringLiteral(TQD_SOURCE_DIR "/docs/agent.md"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString doc = QString::fromUtf8(file.readAll());

        QSet<QString> keys;
        collectKeys(parse(AgentPayload::status(QStringLiteral("a"), standing(), 0)), keys);
        // Walks the kinds by number, which needs LinkLost to be the first, HomeTimeout the last
        // and no gaps between. A kind added after HomeTimeout would not be checked until this
        // bound is moved.
        for (int kind = AgentEvent::LinkLost; kind <= AgentEvent::HomeTimeout; ++kind) {
            AgentEvent event;
            event.kind = AgentEvent::Kind(kind);
            // The kinds that concern an axis need a valid one to name; 0 is X.
            event.axis = 0;
            const QJsonObject root = parse(AgentPayload::event(QStringLiteral("a"), event, 0));
            collectKeys(root, keys);
            const QString name = root.value("event").toString();
            // The backquotes are part of the search, so a word that merely occurs in running text
            // does not count as documented.
            QVERIFY2(doc.contains(QLatin1Char('`') + name + QLatin1Char('`')), qPrintable(name));
        }
        for (const QString &key : keys)
            QVERIFY2(doc.contains(QLatin1Char('`') + key + QLatin1Char('`')), qPrintable(key));
    }
};

// JSON and file access need no GUI, so a QCoreApplication is enough here.
QTEST_GUILESS_MAIN(TstPayload)
#include "tst_payload.moc"
