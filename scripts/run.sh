#!/bin/sh
# Installs what is missing, builds, starts the controller simulator on
# 127.0.0.1:8088 and the workbench beside it; the simulator stops when the
# workbench exits. Without a display the workbench runs on a virtual one.
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
STATE_DIR="${TQD_SIM_STATE:-$HOME/.local/share/tqd2810-sim}"
mkdir -p "$STATE_DIR"
"$BUILD_DIR/simulator/tqd2810-sim" --listen 127.0.0.1:8088 --state "$STATE_DIR" &
SIM_PID=$!
# The simulator goes with the script, whatever ends it. Its own exit status
# (143 after the kill) is not the script's: the script exits with the
# workbench's status, 0 after a normal close.
stop_simulator() {
    kill "$SIM_PID" 2>/dev/null || true
    wait "$SIM_PID" 2>/dev/null || true
}
trap stop_simulator EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
status=0
if [ ! -x "$BUILD_DIR/tqd2810-workbench" ]; then
    echo "simulator running on 127.0.0.1:8088 (Ctrl+C stops it)"
    wait "$SIM_PID" || status=$?
elif [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ]; then
    "$BUILD_DIR/tqd2810-workbench" || status=$?
else
    echo "no display found: running the workbench on a virtual display"
    xvfb-run -a "$BUILD_DIR/tqd2810-workbench" || status=$?
fi
exit "$status"
