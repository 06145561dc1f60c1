/*
 * Compiles program rows into fixed-size binary records and passes the finished script to the file
 * replacer. The compile function numbers the rows by position, and compileRow picks each
 * parameter's encoding from the command's catalogue entry. The parameter parsers report unreadable
 * text only through their optional flag, which compileRow does not request, so such text is stored
 * as zero.
 */
#include "programcompiler.h"

#include "commandcatalogue.h"
#include "filereplacer.h"
#include "viewvalues.h"

#include <QtEndian>

#include <cstring>
#include <limits>

namespace {

void putUint16(char *at, uint16_t value)
{
    qToLittleEndian<quint16>(value, at);
}

void putUint32(char *at, uint32_t value)
{
    qToLittleEndian<quint32>(value, at);
}

uint32_t floatBits(float value)
{
    // Copies the bit pattern where a cast would convert the value: 1.0f gives 0x3F800000, not 1.
    uint32_t bits;
    static_assert(sizeof bits == sizeof value, "IEEE single expected");
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

int32_t ProgramCompiler::intParameter(const QString &text, bool *ok)
{
    const auto value = viewvalues::strictInt(text, std::numeric_limits<int32_t>::min(),
                                             std::numeric_limits<int32_t>::max());
    if (ok)
        *ok = value.has_value();
    return value ? int32_t(*value) : 0;
}

float ProgramCompiler::realParameter(const QString &text, bool *ok)
{
    const auto value = viewvalues::strictFloat(text);
    if (ok)
        *ok = value.has_value();
    return value.value_or(0.0f);
}

QByteArray ProgramCompiler::compileRow(const ProgramRow &row, int index)
{
    // Starting from zeros lets unused parameters and unknown commands be left unwritten.
    QByteArray record(RecordBytes, '\0');
    char *bytes = record.data();
    putUint16(bytes, row.code);
    putUint16(bytes + 2, uint16_t(index));

    const CommandCatalogue::Entry *entry = row.code ? CommandCatalogue::find(row.code) : nullptr;
    if (!entry)
        return record; // no command, or a code the catalogue does not know: zero parameters

    for (int k = 0; k < ProgramRow::ParameterCount; ++k) {
        // The code and the row index fill the first four bytes, so parameter 0 starts at byte 4
        // and parameter 3 at byte 16, ending exactly at RecordBytes.
        char *field = bytes + 4 + 4 * k;
        switch (entry->kinds[std::size_t(k)]) {
        case CommandCatalogue::Kind::Int:
            // The unsigned cast keeps the two's complement bits, so -1 is stored as four 0xFF
            // bytes.
            putUint32(field, uint32_t(intParameter(row.parameter(k))));
            break;
        case CommandCatalogue::Kind::Real:
            putUint32(field, floatBits(realParameter(row.parameter(k))));
            break;
        case CommandCatalogue::Kind::Unused:
            break;
        }
    }
    return record;
}

QByteArray ProgramCompiler::compile(const ProgramRows &rows)
{
    QByteArray script;
    script.reserve(rows.size() * RecordBytes);
    for (int i = 0; i < rows.size(); ++i)
        script.append(compileRow(rows.at(i), i));
    return script;
}

QString ProgramCompiler::scriptPath(const QString &directory, const QString &programName)
{
    return directory + QLatin1Char('/') + programName + QStringLiteral(".elo");
}

bool ProgramCompiler::compileToFile(const ProgramRows &rows, const QString &path, QString *error)
{
    return FileReplacer::write(path, compile(rows), error);
}
