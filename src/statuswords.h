// The words of a status summary: the controller's link, its mode, and per
// axis its run, homing and limit state, decoded from the status record's
// words. One table per column, tested in order: where several bits are set
// the first rule that matches wins. The status dock, a command line's status
// and a headless agent's reports all read these tables.
//
// Each word has a stable key ("running", "no-limit") for machine-readable
// output and an English text for people, looked up in the translation
// catalogue (context "QObject") when shown.
#ifndef STATUSWORDS_H
#define STATUSWORDS_H

#include <QString>
#include <QStringList>

class StatusWords {
public:
    struct Word {
        const char *key;  // stable, never translated
        const char *text; // English, translated by text()
    };

    // linkStatus: 1 after a successful poll, 0 after a failed one.
    static const Word &link(int linkStatus);
    // deviceStatus: the record's machine_run_status.
    static const Word &mode(int deviceStatus);
    // axisStatus: one of the record's axis_status words.
    static const Word &run(int axisStatus);
    static const Word &home(int axisStatus);
    static const Word &limit(int axisStatus);

    // A word's text in the language active now.
    static QString text(const Word &word);

    // The texts of the status dock's columns 1 to 11: link, mode, the run
    // states of X, Y, Z, their homing states, their limit states.
    static QStringList texts(int linkStatus, int deviceStatus, int xStatus, int yStatus, int zStatus);
};

#endif
