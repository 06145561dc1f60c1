#!/bin/sh
# Builds the tests that run the workbench's threads (the library's link
# with calls from several threads on one id, the controllers' workers, the
# polling pass, Stop All, downloads, the window's shut-down)
# with ThreadSanitizer into build-tsan/ (or $TSAN_BUILD_DIR) and runs them.
# Qt from the distribution is not instrumented; tests/tsan.supp leaves its
# own internals out of the report. Any report fails the run.
#
#   sh scripts/tsan-tests.sh [ctest regex]
set -e
cd "$(dirname "$0")/.."
BUILD_DIR="${TSAN_BUILD_DIR:-build-tsan}"
TESTS="${1:-library_link|core_controllerworker|app_interfacethread|app_safety|app_operatorlines|app_controllerobject|app_connecting}"
LAUNCHER=""
if command -v ccache >/dev/null 2>&1; then
    LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-fsanitize=thread \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread $LAUNCHER >/dev/null
targets=$(echo "$TESTS" | tr '|' ' ')
for target in $targets tqd2810-sim; do
    cmake --build "$BUILD_DIR" -j"$(nproc)" --target "$target"
done
TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp exitcode=66 halt_on_error=0 report_signal_unsafe=0" \
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$BUILD_DIR" -R "^($TESTS)\$" --output-on-failure
