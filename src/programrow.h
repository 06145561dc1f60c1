// One row of a motion program as the program file, the compiler and the dry
// run see it: the command code and the texts of the cells "Para1" to "Para4"
// and "Remarks", free of any widget.
#ifndef PROGRAMROW_H
#define PROGRAMROW_H

#include <QString>
#include <QVector>

#include <array>
#include <cstdint>

struct ProgramRow {
    static constexpr int ParameterCount = 4;
    static constexpr int RemarkIndex = 4;

    uint16_t code = 0; // 0: a row without command
    // Para1 to Para4, then the remark.
    std::array<QString, 5> texts;

    const QString &parameter(int k) const { return texts[std::size_t(k)]; }
    const QString &remark() const { return texts[RemarkIndex]; }

    bool operator==(const ProgramRow &other) const { return code == other.code && texts == other.texts; }
    bool operator!=(const ProgramRow &other) const { return !(*this == other); }
};

using ProgramRows = QVector<ProgramRow>;

#endif
