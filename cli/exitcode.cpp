/*
 * Maps failed library results to exit codes; callers test for success first, since TQD_OK would
 * give Refused.
 */
#include "exitcode.h"

#include "tqd2810api.h"

namespace exitcode {

Code ofLibraryResult(int result)
{
    switch (result) {
    case TQD_ERR_BAD_ADDRESS:
        return Usage;
    case TQD_ERR_FILE_UNREADABLE:
        return File;
    default:
        return Refused;
    }
}

} // namespace exitcode
