// The controller records and the 20 library operations, as the workbench includes them.
#include "tqd2810api.h"
