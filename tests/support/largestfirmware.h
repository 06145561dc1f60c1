// A firmware image of the largest size the controller takes, made in `dir`
// with the image tool; empty when the tool is missing or fails. The target
// that includes this names the tool's path in TQD_MKFIRMWARE_PATH.
#ifndef LARGESTFIRMWARE_H
#define LARGESTFIRMWARE_H

#include "tqd2810api.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

inline QString largestFirmwareImage(const QString &dir)
{
#ifdef TQD_MKFIRMWARE_PATH
    const QString payload = dir + QStringLiteral("/payload");
    QFile file(payload);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(TQD_MAX_FIRMWARE_BYTES - 16, 'f')) < 0)
        return QString();
    file.close();
    const QString image = dir + QStringLiteral("/largest.bin");
    QProcess tool;
    tool.start(QStringLiteral(TQD_MKFIRMWARE_PATH), {image, QStringLiteral("300"), payload});
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0 || QFileInfo(image).size() != TQD_MAX_FIRMWARE_BYTES)
        return QString();
    return image;
#else
    Q_UNUSED(dir)
    return QString();
#endif
}

#endif
