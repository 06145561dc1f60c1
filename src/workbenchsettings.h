// What the workbench remembers between runs: the controllers connected last
// (and which of them to connect at start), the window's place and dock
// layout, the language, and the programs worked on with their folder.
//
// The values live in an INI file in the user's configuration folder, named
// after the organisation and application names of the application object.
// Everything is read once, when the object is made: a value that cannot be
// read or lies out of range is dropped (its default stands) and named in
// problems(); a damaged file is kept aside as "<file>.damaged" and the
// workbench starts from defaults. Every change is written at once; QSettings
// writes the whole file through a temporary file, so a crash never leaves it
// half written.
#ifndef WORKBENCHSETTINGS_H
#define WORKBENCHSETTINGS_H

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class WorkbenchSettings {
public:
    struct Controller {
        QString address;
        int port = 0;
        bool connectAtStart = false;
        bool operator==(const Controller &other) const
        {
            return address == other.address && port == other.port && connectAtStart == other.connectAtStart;
        }
    };
    enum class Language { English, Chinese };
    struct Window {
        QRect geometry;  // the normal (not maximised) geometry; invalid: none stored
        bool maximised = false;
        QByteArray dockState;  // QMainWindow::saveState
    };

    enum { MaxControllers = 10, MaxRecentPrograms = 10 };
    // The longest address the connection records carry.
    enum { MaxAddressLength = 15 };

    // The settings file of the user's configuration folder; none (nothing
    // read, nothing kept) while the application has no organisation name.
    WorkbenchSettings();
    // The settings file `filePath`.
    explicit WorkbenchSettings(const QString &filePath);
    ~WorkbenchSettings();
    WorkbenchSettings(const WorkbenchSettings &) = delete;
    WorkbenchSettings &operator=(const WorkbenchSettings &) = delete;

    QString fileName() const;
    // One line per value that was dropped when reading, or one for a file
    // that could not be read at all.
    QStringList problems() const;

    // Newest first, at most MaxControllers, no two with the same address
    // and port.
    QList<Controller> controllers() const { return controllerList; }
    // Puts the controller first, replacing an entry for the same address
    // and port; the oldest beyond MaxControllers is forgotten.
    // Setters write at once; false when the file could not be written.
    bool rememberController(const Controller &controller);
    bool forgetController(const QString &address, int port);

    Language language() const { return chosenLanguage; }
    bool setLanguage(Language language);

    Window window() const { return windowPlace; }
    bool setWindow(const Window &window);

    // Newest first, at most MaxRecentPrograms absolute paths.
    QStringList recentPrograms() const { return recentList; }
    // Puts `filePath` first and makes its folder the program folder.
    bool addRecentProgram(const QString &filePath);
    bool removeRecentProgram(const QString &filePath);
    // The folder of the program opened or saved last; empty: none yet.
    QString programFolder() const { return folder; }

    // Where to put a window of `window` so that the operator can reach it:
    // unchanged when enough of it lies on one of `screens`, else moved (and
    // shrunk where needed) into `primary`.
    static QRect placeOnScreens(const QRect &window, const QList<QRect> &screens, const QRect &primary);

private:
    void read();
    void readControllers();
    void readLanguage();
    void readWindow();
    void readPrograms();
    void dropped(const QString &key, const QString &value);
    void forget(const QString &address, int port);
    bool writeControllers();
    // Sets `values` and writes the file.
    bool write(const QVariantMap &values);

    struct Problem {
        enum Kind { Damaged, Unreadable, Dropped } kind;
        QStringList arguments;
    };

    std::unique_ptr<QSettings> store;  // null: nothing is kept
    QList<Problem> readProblems;
    QList<Controller> controllerList;
    Language chosenLanguage = Language::English;
    Window windowPlace;
    QStringList recentList;
    QString folder;
};

#endif
