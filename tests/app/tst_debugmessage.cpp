// The print dock's log lines and the console under it.
#include "console.h"
#include "debugmessage.h"
#include "tracecapture.h"

#include <QBoxLayout>
#include <QDockWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

// Checks the log dock and its key console as a user would see them, by reading the widgets
// themselves. Tests of the log feed coloured lines through addTextToStatusDock() and then read the
// QTextEdit's document: one block per line, the time stamp and text in the block, the colour in
// its character format. Control over the event loop matters, because a first burst of lines is
// inserted within the call while the rest wait for later passes. The console tests need no dock:
// they send key clicks and compare the resulting text or the captured trace.
class TestDebugMessage : public QObject {
    Q_OBJECT
private slots:
    void logLine_data();
    void logLine();
    void dockContent();
    void linesKeepTheirColours();
    void lineIsPlainText();
    void lineBreaksAreEscaped();
    void floodGoesInBatches();
    void newestLineStaysInView();
    void messageWithoutContentIsDropped();
    void consoleKeys_data();
    void consoleKeys();
    void consoleTracesKeyCodes();

private:
    // A log dock ready for lines. The log pointer is only borrowed from the dock's widget tree, so
    // use it no longer than owner lives.
    struct LogDock {
        DebugMessage owner;
        QTextEdit *log = nullptr;
        LogDock()
        {
            // The dock must exist before its content is built, and lines added before both calls
            // are dropped, as messageWithoutContentIsDropped() shows.
            owner.getDockWidget();
            owner.initDockWidget();
            log = owner.getDockWidget()->widget()->findChild<QTextEdit *>();
        }
    };
    // Reads the colour from the block's first fragment. A block without text has no fragment, but
    // even an empty message carries its time stamp, so this works for each log line.
    static QColor colourOf(const QTextBlock &block) { return block.begin().fragment().charFormat().foreground().color(); }
};

void TestDebugMessage::logLine_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    // Hour, minute and second are padded to two digits: 9, 5, 3 gives 09:05:03.
    QTest::newRow("morning") << QTime(9, 5, 3) << "Device Operater Opened" << "[09:05:03]: Device Operater Opened";
    QTest::newRow("24-hour clock") << QTime(23, 59, 59) << "Close Success" << "[23:59:59]: Close Success";
    // An empty text keeps the whole prefix, including the space after the colon.
    QTest::newRow("empty text") << QTime(0, 0, 0) << "" << "[00:00:00]: ";
}

void TestDebugMessage::logLine()
{
    QFETCH(QTime, time);
    QFETCH(QString, text);
    QFETCH(QString, line);
    QCOMPARE(DebugMessage::logLine(time, text), line);
}

void TestDebugMessage::dockContent()
{
    LogDock dock;
    QDockWidget *widget = dock.owner.getDockWidget();
    // A repeated call must hand out the same dock, not build a second one.
    QCOMPARE(dock.owner.getDockWidget(), widget);
    QCOMPARE(widget->features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                                     | QDockWidget::DockWidgetFloatable);
    QVERIFY(dock.log);
    QVERIFY(dock.log->isReadOnly());
    QCOMPARE(dock.log->tabStopDistance(), 4.0);
    // QFont::family() returns the family asked for, not the one found on the system, so this holds
    // on machines without that font.
    QCOMPARE(dock.log->font().family(), QStringLiteral("consolas"));
    QCOMPARE(dock.log->font().pointSize(), 11);
    // On the 0 to 99 weight scale 50 is normal; the 75 expected of the console below is bold.
    QCOMPARE(dock.log->font().weight(), 50);
    QVERIFY(!dock.log->font().italic());

    auto *console = widget->widget()->findChild<Console *>();
    QVERIFY(console);
    QCOMPARE(console->font().family(), QStringLiteral("consolas"));
    QCOMPARE(console->font().pointSize(), 12);
    QCOMPARE(console->font().weight(), 75);

    auto *layout = qobject_cast<QVBoxLayout *>(widget->widget()->layout());
    QVERIFY(layout);
    QCOMPARE(layout->indexOf(dock.log), 0);
    QCOMPARE(layout->indexOf(console), 1);
    // With stretches of 5 and 1 the log gets about five sixths of the height that the layout
    // shares out.
    QCOMPARE(layout->stretch(0), 5);
    QCOMPARE(layout->stretch(1), 1);
}

void TestDebugMessage::linesKeepTheirColours()
{
    LogDock dock;
    const QTime before = QTime::currentTime();
    dock.owner.addTextToStatusDock(QStringLiteral("Connect Success"), QColor(0, 0, 0, 255));
    dock.owner.addTextToStatusDock(QStringLiteral("Download Fail"), QColor(255, 0, 0));
    // A null text still makes a line of its own, holding just the stamp.
    dock.owner.addTextToStatusDock(QString(), QColor(0, 0, 255));
    const QTime after = QTime::currentTime();

    QTextDocument *document = dock.log->document();
    // An empty QTextDocument already has one block. The first line has to use it, or there would
    // be four blocks here.
    QCOMPARE(document->blockCount(), 3);
    const QStringList texts{QStringLiteral("Connect Success"), QStringLiteral("Download Fail"), QString()};
    const QList<QColor> colours{QColor(0, 0, 0), QColor(255, 0, 0), QColor(0, 0, 255)};
    const QRegularExpression stamped(QStringLiteral("^\\[(\\d\\d:\\d\\d:\\d\\d)\\]: (.*)$"));
    for (int i = 0; i < 3; ++i) {
        const QTextBlock block = document->findBlockByNumber(i);
        const auto match = stamped.match(block.text());
        QVERIFY2(match.hasMatch(), qPrintable(block.text()));
        const QTime stamp = QTime::fromString(match.captured(1), QStringLiteral("hh:mm:ss"));
        // The stamp has whole seconds only, so before is cut to the second too: a line logged at
        // 10:00:00.700 reads 10:00:00 and would otherwise seem too early.
        QVERIFY(stamp >= QTime(before.hour(), before.minute(), before.second()) || after < before);
        QVERIFY(stamp <= after);
        QCOMPARE(match.captured(2), texts.at(i));
        QCOMPARE(colourOf(block), colours.at(i));
    }
    // The view's cursor sits at the end, so the newest line is in view.
    QCOMPARE(dock.log->textCursor().position(), document->characterCount() - 1);
}

void TestDebugMessage::lineIsPlainText()
{
    LogDock dock;
    // Read as HTML, this text would lose its tags, have its double space collapsed and show the
    // entity as a less-than sign.
    const QString text = QStringLiteral("file <b>a.tqd</b>  saved &lt; ok");
    dock.owner.addTextToStatusDock(text, Qt::black);
    QCOMPARE(dock.log->document()->blockCount(), 1);
    QVERIFY(dock.log->toPlainText().endsWith(QStringLiteral("]: ") + text));
}

// A text that holds a line break, a Unicode paragraph separator or a
// control character stays one line, the character shown escaped.
void TestDebugMessage::lineBreaksAreEscaped()
{
    LogDock dock;
    // The literal is split after the a9 and 85 escapes because a hex escape takes in all hex
    // digits that follow, and the next letters, b and f, are hex digits.
    dock.owner.addTextToStatusDock(QString::fromUtf8("cell a\xe2\x80\xa9" "b, c\nd, e\xc2\x85" "f, \x1b[2J"), Qt::red);
    // A raw line feed or paragraph separator would have started a second block.
    QCOMPARE(dock.log->document()->blockCount(), 1);
    QVERIFY2(dock.log->toPlainText().endsWith(QStringLiteral("]: cell a\\u2029b, c\\x0Ad, e\\x85f, \\x1B[2J")),
             qPrintable(dock.log->toPlainText()));
}

// Many lines at once: the first go in at once, the rest at the end of the
// pass, each with its own time stamp and colour, in order, the newest in view.
void TestDebugMessage::floodGoesInBatches()
{
    LogDock dock;
    QDockWidget *widget = dock.owner.getDockWidget();
    widget->resize(600, 300);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    // Must be well above BurstLines plus BatchLines, so that lines are still waiting after the
    // first batch.
    constexpr int count = 40000;
    // Neighbouring lines differ in colour, so a batch inserted in one colour would fail the check
    // below.
    const QColor colours[] = {QColor(255, 140, 0), QColor(0, 0, 0), QColor(255, 0, 0)};
    const QTime before = QTime::currentTime();
    for (int i = 0; i < count; ++i)
        dock.owner.addTextToStatusDock(QString("line %1").arg(i), colours[i % 3]);
    const QTime after = QTime::currentTime();
    // The loop above never returns to the event loop, so nothing beyond the first burst can be in
    // yet.
    QCOMPARE(dock.log->document()->blockCount(), DebugMessage::BurstLines);

    // The rest go in in batches, one per pass of the event loop.
    QTextDocument *document = dock.log->document();
    QCoreApplication::processEvents();
    QCOMPARE(document->blockCount(), DebugMessage::BurstLines + DebugMessage::BatchLines);
    QTRY_COMPARE(document->blockCount(), count);
    const QRegularExpression stamped(QStringLiteral("^\\[(\\d\\d:\\d\\d:\\d\\d)\\]: line (\\d+)$"));
    // The number in each text must equal the block's position, which rules out lost, doubled and
    // reordered lines.
    int i = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next(), ++i) {
        const auto match = stamped.match(block.text());
        QVERIFY2(match.hasMatch(), qPrintable(block.text()));
        QCOMPARE(match.captured(2).toInt(), i);
        const QTime stamp = QTime::fromString(match.captured(1), QStringLiteral("hh:mm:ss"));
        // If the run crosses midnight, after is less than before and the range check is skipped.
        QVERIFY(after < before || (stamp >= QTime(before.hour(), before.minute(), before.second()) && stamp <= after));
        QCOMPARE(colourOf(block), colours[i % 3]);
    }
    QCOMPARE(dock.log->textCursor().position(), document->characterCount() - 1);
    QVERIFY(dock.log->viewport()->rect().contains(dock.log->cursorRect()));

    // The next pass starts afresh: a line goes in at once again.
    dock.owner.addTextToStatusDock(QStringLiteral("after"), Qt::black);
    // Compared without running the event loop: the line must have been inserted within the call
    // itself.
    QCOMPARE(document->blockCount(), count + 1);
}

// The newest line stays in view when the dock shrinks (another dock is
// placed, the window is laid out anew); a log scrolled back stays there
// until the next line arrives.
void TestDebugMessage::newestLineStaysInView()
{
    LogDock dock;
    QDockWidget *widget = dock.owner.getDockWidget();
    widget->resize(600, 300);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    for (int i = 0; i < 200; ++i)
        dock.owner.addTextToStatusDock(QString("line %1").arg(i), Qt::black);
    // Waits, since part of the 200 lines may be left for later passes.
    QTRY_COMPARE(dock.log->document()->blockCount(), 200);
    QScrollBar *bar = dock.log->verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());

    widget->resize(600, 150);
    // The new size reaches the log through the layouts, so wait for it; checking earlier would
    // test the old geometry.
    QTRY_VERIFY(dock.log->viewport()->height() < 150);
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(dock.log->viewport()->rect().contains(dock.log->cursorRect()));

    const int back = bar->maximum() / 2;
    bar->setValue(back);
    widget->resize(600, 120);
    QTRY_VERIFY(dock.log->viewport()->height() < 120);
    // Shrinking the view must not pull a log that was scrolled back down to its end.
    QCOMPARE(bar->value(), back);
    dock.owner.addTextToStatusDock(QStringLiteral("newest"), Qt::black);
    QCOMPARE(dock.log->document()->blockCount(), 201);
    QVERIFY(dock.log->viewport()->rect().contains(dock.log->cursorRect()));
}

void TestDebugMessage::messageWithoutContentIsDropped()
{
    // LogDock is not used here because the test needs the two stages before the content exists.
    DebugMessage owner;
    owner.addTextToStatusDock(QStringLiteral("before the dock"), Qt::black);
    owner.getDockWidget();
    owner.addTextToStatusDock(QStringLiteral("before the content"), Qt::black);
    owner.initDockWidget();
    auto *log = owner.getDockWidget()->widget()->findChild<QTextEdit *>();
    // The early lines are discarded, not kept and shown once the log appears.
    QVERIFY(log->toPlainText().isEmpty());
    owner.addTextToStatusDock(QStringLiteral("after"), Qt::black);
    QVERIFY(log->toPlainText().endsWith(QStringLiteral("]: after")));
}

using KeyList = QList<int>;

void TestDebugMessage::consoleKeys_data()
{
    QTest::addColumn<KeyList>("keys");
    QTest::addColumn<QString>("text");
    // No Shift is sent. Capitals result because the code of a letter key is that of its capital:
    // Qt::Key_A is 65.
    QTest::newRow("letters give capitals") << KeyList{Qt::Key_A, Qt::Key_B, Qt::Key_C} << "ABC";
    QTest::newRow("backspace removes the last") << KeyList{Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_Backspace}
                                                << "AB";
    QTest::newRow("return clears") << KeyList{Qt::Key_A, Qt::Key_B, Qt::Key_Return} << "";
    // Qt gives the keypad's Enter a code of its own, distinct from Return.
    QTest::newRow("keypad enter does not clear") << KeyList{Qt::Key_A, Qt::Key_Enter} << "A";
    QTest::newRow("left arrow changes nothing") << KeyList{Qt::Key_A, Qt::Key_B, Qt::Key_Left} << "AB";
    QTest::newRow("typing after home still appends") << KeyList{Qt::Key_A, Qt::Key_Home, Qt::Key_B} << "AB";
    // After Home an ordinary line edit would delete the A here.
    QTest::newRow("delete changes nothing") << KeyList{Qt::Key_A, Qt::Key_Home, Qt::Key_Delete} << "A";
    QTest::newRow("punctuation and digits") << KeyList{Qt::Key_1, Qt::Key_Comma, Qt::Key_Space, Qt::Key_AsciiTilde}
                                            << "1, ~";
    QTest::newRow("backspace on empty") << KeyList{Qt::Key_Backspace} << "";
}

void TestDebugMessage::consoleKeys()
{
    QFETCH(KeyList, keys);
    QFETCH(QString, text);
    Console console;
    for (int key : keys)
        QTest::keyClick(&console, Qt::Key(key));
    QCOMPARE(console.text(), text);
}

void TestDebugMessage::consoleTracesKeyCodes()
{
    Console console;
    // Has to be in place before the first key click, or that key's trace would be missed.
    TraceCapture trace;
    QTest::keyClick(&console, Qt::Key_A);
    QTest::keyClick(&console, Qt::Key_Return);
    // Codes are traced in decimal, one per press: 65 for A and 16777220 for Return, which is
    // traced although it clears the text.
    QCOMPARE(trace.texts(QStringLiteral("console.cpp"), QStringLiteral("keyPressEvent")),
             (QStringList{QString::number(Qt::Key_A), QString::number(Qt::Key_Return)}));
}

QTEST_MAIN(TestDebugMessage)
#include "tst_debugmessage.moc"
