// A parameter set with every field distinct, the unsigned ones above 2^31
// and a 15-character loopback IP (no terminator in the field): what the
// parameter page's tests convert and store.
#ifndef PARASAMPLE_H
#define PARASAMPLE_H

#include "tqd2810library.h"

#include <QByteArray>

#include <cstring>

inline device_para sampleParaSet()
{
    device_para p{};
    p.id = 3000000000u;
    p.baud232 = 2147483648u;
    p.baud485 = 115200;
    std::memcpy(p.ip, "127.100.200.250", 15);
    p.port = 9001;
    const int32_t div[3] = {16, 32, 64};
    const int32_t lead[3] = {5, -10, 20};
    const int32_t max[3] = {1000, 2000, 2147483647};
    const int32_t min[3] = {-1000, -2000, -2147483647 - 1};
    const int32_t home[3] = {60, 0, 7};
    for (int a = 0; a < 3; ++a) {
        p.div[a] = div[a];
        p.lead[a] = lead[a];
        p.soft_limit_max[a] = max[a];
        p.soft_limit_min[a] = min[a];
        p.home_time[a] = home[a];
    }
    return p;
}

inline QByteArray bytesOf(const device_para &p) { return QByteArray(reinterpret_cast<const char *>(&p), sizeof p); }

#endif
