// The main window leaves its controllers open when it goes, and so may a
// test that stops half way. The id list of the controller objects is
// process-wide: the next test starts from an empty one only when they are
// closed through a controller object, not behind its back.
#ifndef CLOSECONTROLLERS_H
#define CLOSECONTROLLERS_H

#include "tqd2810.h"

inline void closeOpenControllers()
{
    TQD2810 controller;
    for (int id : TQD2810::deviceIdList())
        controller.close(id);
}

#endif
