// A controller's parameter set as a JSON document, both ways, so that a set
// can be backed up, kept under version control and copied to another
// controller. Reading goes through the parameter page's own conversions
// (paravalues): a document is taken only when every field is one the page
// would take, and each field that is not is named.
//
//   {"version": 1, "id": 1, "baud232": 115200, "baud485": 115200,
//    "ip": "127.0.0.1", "port": 8088,
//    "axes": {"x": {"lead": 5, "div": 16, "home_time": 60,
//                   "soft_limit_max": 1000, "soft_limit_min": -1000},
//             "y": {...}, "z": {...}}}
#ifndef PARAJSON_H
#define PARAJSON_H

#include "paravalues.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

class ParaJson {
public:
    // The field's place in the document: "port", "axes.y.home_time".
    static QString key(paravalues::Field field);

    static QJsonObject document(const device_para &para);

    struct Reading {
        device_para para{};
        // One line per wrong field, naming it: "axes.x.lead: 5.5 is not a
        // whole number from -2147483648 to 2147483647".
        QStringList problems;
        bool ok() const { return problems.isEmpty(); }
    };
    static Reading read(const QJsonObject &document);
};

#endif
