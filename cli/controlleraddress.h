// A controller's address as the operator types it: ADDR or ADDR:PORT, the
// port 8088 when none is given. The address itself is checked by the
// controller library when the controller is opened.
#ifndef CONTROLLERADDRESS_H
#define CONTROLLERADDRESS_H

#include <QString>

#include <optional>

class ControllerAddress {
public:
    static constexpr int DefaultPort = 8088;

    QString host;
    int port = DefaultPort;

    // None, with `error` saying why, for an empty address or a port that is
    // not a decimal number from 1 to 65535.
    static std::optional<ControllerAddress> parse(const QString &text, QString *error = nullptr);
    // "127.0.0.1:8088"
    QString text() const;
};

#endif
