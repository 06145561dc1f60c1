// The parameter page and the About page against the simulator: what Upload
// shows, what Download writes (read back through the library), what refused
// texts keep from the controller, Reset, the version fields and the firmware
// update end to end.
#include "parasample.h"
#include "centerwidget.h"
#include "fieldmarker.h"
#include "tracecapture.h"
#include "viewfixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCodec>

#include <cstring>

// Clicks the buttons of a TQD2810View that talks to a simulated controller, and compares the
// requests sent, the debugMessage lines, the field texts and the field marks with exact expected
// values. The parameter tests put storedSet() into the controller through the library, bring it
// onto the page with Upload, edit the page, and then click Download or Reset. The firmware tests
// swap the view's static file dialog and question hooks for functions that answer at once, and
// cleanup() puts the real ones back after each row. Two data-driven tests share one fixture across
// their rows; the others build their own, because they need special simulator arguments, a certain
// controller id or no controller.
Q_DECLARE_METATYPE(device_para)

namespace {

// The two colours messages() tells apart. QColor equality covers alpha too, so a half-transparent
// red would be marked "(other) ".
const QColor black(0, 0, 0, 255);
const QColor red(255, 0, 0, 255);

// pageTexts() and markedFields() return their results in this order, whatever order a test filled
// the fields in. Moving or adding a name here therefore shifts the expected lists, above all the
// 20 values in uploadShowsEveryField().
const QStringList paraFieldNames{
    "leId",          "le232Bound",      "le485Bound",      "leIp",          "lePort",
    "leXLead",       "leXDiv",          "leXHometime",     "leXSoftLimitMax", "leXSoftLimitMin",
    "leYLead",       "leYDiv",          "leYHometime",     "leYSoftLimitMax", "leYSoftLimitMin",
    "leZLead",       "leZDiv",          "leZHometime",     "leZSoftLimitMax", "leZSoftLimitMin"};

device_para storedSet() { return sampleParaSet(); }

// Applies one change to a copy of the stored set and returns the whole set as bytes. A comparison
// with it checks the changed member and also that the rest stayed as stored.
template <typename Change> QByteArray storedSetWith(Change change)
{
    device_para p = storedSet();
    change(p);
    return bytesOf(p);
}

// The log lines of a spy on debugMessage, a colour other than black marked.
QStringList messages(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy) {
        // Argument 0 of the signal is the text and argument 1 the colour. If argument 1 held no
        // colour, value() would give an invalid QColor, which equals neither constant and so shows
        // up as "(other) ".
        const QColor colour = args.at(1).value<QColor>();
        const QString prefix = colour == black ? QString() : colour == red ? QStringLiteral("(red) ")
                                                                           : QStringLiteral("(other) ");
        out << prefix + args.at(0).toString();
    }
    return out;
}

QStringList pageTexts(const ViewFixture &fx)
{
    QStringList out;
    for (const QString &name : paraFieldNames)
        out << fx.text(name);
    return out;
}

// Names the fields that carry the invalid mark, in paraFieldNames order. An empty list means that
// no parameter field is marked.
QStringList markedFields(const ViewFixture &fx)
{
    QStringList out;
    for (const QString &name : paraFieldNames)
        if (fieldmarker::isInvalid(fx.edit(name)))
            out << name;
    return out;
}

// Keeps the request lines of one operation. The name must be the whole line or be followed by a
// blank, so "set-para" matches "set-para ..." but not a longer name that merely begins the same
// way. Used where other requests may stand beside the one under test.
QList<QByteArray> linesStartingWith(const QList<QByteArray> &lines, const QByteArray &op)
{
    QList<QByteArray> out;
    for (const QByteArray &line : lines)
        if (line.startsWith(op + ' ') || line == op)
            out << line;
    return out;
}

// Writes a firmware image with the image maker; empty on failure.
QString makeImage(const QString &path, uint32_t version)
{
#ifdef TQD_MKFIRMWARE_PATH
    // The temporary folder starts out empty, so a subfolder such as "firmware" has to be made
    // before the image can be written into it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QProcess tool;
    tool.start(QStringLiteral(TQD_MKFIRMWARE_PATH), {path, QString::number(version)});
    // waitForFinished() is also false when the tool could not be started. The check for the file
    // catches a run that ends with code 0 but leaves no image.
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0 || !QFile::exists(path))
        return QString();
    return path;
#else
    // Built without the image maker's path, this yields an empty name, so the tests that need an
    // image fail at their QVERIFY2 instead of being skipped.
    Q_UNUSED(path)
    Q_UNUSED(version)
    return QString();
#endif
}

// What the replaced file dialog was last called with, and how often it was called. cleanup() sets
// it back to the defaults, so a count of 1 refers to the current row alone.
struct DialogCall {
    QWidget *parent = nullptr;
    QString caption, filter;
    int count = 0;
};

} // namespace

// Qt Test runs the private slots in declaration order, with init() and cleanup() around each row,
// and takes the rows of a function from the slot of the same name ending in _data. A new test must
// be declared here as a private slot or it will not run.
class TestViewMaintenance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void uploadShowsEveryField();
    void uploadRefusedLeavesThePage();
    void downloadWritesExactlyThePage_data();
    void downloadWritesExactlyThePage();
    void refusedTextSendsNothing_data();
    void refusedTextSendsNothing();
    void everyRefusedFieldIsNamed();
    void setRefusedByTheControllerIsReported_data();
    void setRefusedByTheControllerIsReported();
    void emptyIpIsRefusedBeforeTheControllerCheck_data();
    void emptyIpIsRefusedBeforeTheControllerCheck();
    void resetPutsBackWhatTheControllerHolds();
    void resetWithNothingReadChangesNothing();

    void openingATabFillsTheVersionsOnce();
    void refusedVersionReadChangesNothing();
    void updateLoadsTheImage_data();
    void updateLoadsTheImage();
    void failedUpdateKeepsTheVersion_data();
    void failedUpdateKeepsTheVersion();
    void updateWithoutControllerWritesTheTraceLineOnly();
    void cancelledUpdateDoesNothing();
    void updateRefusedAtTheQuestionSendsNothing();

private:
    // Opens `fx` and stores storedSet() in its simulator.
    bool openWithStoredSet(ViewFixture &fx, int id = 0, const QStringList &extraArgs = {});
    // The fixture the rows of the running test function share, with a fresh
    // view and storedSet() stored again for each row.
    ViewFixture *sharedWithStoredSet(int id);
    // Used only by downloadWritesExactlyThePage() and refusedTextSendsNothing(), by way of
    // sharedWithStoredSet().
    SharedViewFixture shared;
    void answerDialogWith(const QString &path);

    // The view's own hooks as they stood before the first test. They are static members of the
    // view class, so a replacement left in place would reach every later view.
    decltype(TQD2810View::firmwareFileDialog) nativeDialog;
    decltype(TQD2810View::askFirmwareUpdate) nativeQuestion;
    // The operator's answer to "load this image?", and the questions asked.
    bool updateAnswer = true;
    // Each entry reads "<image path> into <device>". The list is emptied after each row, so a test
    // can compare it whole.
    QStringList updateQuestions;
    QTextCodec *previousCodec = nullptr;
    DialogCall dialogCall;
    // Removed with its contents when the test object is destroyed. The tests use different file
    // names in it, so no test finds an image left by another.
    QTemporaryDir files;
};

void TestViewMaintenance::initTestCase()
{
    // The main window makes UTF-8 the local encoding; so do the tests, so
    // that a Chinese folder name has a file-name form at all.
    previousCodec = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    // Both hooks must be saved here, since initTestCase() runs before the first init(), which
    // already replaces the question.
    nativeDialog = TQD2810View::firmwareFileDialog;
    nativeQuestion = TQD2810View::askFirmwareUpdate;
    QVERIFY(files.isValid());
}

void TestViewMaintenance::init()
{
    shared.releaseOutsideItsFunction();
    // Stands in for the modal question, which would otherwise wait for an operator. It captures
    // this and reads updateAnswer only when asked, so a test can still change the answer after
    // init() has run.
    TQD2810View::askFirmwareUpdate = [this](QWidget *, const QString &image, const QString &device) {
        updateQuestions << image + " into " + device;
        return updateAnswer;
    };
}

void TestViewMaintenance::cleanup()
{
    // cleanup() also runs after a row that failed halfway, so the hooks and the recorded calls are
    // put back here and not at the end of each test.
    TQD2810View::firmwareFileDialog = nativeDialog;
    TQD2810View::askFirmwareUpdate = nativeQuestion;
    dialogCall = DialogCall();
    updateAnswer = true;
    updateQuestions.clear();
}

void TestViewMaintenance::cleanupTestCase()
{
    shared.reset();
    // Put back last, as the codec is a setting of the whole process and not of this object.
    QTextCodec::setCodecForLocale(previousCodec);
}

// Opens the fixture and then writes the set through the library, not through the view. The page
// does not show the set yet, so tests that need it there click Upload first. False means that
// either the opening or the writing failed.
bool TestViewMaintenance::openWithStoredSet(ViewFixture &fx, int id, const QStringList &extraArgs)
{
    if (!fx.open(id, extraArgs))
        return false;
    const device_para p = storedSet();
    return fx.controller.Set_Device_Para(id, &p) == 0;
}

ViewFixture *TestViewMaintenance::sharedWithStoredSet(int id)
{
    // The function passed in opens a fixture that get() hands over. The id is captured by value,
    // and each test function uses one id for all its rows: 1 for the download rows, 0 for the
    // refused texts.
    ViewFixture *fx = shared.get([id](ViewFixture &fresh) { return fresh.open(id); });
    if (!fx)
        return nullptr;
    // The set goes straight through the library, beside the view's own link
    // work: on a loaded machine a call can miss its bound behind the link's
    // call and the library then reconnects in the background, so the set is
    // tried again for a while before the row gives up.
    const device_para p = storedSet();
    // Starts as a failure, so that a loop which never got to a call could not pass for a success.
    int result = -1;
    // The wait is in the step part: 100 ms after a failed call, 0 after a good one, and qWait()
    // keeps events running meanwhile. The 5 seconds are checked only between calls, so a call
    // already begun is not cut short.
    for (QDeadlineTimer patience(5000); result != 0 && !patience.hasExpired(); QTest::qWait(result ? 100 : 0))
        result = fx->controller.Set_Device_Para(id, &p);
    // The caller sees only a null pointer, so the library's code is written to the log here.
    if (result != 0)
        qWarning("the stored parameter set could not be written: %d", result);
    return result == 0 ? fx : nullptr;
}

void TestViewMaintenance::answerDialogWith(const QString &path)
{
    // The hook runs later, on the click, so the path is captured by value; a reference to the
    // parameter would be dangling by then. An empty path plays the part of a cancelled dialog.
    TQD2810View::firmwareFileDialog = [this, path](QWidget *parent, const QString &caption, const QString &filter) {
        dialogCall.parent = parent;
        dialogCall.caption = caption;
        dialogCall.filter = filter;
        ++dialogCall.count;
        return path;
    };
}

// ---------------------------------------------------------------- parameters

void TestViewMaintenance::uploadShowsEveryField()
{
    ViewFixture fx;
    // An id other than 0 shows that the message names the view's own controller and not a default.
    QVERIFY(openWithStoredSet(fx, 2));
    // The spy is made after the fixture is open, so lines written while opening do not count.
    QSignalSpy spy(fx.view.get(), &TQD2810View::debugMessage);
    const auto sent = fx.requestsDuring([&] { fx.button("pbUploadPara")->click(); });
    QCOMPARE(sent, QList<QByteArray>{"get-para"});
    // The page in paraFieldNames order: numbers beyond 2^31, a 15-character
    // address, negatives, zero and the int32 extremes as they stand.
    QCOMPARE(pageTexts(fx), (QStringList{"3000000000", "2147483648", "115200", "127.100.200.250", "9001",
                                         "5", "16", "60", "1000", "-1000",
                                         "-10", "32", "0", "2000", "-2000",
                                         "20", "64", "7", "2147483647", "-2147483648"}));
    QCOMPARE(messages(spy), QStringList{"Controller: 2 Para Read Success"});
}

void TestViewMaintenance::uploadRefusedLeavesThePage()
{
    ViewFixture fx;
    QVERIFY(fx.open(0, {"--refuse", "get-para=-9"}));
    // Every field gets a different text, such as "leId?" in leId, so a page that was even partly
    // overwritten cannot equal the copy taken before Upload.
    for (const QString &name : paraFieldNames)
        fx.edit(name)->setText(name + "?");
    fx.edit("leXLead")->setText("x");
    fx.button("pbDownloadPara")->click(); // marks leXLead
    QVERIFY(fx.waitForAnswers());
    const QStringList before = pageTexts(fx);
    const QStringList marked = markedFields(fx);
    // Without at least one mark, the last comparison would hold for two empty lists and show
    // nothing about marks being kept.
    QVERIFY(!marked.isEmpty());

    QSignalSpy spy(fx.view.get(), &TQD2810View::debugMessage);
    const auto sent = fx.requestsDuring([&] { fx.button("pbUploadPara")->click(); });
    QCOMPARE(sent, QList<QByteArray>{"get-para"});
    QCOMPARE(messages(spy), QStringList{"Controller: 0 Para Read Fail"});
    QCOMPARE(pageTexts(fx), before);
    QCOMPARE(markedFields(fx), marked);
}

void TestViewMaintenance::downloadWritesExactlyThePage_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    // Types the value that leId already holds, so the set must come back from the page byte for
    // byte.
    QTest::newRow("page as uploaded") << "leId" << "3000000000" << bytesOf(storedSet());
    QTest::newRow("id unsigned max") << "leId" << "4294967295"
                                     << storedSetWith([](device_para &p) { p.id = 4294967295u; });
    QTest::newRow("232 baud") << "le232Bound" << "9600" << storedSetWith([](device_para &p) { p.baud232 = 9600; });
    // 4000000000 lies above 2147483647 but below 4294967295, so it survives only if the field is
    // read as unsigned.
    QTest::newRow("485 baud above 2^31") << "le485Bound" << "4000000000"
                                         << storedSetWith([](device_para &p) { p.baud485 = 4000000000u; });
    QTest::newRow("shorter IP zero-padded") << "leIp" << "127.0.0.1" << storedSetWith([](device_para &p) {
        std::memset(p.ip, 0, sizeof p.ip);
        std::memcpy(p.ip, "127.0.0.1", 9);
    });
    QTest::newRow("port") << "lePort" << "8088" << storedSetWith([](device_para &p) { p.port = 8088; });
    QTest::newRow("X lead") << "leXLead" << "-5" << storedSetWith([](device_para &p) { p.lead[0] = -5; });
    QTest::newRow("X div") << "leXDiv" << "128" << storedSetWith([](device_para &p) { p.div[0] = 128; });
    QTest::newRow("X home time") << "leXHometime" << "30" << storedSetWith([](device_para &p) { p.home_time[0] = 30; });
    QTest::newRow("X soft limit P") << "leXSoftLimitMax" << "1500"
                                    << storedSetWith([](device_para &p) { p.soft_limit_max[0] = 1500; });
    QTest::newRow("X soft limit N") << "leXSoftLimitMin" << "-1500"
                                    << storedSetWith([](device_para &p) { p.soft_limit_min[0] = -1500; });
    // Blanks around the number and a leading plus are accepted, and the controller receives plain
    // 11.
    QTest::newRow("Y lead with blanks and sign") << "leYLead" << " +11 "
                                                 << storedSetWith([](device_para &p) { p.lead[1] = 11; });
    QTest::newRow("Y div") << "leYDiv" << "8" << storedSetWith([](device_para &p) { p.div[1] = 8; });
    QTest::newRow("Y home time") << "leYHometime" << "90" << storedSetWith([](device_para &p) { p.home_time[1] = 90; });
    QTest::newRow("Y soft limit P") << "leYSoftLimitMax" << "0"
                                    << storedSetWith([](device_para &p) { p.soft_limit_max[1] = 0; });
    QTest::newRow("Y soft limit N") << "leYSoftLimitMin" << "-1"
                                    << storedSetWith([](device_para &p) { p.soft_limit_min[1] = -1; });
    QTest::newRow("Z lead") << "leZLead" << "2147483647"
                            << storedSetWith([](device_para &p) { p.lead[2] = 2147483647; });
    QTest::newRow("Z div") << "leZDiv" << "1" << storedSetWith([](device_para &p) { p.div[2] = 1; });
    QTest::newRow("Z home time") << "leZHometime" << "3" << storedSetWith([](device_para &p) { p.home_time[2] = 3; });
    // The stored Z limits are the int32 extremes, so 5 as the upper limit still lies above the
    // lower one. The controller refuses a set whose limits cross, so each soft limit row has to
    // keep that order.
    QTest::newRow("Z soft limit P") << "leZSoftLimitMax" << "5"
                                    << storedSetWith([](device_para &p) { p.soft_limit_max[2] = 5; });
    QTest::newRow("Z soft limit N") << "leZSoftLimitMin" << "-5"
                                    << storedSetWith([](device_para &p) { p.soft_limit_min[2] = -5; });
}

void TestViewMaintenance::downloadWritesExactlyThePage()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    // The local name hides the member of the same name inside this function; the member is reached
    // through sharedWithStoredSet().
    ViewFixture *shared = sharedWithStoredSet(1);
    QVERIFY(shared);
    ViewFixture &fx = *shared;
    // Upload fills the page with the stored set, so the 19 fields the row leaves alone send back
    // stored values. The answer has to be in before the edit, or it would overwrite the typed
    // text.
    fx.button("pbUploadPara")->click();
    QVERIFY(fx.waitForAnswers());
    fx.edit(field)->setText(text);

    QSignalSpy spy(fx.view.get(), &TQD2810View::debugMessage);
    const auto sent = fx.requestsDuring([&] { fx.button("pbDownloadPara")->click(); });
    // The size is checked first, since first() must not be called on an empty list.
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent.first().startsWith("set-para "));
    QCOMPARE(messages(spy), QStringList{"Controller: 1 Para Set Success"});

    // Read through the library and not from the page, so the comparison covers what reached the
    // controller and not what the view displays.
    device_para back{};
    QCOMPARE(fx.controller.Get_Device_Para(1, &back), 0);
    QCOMPARE(bytesOf(back), expected);
}

void TestViewMaintenance::refusedTextSendsNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Each message names the field by its label on the page, not by its widget name, and quotes
    // the text exactly as typed.
    const QString tail = QStringLiteral(", which is not a valid number: nothing was sent");
    QTest::newRow("letters") << "leXLead" << "abc" << "(red) XPara Lead holds \"abc\"" + tail;
    QTest::newRow("empty numeric field") << "leYSoftLimitMin" << "" << "(red) YPara SoftLimitN holds \"\"" + tail;
    QTest::newRow("number with unit") << "leZHometime" << "12s" << "(red) ZPara Home Time holds \"12s\"" + tail;
    QTest::newRow("fraction") << "leXDiv" << "2.5" << "(red) XPara Div holds \"2.5\"" + tail;
    QTest::newRow("unsigned below 0") << "le232Bound" << "-1" << "(red) 232 Boud holds \"-1\"" + tail;
    // 4294967296 is 2^32, one above the largest value an unsigned 32-bit field can hold; the row
    // "id unsigned max" shows that 4294967295 still passes.
    QTest::newRow("unsigned above 2^32-1") << "leId" << "4294967296" << "(red) ID holds \"4294967296\"" + tail;
    // 2147483648 is one above the int32 maximum. The row below goes one under the minimum.
    QTest::newRow("signed above int32") << "lePort" << "2147483648" << "(red) Port holds \"2147483648\"" + tail;
    QTest::newRow("signed below int32") << "leZSoftLimitMin" << "-2147483649"
                                        << "(red) ZPara SoftLimitN holds \"-2147483649\"" + tail;
    // One character longer than the longest address the stored set shows to fit. A refused address
    // gives a black line that names the controller, not a red one that names the field.
    QTest::newRow("IP of 16 characters") << "leIp" << "127.100.200.2500"
                                         << "Controller: 0 Para Error, Can't Download";
    QTest::newRow("IP without 8-bit form") << "leIp" << QString::fromUtf8("127.0.0.\xe4\xb8\x80")
                                           << "Controller: 0 Para Error, Can't Download";
}

// Nothing reaches the controller, the field is marked and the print dock
// says why; once the field holds a usable text again, Download clears it.
void TestViewMaintenance::refusedTextSendsNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    ViewFixture *shared = sharedWithStoredSet(0);
    QVERIFY(shared);
    ViewFixture &fx = *shared;
    fx.button("pbUploadPara")->click();
    QVERIFY(fx.waitForAnswers());
    // Kept so that the second half of the test can put the valid text back and download an
    // unchanged set.
    const QString uploaded = fx.text(field);
    fx.edit(field)->setText(text);

    QSignalSpy spy(fx.view.get(), &TQD2810View::debugMessage);
    const auto sent = fx.requestsDuring([&] { fx.button("pbDownloadPara")->click(); });
    QCOMPARE(sent, QList<QByteArray>());
    QCOMPARE(messages(spy), QStringList{message});
    QCOMPARE(markedFields(fx), QStringList{field});
    QCOMPARE(fx.text(field), text);
    device_para back{};
    QCOMPARE(fx.controller.Get_Device_Para(0, &back), 0);
    QCOMPARE(bytesOf(back), bytesOf(storedSet()));

    // The mark stays until the next Download checks the page again, so the field is corrected and
    // the button clicked once more before the marks are expected to be gone.
    fx.edit(field)->setText(uploaded);
    const auto resent = fx.requestsDuring([&] { fx.button("pbDownloadPara")->click(); });
    QCOMPARE(linesStartingWith(resent, "set-para").size(), 1);
    QCOMPARE(markedFields(fx), QStringList());
}

void TestViewMaintenance::everyRefusedFieldIsNamed()
{
    ViewFixture fx;
    QVERIFY(openWithStoredSet(fx));
    fx.button("pbUploadPara")->click();
    QVERIFY(fx.waitForAnswers());
    // Filled in the order Z lead, 485, IP, while the messages are expected as 485, Z lead, IP: the
    // numeric fields in page order, then the address. One click reports all three, so checking
    // does not stop at the first bad field.
    fx.edit("leZLead")->setText("z");
    fx.edit("le485Bound")->setText("fast");
    fx.edit("leIp")->setText("127.100.200.2500");

    QSignalSpy spy(fx.view.get(), &TQD2810View::debugMessage);
    const auto sent = fx.requestsDuring([&] { fx.button("pbDownloadPara")->click(); });
    QCOMPARE(sent, QList<QByteArray>());
    const QString tail = QStringLiteral(", which is not a valid number: nothing was sent");
    QCOMPARE(messages(spy), (QStringList{"(red) 485 Boud holds \"fast\"" + tail, "(red) ZPara Lead holds \"z\"" + tail,
                                         "Controller: 0 Para Error, Can't Download"}));
    QCOMPARE(markedFields(fx), (QStringList{"le485Bound", "leIp", "leZLead"}));
}

void TestViewMaintenance::setRefusedByTheControllerIsReported_data()
{
    QTest::addColumn<QStringList>("simulatorArgs");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    // The controller takes no soft limit N above soft limit P.
    QTest::newRow("soft limits crossed") << QStringList() << "leXSoftLimitMin" << "1001" << int(TQD_ERR_BAD_ARGUMENT);
    // Here the value itself is fine; the simulator is started so that it turns down each set-para.
    QTest::newRow("set refused") << QStringList{"--refuse", "set-para=-9"} << "lePort" << "8088"
                                 << int(TQD_ERR_REFUSED);
}

// The page converts, the controller says no: a red line with the code, the
// controller keeps its set, and Reset still gives the set it holds.
void TestViewMaintenance::setRefusedByTheControllerIsReported()
{
    QFETCH(QStringList, simulatorArgs);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, code);
    ViewFixture fx;
    QVERIFY(fx.open(4, simulatorArgs));
    const device_para stored = storedSet();
    fx.controller.Set_Device_Para(4, &stored); // refused in one row: the factory set stays
    // The set is read back and not assumed to be storedSet(), because in one row the controller
    // never took it. Both rows can then use the same comparison at the end.
    device_para before{};
    QCOMPARE(fx.controller.Get_Device_Para(4, &before), 0);
    fx.button("pbUploadPara")->click();
    QVERIFY(fx.waitForAnswers());
    const QStringList uploaded = pageTexts(fx);
    fx.edit(field)->setText(text);

    QSignalSpy spy(fx.view.get(), &TQD2810View::debugMessage);
    const auto sent = fx.requestsDuring([&] { fx.button("pbDownloadPara")->click(); });
    QCOMPARE(linesStartingWith(sent, "set-para").size(), 1);
    QCOMPARE(messages(spy),
             QStringList{QString::fromUtf8("(red) Controller: 4 Para Set Fail, Err Code\xef\xbc\x9a%1").arg(code)});
    // The texts all converted, so no field is marked even though the Download failed.
    QCOMPARE(markedFields(fx), QStringList());
    device_para back{};
    QCOMPARE(fx.controller.Get_Device_Para(4, &back), 0);
    QCOMPARE(bytesOf(back), bytesOf(before));
    // Reset must return the uploaded page. If the view kept the refused set as its last known one,
    // the rejected text would still stand here.
    fx.button("pbResetPara")->click();
    QCOMPARE(pageTexts(fx), uploaded);
}

void TestViewMaintenance::emptyIpIsRefusedBeforeTheControllerCheck_data()
{
    QTest::addColumn<bool>("attached");
    QTest::addColumn<QString>("message");
    // With a controller the message carries its id, without one it says 0. In both rows the
    // address is refused before the lack of a controller could matter.
    QTest::newRow("controller 3") << true << "Controller: 3 Para Error, Can't Download";
    QTest::newRow("no controller") << false << "Controller: 0 Para Error, Can't Download";
}

void TestViewMaintenance::emptyIpIsRefusedBeforeTheControllerCheck()
{
    QFETCH(bool, attached);
    QFETCH(QString, message);
    ViewFixture fx;
    if (attached) {
        QVERIFY(openWithStoredSet(fx, 3));
        fx.button("pbUploadPara")->click();
        QVERIFY(fx.waitForAnswers());
    } else {
        // This row never calls open(), so the view is made here and gets no controller. There is
        // no simulator to record requests from, and only the message, the trace line and the mark
        // are checked.
        fx.view = std::make_unique<TQD2810View>();
        fx.view->initView();
    }
    fx.edit("leIp")->clear();

    TraceCapture trace;
    QSignalSpy spy(fx.view.get(), &TQD2810View::debugMessage);
    if (attached) {
        const auto sent = fx.requestsDuring([&] { fx.button("pbDownloadPara")->click(); });
        QCOMPARE(sent, QList<QByteArray>());
    } else {
        fx.button("pbDownloadPara")->click();
        QVERIFY(fx.waitForAnswers());
    }
    QCOMPARE(messages(spy), QStringList{message});
    // Exactly one trace line comes from the button's handler, with or without a controller.
    QCOMPARE(trace.texts("tqd2810view.cpp", "on_pbDownloadPara_clicked").size(), 1);
    QVERIFY(fieldmarker::isInvalid(fx.edit("leIp")));
}

void TestViewMaintenance::resetPutsBackWhatTheControllerHolds()
{
    ViewFixture fx;
    QVERIFY(openWithStoredSet(fx));
    fx.button("pbUploadPara")->click();
    QVERIFY(fx.waitForAnswers());
    const QStringList uploaded = pageTexts(fx);

    fx.edit("leXLead")->setText("abc");
    fx.edit("lePort")->setText("1");
    fx.edit("leIp")->clear();
    fx.button("pbDownloadPara")->click(); // refused: leIp marked
    QVERIFY(fx.waitForAnswers());
    // With a usable address again, the second Download leaves only leXLead marked, which shows
    // that each Download sets the marks afresh.
    fx.edit("leIp")->setText("127.0.0.1");
    fx.button("pbDownloadPara")->click(); // refused: leXLead marked
    QVERIFY(fx.waitForAnswers());
    QCOMPARE(markedFields(fx), QStringList{"leXLead"});

    // Reset works from the set the view has kept and asks the controller nothing, so the request
    // list has to be empty.
    const auto sent = fx.requestsDuring([&] { fx.button("pbResetPara")->click(); });
    QCOMPARE(sent, QList<QByteArray>());
    QCOMPARE(pageTexts(fx), uploaded);
    QCOMPARE(markedFields(fx), QStringList());

    // After a Download the controller holds the page: Reset gives that back.
    fx.edit("lePort")->setText("8089");
    fx.button("pbDownloadPara")->click();
    QVERIFY(fx.waitForAnswers());
    // Reset must give 8089, the value last downloaded, and neither the 7 typed since nor the 9001
    // of the first Upload.
    fx.edit("lePort")->setText("7");
    fx.button("pbResetPara")->click();
    QCOMPARE(fx.text("lePort"), QStringLiteral("8089"));
}

void TestViewMaintenance::resetWithNothingReadChangesNothing()
{
    ViewFixture fx;
    QVERIFY(fx.open(0, {"--refuse", "get-para=-9"}));
    // "1" is a valid number for each numeric field. With leXLead and leIp then set apart, leXLead
    // is the only field the Download can refuse, so exactly one mark is expected.
    for (const QString &name : paraFieldNames)
        fx.edit(name)->setText("1");
    fx.edit("leXLead")->setText("x");
    fx.edit("leIp")->setText("127.0.0.1");
    fx.button("pbDownloadPara")->click();
    QVERIFY(fx.waitForAnswers());
    fx.button("pbUploadPara")->click(); // refused: still nothing read
    QVERIFY(fx.waitForAnswers());
    const QStringList before = pageTexts(fx);
    QCOMPARE(markedFields(fx), QStringList{"leXLead"});

    // No Upload or Download has succeeded, so the view has no set to put back. Reset must leave
    // both the texts and the mark as they are.
    const auto sent = fx.requestsDuring([&] { fx.button("pbResetPara")->click(); });
    QCOMPARE(sent, QList<QByteArray>());
    QCOMPARE(pageTexts(fx), before);
    QCOMPARE(markedFields(fx), QStringList{"leXLead"});
}

// ---------------------------------------------------------------- versions and firmware

void TestViewMaintenance::openingATabFillsTheVersionsOnce()
{
    ViewFixture fx;
    QVERIFY(fx.open(0));
    // Drops the fixture's own view, so that the version request counted below can only come from
    // the view the tab opens.
    fx.view.reset();
    version_info expected{};
    // Read before requestsDuring() begins, as this call sends a get-version of its own that would
    // otherwise be counted.
    QCOMPARE(fx.controller.Get_Version_Info(0, &expected), 0);
    QCOMPARE(expected.firmware_version, 100u);

    // Declared after fx and so destroyed before it; the widget holds a pointer to fx.controller
    // and must not outlive it.
    CenterWidget host;
    host.setController(&fx.controller);
    DEVICE_INFO info;
    info.name = QStringLiteral("TQD2810");
    info.id = 0;
    info.deviceType = DEVICE_TYPE_TQD2810;
    const auto sent = fx.requestsDuring([&] { host.openDeviceView(info); });
    QCOMPARE(sent, QList<QByteArray>{"get-version"});

    QTabWidget *tabs = host.getTabWidget();
    QCOMPARE(tabs->count(), 1);
    auto *view = tabs->widget(0);
    // The versions come back from the controller's link.
    QTRY_COMPARE(view->findChild<QLineEdit *>("leControllerVersion")->text(), QStringLiteral("100"));
    // Compared at once, without waiting: when the firmware version has appeared, the other version
    // fields have to be filled as well.
    QCOMPARE(view->findChild<QLineEdit *>("leLibVersion")->text(), QString::number(expected.library_version));
    QCOMPARE(view->findChild<QLineEdit *>("leControllerProductNum")->text(),
             QString::number(expected.serial_number));
    QCOMPARE(view->findChild<QLineEdit *>("leSoftVersion")->text(), QStringLiteral("1000"));
}

void TestViewMaintenance::refusedVersionReadChangesNothing()
{
    ViewFixture fx;
    QVERIFY(fx.open(0, {"--refuse", "get-version=-9"}));
    // The three fields get different texts, none of them the 100 the simulator reports, so both an
    // overwritten and a cleared field would be noticed.
    fx.edit("leControllerVersion")->setText("7");
    fx.edit("leLibVersion")->setText("8");
    fx.edit("leControllerProductNum")->setText("9");
    QSignalSpy spy(fx.view.get(), &TQD2810View::debugMessage);
    const auto sent = fx.requestsDuring([&] { fx.button("pbGetVersionText")->click(); });
    QCOMPARE(sent, QList<QByteArray>{"get-version"});
    QCOMPARE(fx.text("leControllerVersion"), QStringLiteral("7"));
    QCOMPARE(fx.text("leLibVersion"), QStringLiteral("8"));
    QCOMPARE(fx.text("leControllerProductNum"), QStringLiteral("9"));
    // Unlike a refused parameter read, a refused version read writes no line to the print dock.
    QCOMPARE(spy.count(), 0);
}

void TestViewMaintenance::updateLoadsTheImage_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<uint>("version");
    // Each row has its own version number, and none is the 100 a fresh simulator reports, so the
    // number on the About page can only come from the image just loaded.
    QTest::newRow("plain folder") << "firmware/new.bin" << 205u;
    QTest::newRow("Chinese folder") << QString::fromUtf8("\xe5\x9b\xba\xe4\xbb\xb6/\xe6\x96\xb0.bin") << 206u;
    // The accented letter is two bytes in UTF-8 but one in Latin-1, so a path passed on as Latin-1
    // would name a different file.
    QTest::newRow("Latin-1 folder") << QString::fromUtf8("r\xc3\xa9vision/fw.bin") << 207u;
}

void TestViewMaintenance::updateLoadsTheImage()
{
    QFETCH(QString, relativePath);
    QFETCH(uint, version);
    const QString image = makeImage(files.filePath(relativePath), version);
    QVERIFY2(!image.isEmpty(), "tqd2810-mkfirmware made no image");
    // Outside ASCII the path's Latin-1 bytes name no file: only its local
    // file name reaches the image.
    if (QFile::encodeName(image) != image.toLatin1())
        QVERIFY(!QFile::exists(QFile::decodeName(image.toLatin1())));
    ViewFixture fx;
    QVERIFY(fx.open(0));
    // The answer has to be in place before the click, since the handler calls the hook directly.
    answerDialogWith(image);

    TraceCapture trace;
    QSignalSpy spy(fx.view.get(), &TQD2810View::debugMessage);
    const auto sent = fx.requestsDuring([&] { fx.button("pbUpdate")->click(); });
    QCOMPARE(dialogCall.count, 1);
    QCOMPARE(dialogCall.parent, fx.view.get());
    QCOMPARE(dialogCall.caption, QStringLiteral("Open Device Firm"));
    QCOMPARE(dialogCall.filter, QStringLiteral("Firm(*.bin)"));
    // The quotes belong to the expected text: QDebug prints a QString between quotation marks.
    QCOMPARE(trace.texts("tqd2810view.cpp", "on_pbUpdate_clicked"), QStringList{'"' + image + '"'});
    QCOMPARE(updateQuestions, QStringList{image + " into TQD2810-0"});
    QCOMPARE(messages(spy), (QStringList{"Controller: 0 Start Download File", "Controller: 0 Update Success"}));
    // Filtered by name because a version read follows the download. The next check demands that
    // the download is the first request of all.
    QCOMPARE(linesStartingWith(sent, "download").size(), 1);
    QVERIFY2(sent.first().startsWith("download kind=1 "), sent.first().constData());
    // The versions are read again after the update: the About page shows
    // the new firmware without GetImprint.
    QVERIFY(fx.waitForAnswers());
    QCOMPARE(fx.text("leControllerVersion"), QString::number(version));
}

void TestViewMaintenance::failedUpdateKeepsTheVersion_data()
{
    QTest::addColumn<bool>("corrupt");
    QTest::addColumn<QStringList>("simulatorArgs");
    QTest::addColumn<int>("code");
    QTest::newRow("corrupt image") << true << QStringList() << int(TQD_ERR_BAD_FIRMWARE);
    QTest::newRow("refused by the controller") << false << QStringList{"--refuse", "download=-9"}
                                               << int(TQD_ERR_REFUSED);
}

void TestViewMaintenance::failedUpdateKeepsTheVersion()
{
    QFETCH(bool, corrupt);
    QFETCH(QStringList, simulatorArgs);
    QFETCH(int, code);
    // The flag gives the two rows different files, failed-1.bin and failed-0.bin. Version 300
    // would show on the About page if the image were loaded after all.
    const QString image = makeImage(files.filePath(QString("failed-%1.bin").arg(corrupt)), 300);
    QVERIFY2(!image.isEmpty(), "tqd2810-mkfirmware made no image");
    if (corrupt) {
        QFile file(image);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // XOR with a nonzero value changes the byte whatever it was, and the size of the file
        // stays the same.
        bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0x5a); // the CRC no longer fits
        // readAll() left the position at the end, so without the seek the bytes would be appended
        // and not written over the old ones. The file is closed at the end of this block, before
        // the view opens it.
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    ViewFixture fx;
    QVERIFY(fx.open(0, simulatorArgs));
    // Fills the version field first, so that there is an old value on the page for the failed
    // update to keep.
    fx.view->getVersionInfo();
    QVERIFY(fx.waitForAnswers());
    QCOMPARE(fx.text("leControllerVersion"), QStringLiteral("100"));
    answerDialogWith(image);

    QSignalSpy spy(fx.view.get(), &TQD2810View::debugMessage);
    fx.button("pbUpdate")->click();
    QVERIFY(fx.waitForAnswers());
    QCOMPARE(messages(spy), (QStringList{"Controller: 0 Start Download File",
                                         QString::fromUtf8("(red) Controller: 0 Update Fail, Err Code\xef\xbc\x9a%1")
                                             .arg(code)}));
    // Asks the controller again, so the last check rests on what it now reports and not just on a
    // text nobody touched.
    fx.button("pbGetVersionText")->click();
    QVERIFY(fx.waitForAnswers());
    QCOMPARE(fx.text("leControllerVersion"), QStringLiteral("100"));
}

void TestViewMaintenance::updateWithoutControllerWritesTheTraceLineOnly()
{
    // This file is never made. Without a controller the handler does not get as far as needing it.
    const QString image = files.filePath("absent.bin");
    TQD2810View view;
    view.initView();
    answerDialogWith(image);
    TraceCapture trace;
    QSignalSpy spy(&view, &TQD2810View::debugMessage);
    view.findChild<QPushButton *>("pbUpdate")->click();
    QCOMPARE(dialogCall.count, 1);
    // The chosen path is traced even though there is no controller, and no message follows.
    QCOMPARE(trace.texts("tqd2810view.cpp", "on_pbUpdate_clicked"), QStringList{'"' + image + '"'});
    QCOMPARE(spy.count(), 0);
}

void TestViewMaintenance::cancelledUpdateDoesNothing()
{
    ViewFixture fx;
    QVERIFY(fx.open(0));
    // The dialog returns an empty path, as a file dialog does on Cancel. Unlike the test above,
    // not even the trace line is written.
    answerDialogWith(QString());
    TraceCapture trace;
    QSignalSpy spy(fx.view.get(), &TQD2810View::debugMessage);
    const auto sent = fx.requestsDuring([&] { fx.button("pbUpdate")->click(); });
    QCOMPARE(dialogCall.count, 1);
    QCOMPARE(sent, QList<QByteArray>());
    QCOMPARE(trace.texts("tqd2810view.cpp", "on_pbUpdate_clicked"), QStringList());
    QCOMPARE(spy.count(), 0);
}

void TestViewMaintenance::updateRefusedAtTheQuestionSendsNothing()
{
    const QString image = makeImage(files.filePath("declined.bin"), 400);
    QVERIFY2(!image.isEmpty(), "tqd2810-mkfirmware made no image");
    ViewFixture fx;
    QVERIFY(fx.open(0));
    answerDialogWith(image);
    // Set after init() and read at the click. cleanup() sets it back to true for the next test.
    updateAnswer = false;
    QSignalSpy spy(fx.view.get(), &TQD2810View::debugMessage);
    const auto sent = fx.requestsDuring([&] { fx.button("pbUpdate")->click(); });
    QCOMPARE(updateQuestions, QStringList{image + " into TQD2810-0"});
    // Only the download has to be missing; other requests are not ruled out here.
    QCOMPARE(linesStartingWith(sent, "download"), QList<QByteArray>());
    QCOMPARE(messages(spy), QStringList{"Controller: 0 Update Cancelled"});
}

// The class with Q_OBJECT is defined in this .cpp file, so its moc output has to be included at
// the end, after the class.
QTEST_MAIN(TestViewMaintenance)
#include "tst_viewmaintenance.moc"
