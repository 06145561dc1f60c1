// Program rows as clipboard text, free of any widget: tab-separated text, one
// line per row, the command's name first (its untranslated catalogue name)
// and then the texts of Para1 to Para4 and the remark. Spreadsheets read and
// write this form, and two workbenches exchange rows through it.
#ifndef PROGRAMCLIPBOARD_H
#define PROGRAMCLIPBOARD_H

#include "programrow.h"

#include <QString>

class ProgramClipboard {
public:
    struct ReadResult {
        ProgramRows rows;
        // Whether a text that would land in a cell holds a ";", which no
        // program cell may hold (it separates the program file's fields).
        bool holdsSeparator = false;
    };

    // One line per row, each closed by "\n". A row whose code is outside the
    // catalogue gets an empty name. A tab or line break inside a text (the
    // cell editors cannot make one, a file written elsewhere can) is
    // written as a space, so that it cannot split the row.
    static QString write(const ProgramRows &rows);

    // Lines end in "\n", "\r\n" or "\r"; the line end closing the text opens
    // no further row, an empty text gives no rows. Fields are taken by
    // position: the first names the command (the untranslated or displayed
    // name, spaces around it and letter case aside); a first field that
    // names no command gives a row without command. Missing fields are
    // empty, fields beyond the sixth are dropped, and texts are kept as they
    // stand, spaces included.
    static ReadResult read(const QString &text);

    // The code named by `field` as read() understands it; -1 for none.
    static int codeOfField(const QString &field);
};

#endif
