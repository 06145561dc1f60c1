// Helpers of the library tests: a simulator process opened under an id, a
// wait for a condition of the controller's status, and test files.
#ifndef LIBRARYFIXTURE_H
#define LIBRARYFIXTURE_H

#include "simulatorprocess.h"
#include "tqd2810api.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTest>

#include <cstring>
#include <functional>

// A simulator of its own, opened under one id and closed again at the end.
class OpenedController {
public:
    explicit OpenedController(int id = 0) : m_id(id) {}
    ~OpenedController() { TQD2810_Close_Device(m_id); }

    // Starts the simulator with extraArgs and opens it; false on any failure.
    bool start(const QStringList &extraArgs = {})
    {
        if (!sim.start(extraArgs))
            return false;
        return TQD2810_Open_Device(m_id, "127.0.0.1", sim.port()) == TQD_OK;
    }
    int id() const { return m_id; }

    SimulatorProcess sim;

private:
    int m_id;
};

// Polls the status of id until check holds or timeoutMs passes.
inline bool waitForStatus(int id, const std::function<bool(const machine_status &)> &check, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    do {
        machine_status status;
        if (TQD2810_Get_Machine_Status(id, &status) > 0 && check(status))
            return true;
        QTest::qWait(20);
    } while (timer.elapsed() < timeoutMs);
    return false;
}

// Names of the stored programs, in record order.
inline QStringList storedPrograms(const machine_status &status)
{
    QStringList names;
    for (const auto &entry : status.file_name)
        if (entry[0])
            names << QString::fromLatin1(entry, static_cast<int>(strnlen(entry, sizeof entry)));
    return names;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray le32(quint32 v)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>(v >> (8 * i));
    return out;
}

// A firmware image as the simulator takes it: magic "TQFW", version, payload
// length and CRC-32 of the payload, then the payload.
inline QByteArray firmwareImage(quint32 version, const QByteArray &payload)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : payload) {
        crc ^= static_cast<quint8>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    return QByteArray("TQFW") + le32(version) + le32(static_cast<quint32>(payload.size())) + le32(crc) + payload;
}

// One compiled program record: code, row, four raw parameters.
inline QByteArray programRecord(quint16 code, quint16 row, quint32 p1 = 0, quint32 p2 = 0, quint32 p3 = 0,
                                quint32 p4 = 0)
{
    QByteArray out;
    out.append(static_cast<char>(code & 0xff)).append(static_cast<char>(code >> 8));
    out.append(static_cast<char>(row & 0xff)).append(static_cast<char>(row >> 8));
    return out + le32(p1) + le32(p2) + le32(p3) + le32(p4);
}

inline quint32 floatBits(float f)
{
    quint32 bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

#endif
