/*
 * Keeps the workbench's settings in memory and mirrors each change to an INI file. A constructor
 * opens the store and read() fills the members once, checking the values and noting rejected ones
 * for problems(); the getters then answer from memory. Setters change the member first and write
 * afterwards, so the running program has the new value even when the write fails. Without a store
 * nothing is read, and the writing methods report success.
 */
#include "workbenchsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QVariant>

#include <algorithm>

namespace {
const QString controllersKey = QStringLiteral("controllers");
const QString addressKey = QStringLiteral("address");
const QString portKey = QStringLiteral("port");
const QString atStartKey = QStringLiteral("connectAtStart");
const QString languageKey = QStringLiteral("language");
const QString geometryKey = QStringLiteral("window/geometry");
const QString maximisedKey = QStringLiteral("window/maximised");
const QString dockStateKey = QStringLiteral("window/dockState");
const QString recentKey = QStringLiteral("programs/recent");
const QString folderKey = QStringLiteral("programs/folder");

const QString english = QStringLiteral("English");
const QString chinese = QStringLiteral("Chinese");

// Larger than any desktop; a rectangle beyond it was not written by us.
constexpr int farthest = 100000;
// How much of a window must lie on a screen for the operator to grab it.
constexpr int reachable = 50;

// A boolean as QSettings writes it, or false in `ok`.
bool readBool(const QVariant &value, bool *ok)
{
    // Compared as text because QVariant::toBool() takes nearly any non-empty string as true; "yes"
    // is refused here.
    const QString text = value.toString();
    *ok = text == QLatin1String("true") || text == QLatin1String("false");
    return text == QLatin1String("true");
}

// An INI value with unquoted commas comes back as a string list, so its parts are joined again.
// Types other than text are shown by their type name only.
QString shown(const QVariant &value)
{
    return value.type() == QVariant::String || value.type() == QVariant::StringList
        ? value.toStringList().join(QLatin1Char(','))
        : QString::fromLatin1(value.typeName());
}
} // namespace

WorkbenchSettings::WorkbenchSettings()
{
    // Without an organisation name there is no file to name (QSettings
    // would refuse every read and write): such a program keeps nothing.
    if (QCoreApplication::organizationName().isEmpty())
        return;
    // Both names must be set on the application object before this object is made, as they decide
    // which file is opened.
    store = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                        QCoreApplication::organizationName(), QCoreApplication::applicationName());
    read();
}

WorkbenchSettings::WorkbenchSettings(const QString &filePath)
    : store(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
    read();
}

WorkbenchSettings::~WorkbenchSettings() = default;

QString WorkbenchSettings::fileName() const
{
    return store ? store->fileName() : QString();
}

void WorkbenchSettings::read()
{
    const QString file = store->fileName();
    if (store->status() == QSettings::FormatError) {
        // Nothing of a damaged file is trusted. The operator's file is kept
        // for a look; the next change writes a sound one in its place.
        const QString kept = file + QStringLiteral(".damaged");
        // QFile::copy does not overwrite, so an older copy has to go first; only the latest
        // damaged file is kept. The copy comes before clear(), while the file is still as it was
        // found.
        QFile::remove(kept);
        QFile::copy(file, kept);
        store->clear();
        readProblems.append({Problem::Damaged, {file, kept}});
        return;
    }
    if (store->status() == QSettings::AccessError) {
        readProblems.append({Problem::Unreadable, {file}});
        return;
    }
    readControllers();
    readLanguage();
    readWindow();
    readPrograms();
}

void WorkbenchSettings::dropped(const QString &key, const QString &value)
{
    // The argument order is the one problems() reads back: key, value, file.
    readProblems.append({Problem::Dropped, {key, value, store->fileName()}});
}

QStringList WorkbenchSettings::problems() const
{
    // Worded when asked, in the language active then.
    QStringList lines;
    for (const Problem &problem : readProblems) {
        const QStringList &a = problem.arguments;
        switch (problem.kind) {
        case Problem::Damaged:
            lines << QObject::tr("Settings file %1 could not be read: the workbench starts with its defaults "
                                 "(the damaged file is kept as %2)")
                         .arg(QDir::toNativeSeparators(a.at(0)), QDir::toNativeSeparators(a.at(1)));
            break;
        case Problem::Unreadable:
            lines << QObject::tr("Settings file %1 could not be read: the workbench starts with its defaults")
                         .arg(QDir::toNativeSeparators(a.at(0)));
            break;
        case Problem::Dropped:
            // The arg() overload with several arguments fills every place in one pass, so a "%1"
            // inside a value taken from the file stays as it is.
            lines << QObject::tr("Setting %1 = \"%2\" in %3 is not usable: its default is used")
                         .arg(a.at(0), a.at(1), QDir::toNativeSeparators(a.at(2)));
            break;
        }
    }
    return lines;
}

void WorkbenchSettings::readControllers()
{
    const int count = store->beginReadArray(controllersKey);
    // Dropped and repeated entries do not count towards the limit: with eleven entries and a bad
    // first one, the other ten still fill the list.
    for (int i = 0; i < count && controllerList.size() < MaxControllers; ++i) {
        store->setArrayIndex(i);
        // QSettings numbers array entries from 1 in the file but setArrayIndex counts from 0;
        // index 0 is reported as controllers/1/address, as the file has it.
        const QString key = QStringLiteral("%1/%2/").arg(controllersKey).arg(i + 1);
        Controller controller;
        const QVariant address = store->value(addressKey);
        controller.address = address.toString();
        // A missing address or one with an unquoted comma fails the type test. Latin-1 and UTF-8
        // bytes agree only for pure ASCII, so the last test refuses an "é" (E9 against C3 A9).
        if (address.type() != QVariant::String || controller.address.isEmpty()
            || controller.address.size() > MaxAddressLength
            || controller.address.toLatin1() != controller.address.toUtf8()) {
            dropped(key + addressKey, shown(address));
            continue;
        }
        const QVariant port = store->value(portKey);
        bool ok = false;
        // A missing port gives an empty text, which toInt refuses, so an entry without a port is
        // dropped whole.
        controller.port = port.toString().toInt(&ok);
        if (!ok || controller.port < 1 || controller.port > 65535) {
            dropped(key + portKey, shown(port));
            continue;
        }
        // A missing flag counts as false without a report. A bad one is reported, but unlike a bad
        // address or port it does not cost the entry.
        const QVariant atStart = store->value(atStartKey, false);
        controller.connectAtStart = readBool(atStart, &ok);
        if (!ok)
            dropped(key + atStartKey, shown(atStart));
        // The first of two equal entries stays, which is the newer one in a list written newest
        // first. The flag is not compared, so entries that differ only in it count as equal.
        const bool known = std::any_of(controllerList.cbegin(), controllerList.cend(), [&](const Controller &c) {
            return c.address == controller.address && c.port == controller.port;
        });
        if (!known)
            controllerList << controller;
    }
    // Leaves the array's key prefix; the readers that follow use keys counted from the root.
    store->endArray();
}

void WorkbenchSettings::readLanguage()
{
    // A missing key is no problem and leaves English; an unknown word leaves English too, but is
    // reported.
    if (!store->contains(languageKey))
        return;
    const QVariant value = store->value(languageKey);
    if (value == chinese)
        chosenLanguage = Language::Chinese;
    else if (value != english)
        dropped(languageKey, shown(value));
}

void WorkbenchSettings::readWindow()
{
    if (store->contains(geometryKey)) {
        const QVariant value = store->value(geometryKey);
        const QRect rect = value.toRect();
        // Width and height must be 1 to 99999, and the corner may lie at most 99999 from the
        // origin either way.
        const bool sane = value.type() == QVariant::Rect && rect.width() > 0 && rect.height() > 0
            && rect.width() < farthest && rect.height() < farthest && qAbs(rect.x()) < farthest
            && qAbs(rect.y()) < farthest;
        if (sane)
            windowPlace.geometry = rect;
        else
            dropped(geometryKey, shown(value));
    }
    if (store->contains(maximisedKey)) {
        const QVariant value = store->value(maximisedKey);
        bool ok = false;
        windowPlace.maximised = readBool(value, &ok);
        if (!ok)
            dropped(maximisedKey, shown(value));
    }
    if (store->contains(dockStateKey)) {
        const QVariant value = store->value(dockStateKey);
        if (value.type() == QVariant::ByteArray)
            windowPlace.dockState = value.toByteArray();
        else
            dropped(dockStateKey, shown(value));
    }
}

void WorkbenchSettings::readPrograms()
{
    // Each path is judged alone, so a bad one does not cost the others. A single stored path comes
    // back as a plain string, which toStringList() turns into a list of one. Repeats and paths
    // beyond the limit are passed over without a report.
    for (const QString &path : store->value(recentKey).toStringList()) {
        if (path.isEmpty() || !QDir::isAbsolutePath(path))
            dropped(recentKey, path);
        else if (!recentList.contains(path) && recentList.size() < MaxRecentPrograms)
            recentList << path;
    }
    if (store->contains(folderKey)) {
        const QVariant value = store->value(folderKey);
        if (value.type() == QVariant::String && QDir::isAbsolutePath(value.toString()))
            folder = value.toString();
        else
            dropped(folderKey, shown(value));
    }
}

bool WorkbenchSettings::write(const QVariantMap &values)
{
    if (!store)
        return true;
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        store->setValue(value.key(), value.value());
    store->sync();
    // QSettings keeps the first error it met, so a FormatError from reading a damaged file may
    // still stand here; it is not counted as a failed write.
    return store->status() != QSettings::AccessError;
}

bool WorkbenchSettings::writeControllers()
{
    if (!store)
        return true;
    // Without this a shorter list would leave old entries behind: going from three controllers to
    // two would keep the keys of controllers/3.
    store->remove(controllersKey);
    store->beginWriteArray(controllersKey, controllerList.size());
    for (int i = 0; i < controllerList.size(); ++i) {
        store->setArrayIndex(i);
        store->setValue(addressKey, controllerList.at(i).address);
        store->setValue(portKey, controllerList.at(i).port);
        store->setValue(atStartKey, controllerList.at(i).connectAtStart);
    }
    store->endArray();
    // The values are already set; the empty map only syncs and returns the outcome.
    return write({});
}

bool WorkbenchSettings::rememberController(const Controller &controller)
{
    // Removing the old entry first keeps the list free of repeats, and remembering a known
    // controller again pushes none out of a full list.
    forget(controller.address, controller.port);
    controllerList.prepend(controller);
    while (controllerList.size() > MaxControllers)
        controllerList.removeLast();
    return writeControllers();
}

bool WorkbenchSettings::forgetController(const QString &address, int port)
{
    forget(address, port);
    return writeControllers();
}

void WorkbenchSettings::forget(const QString &address, int port)
{
    controllerList.erase(std::remove_if(controllerList.begin(), controllerList.end(),
                                        [&](const Controller &c) { return c.address == address && c.port == port; }),
                         controllerList.end());
}

bool WorkbenchSettings::setLanguage(Language language)
{
    chosenLanguage = language;
    return write({{languageKey, language == Language::Chinese ? chinese : english}});
}

bool WorkbenchSettings::setWindow(const Window &window)
{
    windowPlace = window;
    return write({{geometryKey, window.geometry}, {maximisedKey, window.maximised}, {dockStateKey, window.dockState}});
}

bool WorkbenchSettings::addRecentProgram(const QString &filePath)
{
    // Made absolute because readPrograms() drops relative paths, and so that one file named in two
    // ways gets one entry.
    const QString path = QFileInfo(filePath).absoluteFilePath();
    recentList.removeAll(path);
    recentList.prepend(path);
    while (recentList.size() > MaxRecentPrograms)
        recentList.removeLast();
    folder = QFileInfo(path).absolutePath();
    return write({{recentKey, recentList}, {folderKey, folder}});
}

bool WorkbenchSettings::removeRecentProgram(const QString &filePath)
{
    // Compared as given, so the caller passes the path as recentPrograms() lists it. The program
    // folder stays.
    recentList.removeAll(filePath);
    return write({{recentKey, recentList}});
}

QRect WorkbenchSettings::placeOnScreens(const QRect &window, const QList<QRect> &screens, const QRect &primary)
{
    for (const QRect &screen : screens) {
        const QRect shared = window.intersected(screen);
        // One screen must meet both limits. An 800x600 window at x = 1900 on a 1920x1080 screen
        // shares only 20 columns, less than 50, and is moved. A window narrower than 50 must show
        // its whole width.
        if (shared.width() >= qMin(reachable, window.width()) && shared.height() >= qMin(reachable, window.height()))
            return window;
    }
    // The size is cut before centring so that the result fits: 2000x600 on a 1920x1080 primary
    // becomes 1920x600.
    QRect placed(QPoint(), window.size().boundedTo(primary.size()));
    placed.moveCenter(primary.center());
    return placed;
}
