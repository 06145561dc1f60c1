// The two built-in catalogues and the language switch: every text of the
// sources has a finished Chinese translation, the catalogues are in the
// resources uncompressed, and a switch to Chinese and back shows every
// catalogue entry on every window and brings English back whole.
#include "languagecatalogue.h"
#include "mainwindow.h"
#include "openedtab.h"
#include "simulatorprocess.h"
#include "speedcurve.h"
#include "tqd2810.h"
#include "tqd2810library.h"
#include "tqd2810view.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QResource>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <QtCharts/QChart>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QAbstractSeries>
#include <QtCharts/QChartView>
#include <QtTest>

using languagecatalogue::Language;

namespace {

// These names are compared with className() in formOf(), so they must match the class names
// exactly. Without its name here a form's own texts would be looked up only under its nearest
// listed ancestor and "QObject", and a text that did change in the switch would be reported as one
// that should have stayed.
const QStringList formContexts{"MainWindow", "ConnectDevice", "NewFile", "TQD2810View"};

// One shown text: where it is, the form whose texts it belongs to, the text.
struct Shown {
    // The same string as the key in TextWalk::texts. It contains the object's address, so it can
    // be compared only between walks over the same living widgets.
    QString where;
    // Empty when no ancestor is one of formContexts; the lookup then has only the "QObject"
    // context left.
    QString form;
    QString text;
};

// Collects shown texts into one map, so that a walk before a switch can be compared with a walk
// after it, entry by entry. walkWindow() finds the objects, walkWidget() picks the texts by widget
// type, walkModel() reads table and tree contents, and all of them store through add().
class TextWalk {
public:
    // Sorted by key, so the keys() lists of two walks are equal exactly when both walks found
    // texts in the same places.
    QMap<QString, Shown> texts;

    // findChildren() searches the whole tree below the window, so widgets nested in docks and tabs
    // are reached without recursion here. The window itself gives only its title.
    void walkWindow(QWidget *window)
    {
        add(window, "windowTitle", window->windowTitle());
        for (QWidget *widget : window->findChildren<QWidget *>())
            walkWidget(widget);
        // Actions are no widgets, so the loop above does not meet them and their texts need a
        // search of their own.
        for (QAction *action : window->findChildren<QAction *>())
            add(action, "text", action->text());
    }

private:
    // Climbs from the object through its parents and takes the first class listed in formContexts.
    // The nearest form wins: a label in a TQD2810View that sits in the MainWindow belongs to
    // TQD2810View, whose context holds its translation.
    static QString formOf(QObject *object)
    {
        for (QObject *o = object; o; o = o->parent())
            if (formContexts.contains(QString::fromLatin1(o->metaObject()->className())))
                return QString::fromLatin1(o->metaObject()->className());
        return QString();
    }

    void add(QObject *object, const QString &property, const QString &text)
    {
        // An empty text leaves no key. A text that turns empty in a switch, or appears with it,
        // therefore shows up as a difference between the key lists.
        if (text.isEmpty())
            return;
        // The address in hexadecimal keeps unnamed objects apart. The object name stands last in
        // parentheses, as in "55d0c8 text (actionChangeLanguage)", and switchToChineseAndBack()
        // recognises the language entry by that ending.
        const QString key = QStringLiteral("%1 %2 (%3)")
                                .arg(quintptr(object), 0, 16)
                                .arg(property, object->objectName());
        // Inserting under a key already present replaces the entry, so visiting an object twice
        // does no harm.
        texts.insert(key, {key, formOf(object), text});
    }

    // The owner supplies the address and name for the keys, the row and column tell the cells
    // apart. Rows and indexes are asked for without a parent, so only the top level of a tree is
    // read, not the children of its items.
    void walkModel(QObject *owner, const QAbstractItemModel *model)
    {
        for (int column = 0; column < model->columnCount(); ++column)
            add(owner, QStringLiteral("header %1").arg(column), model->headerData(column, Qt::Horizontal).toString());
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                add(owner, QStringLiteral("cell %1,%2").arg(row).arg(column),
                    model->index(row, column).data().toString());
    }

    // The checks are separate, not one chain, because each cast simply gives null for the wrong
    // type. Container widgets add only their own texts here; their child widgets come by
    // themselves from the search in walkWindow().
    void walkWidget(QWidget *widget)
    {
        if (auto *dock = qobject_cast<QDockWidget *>(widget))
            add(dock, "windowTitle", dock->windowTitle());
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            add(button, "text", button->text());
        if (auto *label = qobject_cast<QLabel *>(widget))
            add(label, "text", label->text());
        if (auto *group = qobject_cast<QGroupBox *>(widget))
            add(group, "title", group->title());
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            add(edit, "text", edit->text());
        if (auto *menu = qobject_cast<QMenu *>(widget))
            add(menu, "title", menu->title());
        if (auto *box = qobject_cast<QComboBox *>(widget))
            for (int i = 0; i < box->count(); ++i)
                add(box, QStringLiteral("item %1").arg(i), box->itemText(i));
        // Qt writes a literal ampersand in a tab text as "&&". Halving it records the text as it
        // is shown, so "A && B" is stored as "A & B"; the copy is changed, not the tab.
        if (auto *tabs = qobject_cast<QTabWidget *>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs, QStringLiteral("tab %1").arg(i), tabs->tabText(i).replace("&&", "&"));
        if (auto *tree = qobject_cast<QTreeWidget *>(widget)) {
            // The same caption comes again from walkModel() as "header 0"; the two have different
            // keys and are both compared.
            add(tree, "header", tree->headerItem()->text(0));
            walkModel(tree, tree->model());
        } else if (auto *table = qobject_cast<QTableView *>(widget)) {
            walkModel(table, table->model());
        }
        if (auto *chart = qobject_cast<QtCharts::QChartView *>(widget)) {
            add(chart, "chart title", chart->chart()->title());
            // The axis is named by its side and not by its title, since the title changes with the
            // language. Qt's value for the left side is 1 and for the bottom 64, giving "axis
            // title 1" and "axis title 64"; two axes on one side would share a key.
            for (QtCharts::QAbstractAxis *axis : chart->chart()->axes())
                add(chart, QStringLiteral("axis title %1").arg(axis->alignment()), axis->titleText());
            // Series are numbered by their place in the chart for the same reason: their names are
            // the legend texts under test.
            const QList<QtCharts::QAbstractSeries *> series = chart->chart()->series();
            for (int i = 0; i < series.size(); ++i)
                add(chart, QStringLiteral("legend %1").arg(i), series[i]->name());
        }
    }
};

// Every window of the program: the main window with its docks and views,
// and the dialogs that live on their own (connect, new program, ...).
TextWalk walkAll(MainWindow &window)
{
    TextWalk walk;
    walk.walkWindow(&window);
    // Dialogs without the main window as parent are not found by its findChildren(). One that is
    // reached both ways writes the same keys with the same texts again.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog *>(top) && !window.isAncestorOf(top))
            walk.walkWindow(top);
    return walk;
}

void deliverLanguageChange()
{
    // The null receiver means every object, and the type limits delivery to language changes;
    // other posted events stay queued. Widgets that retranslate on this event have done so when
    // the call returns, so the next walk does not read texts of the old language.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// The messages of a Qt Linguist source: context, source, translation, and
// whether the translation is finished.
struct Message {
    QString context, source, translation;
    // Stays false until a translation element without a type attribute has been read.
    bool finished = false;
};

// Reads the XML as a stream and relies on the order within a context: its name first, then the
// messages, each with its source before its translation. A file that cannot be opened gives an
// empty list, and an XML error ends the loop with the messages read so far, so callers must check
// that they got what they expect.
QList<Message> readCatalogueSource(const QString &path)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            // Kept for all messages that follow, until the next context's name replaces it.
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Starting from a new Message keeps the source and the finished flag of the one before
            // from leaking into this one.
            message = Message{context, {}, {}, false};
        } else if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // Linguist marks open entries with a type attribute such as "unfinished"; a finished
            // one has none. The attribute must be read before readElementText(), which moves the
            // reader on to the closing tag.
            message.finished = xml.attributes().value("type").isEmpty();
            message.translation = xml.readElementText();
            // The translation is the last element needed, so the message is complete here. One
            // without a translation element would not be listed.
            messages.append(message);
        }
    }
    return messages;
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    // The window leaves its controller open at exit; the next test opens id 0 again.
    void cleanup() { TQD2810_Close_Device(0); }
    void everySourceTextHasChineseTranslation();
    void cataloguesAreBuiltIn();
    void tellingEntries_data();
    void tellingEntries();
    void switchToChineseAndBack();
    void typedValuesSurviveSwitches();
    void standardButtonsFollowTheLanguage();
};

void TestTranslations::everySourceTextHasChineseTranslation()
{
    // lupdate over the sources (as scripts/update-translations.sh runs it),
    // into a copy of the Chinese catalogue: a text new in the code, the forms
    // or the program command table comes out unfinished.
    QTemporaryDir dir;
    const QString copy = dir.filePath("TQD2810_Chinese.ts");
    // Working on a copy lets lupdate rewrite the file while the catalogue in the source tree stays
    // as it is.
    QVERIFY(QFile::copy(TQD_SOURCE_DIR "/resources/translations/TQD2810_Chinese.ts", copy));
    // QFile::copy() takes over the permissions too, so the copy of a read-only source tree would
    // refuse lupdate's changes.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QProcess lupdate;
    // The folders "src", "forms" and "controller/program" in the arguments are relative and
    // resolve against this directory.
    lupdate.setWorkingDirectory(TQD_SOURCE_DIR);
    // With -no-obsolete, entries whose text is gone from the sources are dropped from the copy.
    // The comparison of sizes at the end of the test depends on that: the catalogue in the tree
    // keeps such an entry and comes out larger.
    lupdate.start(TQD_LUPDATE_PATH, {"-silent", "-no-obsolete", "-locations", "none", "-source-language", "en",
                                     "-target-language", "zh_CN", "src", "forms", "controller/program", "-ts", copy});
    // Also false when the program could not be started. The limit is two minutes.
    QVERIFY(lupdate.waitForFinished(120000));
    QCOMPARE(lupdate.exitCode(), 0);

    const QList<Message> messages = readCatalogueSource(copy);
    QSet<QString> contexts;
    QStringList missing;
    for (const Message &message : messages) {
        contexts.insert(message.context);
        // An entry marked finished but left empty counts as missing too.
        if (!message.finished || message.translation.isEmpty())
            missing << message.context + " \"" + message.source + "\"";
    }
    // All missing texts are printed before the check fails, so one run is enough to know
    // everything that needs translating.
    if (!missing.isEmpty())
        qWarning("without a finished Chinese translation (scripts/update-translations.sh, then translate):\n%s",
                 qPrintable(missing.join('\n')));
    QVERIFY(missing.isEmpty());
    // An empty result would pass the check above. Requiring these contexts shows that lupdate
    // really read the forms and the code.
    for (const char *context : {"MainWindow", "ConnectDevice", "TQD2810View", "QObject"})
        QVERIFY2(contexts.contains(context), context);

    // The repository's catalogue has nothing left over either.
    QCOMPARE(readCatalogueSource(TQD_SOURCE_DIR "/resources/translations/TQD2810_Chinese.ts").size(),
             messages.size());
}

void TestTranslations::cataloguesAreBuiltIn()
{
    for (Language language : {Language::Chinese, Language::English}) {
        QTranslator translator;
        QVERIFY(languagecatalogue::load(translator, language));
        QVERIFY(!translator.isEmpty());
        // load() above shows that the translator accepts the catalogue; the resource is opened on
        // its own because the translator does not tell how the data is stored.
        QResource resource(languagecatalogue::resourcePath(language));
        QVERIFY(resource.isValid());
        QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
    }
    QCOMPARE(languagecatalogue::resourcePath(Language::Chinese), QStringLiteral(":/lan/TQD2810_Chinese.qm"));
    QCOMPARE(languagecatalogue::resourcePath(Language::English), QStringLiteral(":/lan/TQD2810_English.qm"));
}

void TestTranslations::tellingEntries_data()
{
    // Context and source together are the lookup key, and the last two columns are what the
    // Chinese and the English catalogue must give for it.
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    // An empty English text: no entry, the source shows.
    QTest::newRow("language entry") << "MainWindow" << "English" << "English" << "中文";
    QTest::newRow("connect action") << "MainWindow" << "Connect" << "连接控制器" << "";
    QTest::newRow("print action") << "MainWindow" << "Print" << "打印输出" << "";
    // The form's source text is only a placeholder, "Dialog", which the English catalogue replaces
    // by "Connect". This is why English needs a catalogue at all.
    QTest::newRow("connect dialog title") << "ConnectDevice" << "Dialog" << "连接" << "Connect";
    QTest::newRow("confirm") << "ConnectDevice" << "Confirm" << "确认" << "";
    QTest::newRow("view title") << "TQD2810View" << "Form" << "视图" << "Form";
    QTest::newRow("position label") << "TQD2810View" << "X Pos:" << "X轴实时位置：" << "";
    QTest::newRow("soft limit") << "TQD2810View" << "SoftLimitP:" << "软限位正极限：" << "";
    QTest::newRow("device header") << "QObject" << "Device" << "设备" << "";
    QTest::newRow("link header") << "QObject" << "LinkStatus" << "连接状态" << "";
    QTest::newRow("homing timeout") << "QObject" << "Home Overtime" << "回零超时" << "";
}

void TestTranslations::tellingEntries()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    // These two are only asked directly and are not installed, so the result does not depend on
    // the language the application is in.
    QTranslator zh, en;
    QVERIFY(languagecatalogue::load(zh, Language::Chinese));
    QVERIFY(languagecatalogue::load(en, Language::English));
    QCOMPARE(zh.translate(qPrintable(context), qPrintable(source)), chinese);
    // translate() gives a null string when there is no entry, and that compares equal to the empty
    // text of the data rows.
    QCOMPARE(en.translate(qPrintable(context), qPrintable(source)), english);
}

// Walks all windows three times, in English, in Chinese and in English again, and compares the
// walks by key. The widgets must live through all three, since the keys hold their addresses.
void TestTranslations::switchToChineseAndBack()
{
    SimulatorProcess simulator;
    QVERIFY(simulator.start());
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // A controller connected and its view open, its status row filled.
    TQD2810View *view = connectAndOpenTab(window, simulator.port());
    QVERIFY(view);
    auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("Controller"));
    auto *statusTable = window.findChild<QDockWidget *>("statusViewDock")->findChild<QTableView *>();
    // The row must be there before the first walk; arriving between two walks, its cells would add
    // keys and the key lists would differ.
    QVERIFY(QTest::qWaitFor([&] { return statusTable->model()->rowCount() == 1; }, 5000));
    deliverLanguageChange();

    QAction *entry = window.findChild<QAction *>(QStringLiteral("actionChangeLanguage"));
    QCOMPARE(entry->text(), QStringLiteral("中文"));
    const TextWalk english = walkAll(window);

    QTranslator zh;
    QVERIFY(languagecatalogue::load(zh, Language::Chinese));
    // Gives the translations a text may have, from a translator of the test's own: first under the
    // form's context, then under "QObject". With no form the first lookup is ignored. Where both
    // contexts know the text, either translation is accepted, as the walk cannot tell which one
    // the code used.
    auto entries = [&zh](const Shown &shown) {
        QStringList found;
        for (const QString &context : {shown.form, QStringLiteral("QObject")}) {
            const QString text = zh.translate(qPrintable(context), qPrintable(shown.text));
            if (!context.isEmpty() && !text.isEmpty())
                found << text;
        }
        return found;
    };

    // The call toggles: the same argument leads to Chinese here and back to English further down.
    window.changeLanguage(false);
    deliverLanguageChange();
    const TextWalk chinese = walkAll(window);
    QCOMPARE(chinese.texts.keys(), english.texts.keys());
    int translated = 0;
    for (const Shown &before : english.texts) {
        // The language entry names the other language: checked below.
        if (before.where.endsWith(QLatin1String("(actionChangeLanguage)")))
            continue;
        const QString now = chinese.texts.value(before.where).text;
        const QStringList expected = entries(before);
        // A text without a catalogue entry, such as a number or an address, must be unchanged. One
        // with an entry must show a translation, so a widget that missed the switch fails here.
        if (expected.isEmpty()) {
            QVERIFY2(now == before.text, qPrintable(before.where + ": " + before.text + " became " + now));
        } else {
            QVERIFY2(expected.contains(now), qPrintable(before.where + ": " + before.text + " shows " + now
                                                        + ", not " + expected.join(" or ")));
            ++translated;
        }
    }
    // The walk reached the forms, the docks, the status table and the view.
    QVERIFY2(translated > 200, qPrintable(QString::number(translated)));
    QCOMPARE(entry->text(), QStringLiteral("English"));
    QCOMPARE(window.findChild<QDockWidget *>("statusViewDock")->windowTitle(), QStringLiteral("状态"));
    QCOMPARE(statusTable->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("连接状态"));
    QCOMPARE(statusTable->model()->index(0, 1).data().toString(), QStringLiteral("连接"));
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("控制器"));
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("三轴控制器"));
    QCOMPARE(view->speedCurve->getChartView()->chart()->title(), QStringLiteral("X Y Z轴速度曲线"));
    // The catalogue stays installed while Chinese is active.
    QCoreApplication::processEvents();
    QCOMPARE(QCoreApplication::translate("QObject", "Home Overtime"), QStringLiteral("回零超时"));

    window.changeLanguage(false);
    deliverLanguageChange();
    const TextWalk back = walkAll(window);
    QCOMPARE(back.texts.keys(), english.texts.keys());
    // Here the language entry is not skipped: after two switches every text, including that one,
    // must equal the first walk.
    for (const Shown &before : english.texts)
        QCOMPARE(back.texts.value(before.where).text, before.text);
    QCOMPARE(entry->text(), QStringLiteral("中文"));
}

// A switch changes texts only: what the operator typed into the view's
// fields (single axis, interpolation, parameters) and the connect dialog
// stays, through a switch to Chinese and back.
void TestTranslations::typedValuesSurviveSwitches()
{
    SimulatorProcess simulator;
    QVERIFY(simulator.start());
    MainWindow window;
    window.show();
    TQD2810View *view = connectAndOpenTab(window, simulator.port());
    QVERIFY(view);
    auto *dialog = window.findChild<QAction *>(QStringLiteral("actionOpenDevice"));
    // The trigger must return with the dialog still open, because the loop below looks for it
    // among the top-level widgets by class name.
    dialog->trigger();
    QDialog *connect = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->inherits("ConnectDevice"))
            connect = qobject_cast<QDialog *>(top);
    QVERIFY(connect);

    // Object names of fields and the texts typed into them. The values differ from what a reset
    // would bring back, for example 100 where the X target position starts at 0, and 33 where the
    // Y speed starts at 20.
    const QMap<QString, QString> typed{{"leXTargetPos", "100"},         {"leYTargetSpeed", "33"},
                                       {"le2ArcTargetRadius_2", "12.5"}, {"le3LineTargetDec_2", "900"},
                                       {"leXLead", "7"},                 {"leIp", "127.0.0.9"}};
    for (auto field = typed.begin(); field != typed.end(); ++field)
        view->findChild<QLineEdit *>(field.key())->setText(field.value());
    connect->findChild<QLineEdit *>("leAddr")->setText("127.0.0.42");
    connect->findChild<QLineEdit *>("lePort")->setText("9200");

    QAction *entry = window.findChild<QAction *>(QStringLiteral("actionChangeLanguage"));
    // The caption expected after each switch, naming the language the next one leads to: "English"
    // while Chinese is active, then "中文" again.
    for (const QString &language : {QStringLiteral("English"), QStringLiteral("中文")}) {
        window.changeLanguage(false);
        deliverLanguageChange();
        QCOMPARE(entry->text(), language);
        for (auto field = typed.begin(); field != typed.end(); ++field)
            QCOMPARE(view->findChild<QLineEdit *>(field.key())->text(), field.value());
        QCOMPARE(connect->findChild<QLineEdit *>("leAddr")->text(), QStringLiteral("127.0.0.42"));
        QCOMPARE(connect->findChild<QLineEdit *>("lePort")->text(), QStringLiteral("9200"));
    }
    connect->close();
}

// The buttons of Qt's standard dialogs speak the chosen language too.
void TestTranslations::standardButtonsFollowTheLanguage()
{
    MainWindow window;
    // Builds a new box on every call, so its button takes the text of the translators installed at
    // that moment. No language event has to be delivered first, and the box is not shown.
    auto saveText = [] {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Cancel);
        return box.button(QMessageBox::Save)->text();
    };
    QCOMPARE(saveText(), QStringLiteral("Save"));
    window.changeLanguage(false);
    QCOMPARE(saveText(), QStringLiteral("保存"));
    window.changeLanguage(false);
    QCOMPARE(saveText(), QStringLiteral("Save"));
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
