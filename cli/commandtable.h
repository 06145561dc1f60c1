// The tool's commands: name, arguments, options, help and handler of each,
// in the order the overview lists them. `tqd2810 help COMMAND` and
// `tqd2810 COMMAND --help` print an entry's help; the parser of an
// invocation takes its options from here.
#ifndef COMMANDTABLE_H
#define COMMANDTABLE_H

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class Invocation;

struct CommandSpec {
    using Handler = int (*)(Invocation &);
    using Options = QList<QCommandLineOption> (*)();

    QString name;     // "status", "params get"
    QString synopsis; // "ADDR[:PORT] [--watch] [--json]"
    QString summary;  // one line for the overview
    QString description;
    int minArguments = 0;
    int maxArguments = 0; // -1: any number
    Options makeOptions = nullptr;
    Handler handler = nullptr;

    QList<QCommandLineOption> options() const { return makeOptions ? makeOptions() : QList<QCommandLineOption>(); }
};

class CommandTable {
public:
    static const QVector<CommandSpec> &commands();
    // The command the words start with ("params get" takes two words), and
    // how many words its name takes; null for none.
    static const CommandSpec *match(const QStringList &words, int *nameWords = nullptr);
    // The commands whose name is `name` or starts with it ("params").
    static QVector<const CommandSpec *> named(const QString &name);

    static QString helpText(const CommandSpec &command);
    static QString overview();
};

#endif
