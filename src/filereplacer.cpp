#include "filereplacer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <unistd.h>

namespace {

// Six letters and digits.
QString randomTag()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString tag;
    for (int i = 0; i < 6; ++i)
        tag += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet) - 1)]);
    return tag;
}

// Writes every byte, or says why not. An unbuffered QFile returns a short
// count without a reason when the system takes only part of a write (a full
// disk, a file size limit): the rest is written again, and that write fails
// with the reason.
bool writeAll(QFile &file, const QByteArray &bytes, QString *error)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            *error = file.errorString();
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

QString FileReplacer::temporaryName(const QString &fileName, const QString &tag)
{
    QString base = fileName;
    while (!base.isEmpty() && QFile::encodeName(base).size() + 1 + QFile::encodeName(tag).size() > MaxNameBytes)
        base.chop(base.size() >= 2 && base.at(base.size() - 1).isLowSurrogate() ? 2 : 1);
    return base + QLatin1Char('.') + tag;
}

bool FileReplacer::write(const QString &path, const QByteArray &bytes, QString *error)
{
    QString reason;
    const QFileInfo target(path);
    QFile temp;
    bool created = false;
    for (int attempt = 0; attempt < 16 && !created; ++attempt) {
        temp.setFileName(target.dir().filePath(temporaryName(target.fileName(), randomTag())));
        // NewOnly: never an existing file, nor a link planted under the name.
        created = temp.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
        if (!created && !QFileInfo(temp.fileName()).exists() && !QFileInfo(temp.fileName()).isSymLink())
            break; // not a name taken by chance: the directory refuses
    }
    if (!created) {
        if (error)
            *error = temp.errorString();
        return false;
    }
    if (target.exists())
        temp.setPermissions(QFile::permissions(path));

    bool ok = writeAll(temp, bytes, &reason);
    // The bytes must be on the disk before the rename makes them the file:
    // a full disk may only show here.
    if (ok && ::fsync(temp.handle()) != 0) {
        reason = qt_error_string(errno);
        ok = false;
    }
    const QString tempPath = temp.fileName();
    temp.close();
    if (ok && std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) != 0) {
        reason = qt_error_string(errno);
        ok = false;
    }
    if (!ok) {
        QFile::remove(tempPath);
        if (error)
            *error = reason;
    }
    return ok;
}
