// A program row from its command code and the texts of its cells, in order
// (Para1 to Para4, then the remark); cells not given stay empty.
#ifndef PROGRAMROWBUILDER_H
#define PROGRAMROWBUILDER_H

#include "programrow.h"

#include <initializer_list>

inline ProgramRow row(uint16_t code, std::initializer_list<const char *> texts = {})
{
    ProgramRow r;
    r.code = code;
    int k = 0;
    for (const char *text : texts)
        r.texts[std::size_t(k++)] = QString::fromUtf8(text);
    return r;
}

#endif
