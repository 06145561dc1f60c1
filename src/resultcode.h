// What the controller library's result codes mean, in words: one table of
// every code the library's header names (docs/error-codes.md tells when each
// is returned), with its symbolic name and a short meaning. The workbench, a
// command line and a headless agent all read it.
#ifndef RESULTCODE_H
#define RESULTCODE_H

#include <QString>

class ResultCode {
public:
    struct Entry {
        int code;
        const char *name;    // the header's name, "TQD_ERR_TIMEOUT"
        const char *meaning; // English, translated by meaning()
    };

    // Every row, success first, then the failures from -1 down.
    static const Entry *begin();
    static const Entry *end();
    // The row of a code, or null for a code the library does not name.
    static const Entry *find(int code);

    // The meaning of a code in the language active now; a code the library
    // does not name gets "unknown result code".
    static QString meaning(int code);
    // The symbolic name of a code; empty for a code the library does not name.
    static QString name(int code);
    // A call's failure in words: "Arc_2Axis answered -9 (TQD_ERR_REFUSED):
    // the controller refused the request in its present state".
    static QString failure(const char *call, int code);
};

#endif
