// Writes a file whole or not at all: the bytes go to a new temporary file
// beside the target, are flushed to the disk, and only then replace the
// target by a rename. A failure at any point leaves the earlier file (or
// none) as it was and removes the temporary file. Widget-free.
//
// The temporary file's name is the target's name, cut so that the name and
// its suffix stay within the file system's limit of 255 bytes, plus a dot
// and six random characters; it is created new (never an existing file or a
// link someone left there).
#ifndef FILEREPLACER_H
#define FILEREPLACER_H

#include <QByteArray>
#include <QString>

class FileReplacer {
public:
    // Longest file name, in bytes of the file-name encoding.
    static constexpr int MaxNameBytes = 255;

    // Replaces `path` with `bytes`. On failure returns false and gives the
    // system's own reason in `error` ("No space left on device", "File too
    // large", "Permission denied", ...). A file replaced keeps its
    // permissions.
    static bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);

    // The name of the temporary file for a target named `fileName` (without
    // directory), with `tag` as its random part.
    static QString temporaryName(const QString &fileName, const QString &tag);
};

#endif
