// The tool's entry: finds the command a command line names, parses its
// arguments and runs it; answers help and --version itself.
#ifndef TOOL_H
#define TOOL_H

#include <QStringList>

class ToolOutput;

class Tool {
public:
    // `words`: the command line without the program's name. Returns the
    // exit code.
    static int run(const QStringList &words, ToolOutput &output);
    static QString version();
};

#endif
