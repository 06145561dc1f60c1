// Checks of the fuzz targets. A failed check prints where and why, then
// aborts: libFuzzer reports the input as a crash and the corpus replay in the
// test suite fails, with or without sanitizers and NDEBUG.
#ifndef TQD_FUZZCHECK_H
#define TQD_FUZZCHECK_H

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

#endif
