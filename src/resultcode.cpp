/*
 * Turns a result code into text by searching one constant table. find() does the search; name()
 * and meaning() both go through it and supply their own fallback when it gives null, and failure()
 * joins the two into one sentence. Nothing here changes at run time, so the calls need no order.
 * Texts are translated at each call, so the next call follows a change of language.
 */
#include "resultcode.h"

#include "tqd2810library.h"

#include <QCoreApplication>

#include <iterator>

namespace {

// The # operator takes the argument as it is written, before macro expansion, so the name column
// holds the symbol itself and cannot drift from the code beside it.
#define TQD_RESULT(code, meaning) {code, #code, meaning}

// QT_TRANSLATE_NOOP leaves the English literal in place and only marks it for extraction. Its
// context must stay the one meaning() passes to translate(), or the lookup misses and the English
// text is shown.
const ResultCode::Entry entries[] = {
    TQD_RESULT(TQD_OK, QT_TRANSLATE_NOOP("QObject", "success")),
    TQD_RESULT(TQD_ERR_NOT_OPEN, QT_TRANSLATE_NOOP("QObject", "the controller is not open")),
    TQD_RESULT(TQD_ERR_ALREADY_OPEN, QT_TRANSLATE_NOOP("QObject", "the controller is open already")),
    TQD_RESULT(TQD_ERR_BAD_ARGUMENT, QT_TRANSLATE_NOOP("QObject", "a value is out of range")),
    TQD_RESULT(TQD_ERR_BAD_ADDRESS, QT_TRANSLATE_NOOP("QObject", "the address or port is not valid")),
    TQD_RESULT(TQD_ERR_CONNECT, QT_TRANSLATE_NOOP("QObject", "nothing accepted the connection")),
    TQD_RESULT(TQD_ERR_TIMEOUT, QT_TRANSLATE_NOOP("QObject", "the controller did not answer in time")),
    TQD_RESULT(TQD_ERR_LINK_LOST, QT_TRANSLATE_NOOP("QObject", "the link to the controller is lost")),
    TQD_RESULT(TQD_ERR_PROTOCOL, QT_TRANSLATE_NOOP("QObject", "a malformed or unexpected message")),
    TQD_RESULT(TQD_ERR_REFUSED, QT_TRANSLATE_NOOP("QObject", "the controller refused the request in its present state")),
    TQD_RESULT(TQD_ERR_FILE_UNREADABLE, QT_TRANSLATE_NOOP("QObject", "the file is missing or unreadable")),
    TQD_RESULT(TQD_ERR_FILE_TOO_LARGE, QT_TRANSLATE_NOOP("QObject", "the file is too large")),
    TQD_RESULT(TQD_ERR_STORAGE_FULL, QT_TRANSLATE_NOOP("QObject", "the controller stores 20 programs already")),
    TQD_RESULT(TQD_ERR_BAD_NAME, QT_TRANSLATE_NOOP("QObject", "the program name is not valid")),
    TQD_RESULT(TQD_ERR_NO_SUCH_PROGRAM, QT_TRANSLATE_NOOP("QObject", "no program of that name is stored")),
    TQD_RESULT(TQD_ERR_PROGRAM_RUNNING, QT_TRANSLATE_NOOP("QObject", "not allowed while a program runs")),
    TQD_RESULT(TQD_ERR_BAD_PROGRAM, QT_TRANSLATE_NOOP("QObject", "the compiled program is malformed")),
    TQD_RESULT(TQD_ERR_BAD_FIRMWARE, QT_TRANSLATE_NOOP("QObject", "the firmware image is not valid")),
    TQD_RESULT(TQD_ERR_UNKNOWN_OPERATION, QT_TRANSLATE_NOOP("QObject", "the controller does not know the request")),
    TQD_RESULT(TQD_ERR_VERSION, QT_TRANSLATE_NOOP("QObject", "the controller speaks another protocol version")),
    TQD_RESULT(TQD_ERR_BAD_KIND, QT_TRANSLATE_NOOP("QObject", "the file is neither firmware nor a program")),
    TQD_RESULT(TQD_ERR_OUT_OF_MEMORY, QT_TRANSLATE_NOOP("QObject", "out of memory")),
    TQD_RESULT(TQD_ERR_STALLED, QT_TRANSLATE_NOOP("QObject", "the controller stopped answering")),
};

#undef TQD_RESULT

} // namespace

const ResultCode::Entry *ResultCode::begin() { return std::begin(entries); }
const ResultCode::Entry *ResultCode::end() { return std::end(entries); }

const ResultCode::Entry *ResultCode::find(int code)
{
    // Should two rows share a code, the first wins. The result points into the constant table, so
    // it stays valid and is not the caller's to delete.
    for (const Entry &entry : entries)
        if (entry.code == code)
            return &entry;
    return nullptr;
}

QString ResultCode::meaning(int code)
{
    const Entry *entry = find(code);
    return entry ? QCoreApplication::translate("QObject", entry->meaning)
                 : QCoreApplication::translate("QObject", "unknown result code");
}

QString ResultCode::failure(const char *call, int code)
{
    const QString symbol = name(code);
    // name() is empty only for a code without a row, and the number then stands alone: 57, if no
    // row has it, ends up as "answered 57: unknown result code".
    const QString answered = symbol.isEmpty() ? QString::number(code) : QStringLiteral("%1 (%2)").arg(code).arg(symbol);
    // The three-argument arg() fills all places in one pass, so a "%1" inside an inserted text is
    // not taken for a place.
    return QCoreApplication::translate("QObject", "%1 answered %2: %3")
        .arg(QLatin1String(call), answered, meaning(code));
}

QString ResultCode::name(int code)
{
    const Entry *entry = find(code);
    return entry ? QString::fromLatin1(entry->name) : QString();
}
