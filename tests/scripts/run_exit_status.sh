#!/bin/sh
# scripts/run.sh exits with the workbench's own status: 0 after a normal
# close, the workbench's code after a failure, never the status of the
# simulator it kills on the way out. Runs the script in a scratch tree whose
# install, build, simulator and workbench are stand-ins.
# Usage: run_exit_status.sh <path of scripts/run.sh>
set -u
RUN_SH="$1"
TREE=$(mktemp -d)
trap 'rm -rf "$TREE"' EXIT
mkdir -p "$TREE/scripts" "$TREE/build/simulator"
cp "$RUN_SH" "$TREE/scripts/run.sh"
printf '#!/bin/sh\nexit 0\n' > "$TREE/scripts/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' > "$TREE/scripts/build.sh"
# The simulator stand-in runs until it is killed, as the real one does.
printf '#!/bin/sh\nwhile :; do sleep 1; done\n' > "$TREE/build/simulator/tqd2810-sim"
chmod +x "$TREE/scripts/"*.sh "$TREE/build/simulator/tqd2810-sim"

failures=0
for expected in 0 3; do
    printf '#!/bin/sh\nsleep 0.2\nexit %s\n' "$expected" > "$TREE/build/tqd2810-workbench"
    chmod +x "$TREE/build/tqd2810-workbench"
    DISPLAY=:stand-in TQD_SIM_STATE="$TREE/state" sh "$TREE/scripts/run.sh" >/dev/null 2>&1
    actual=$?
    if [ "$actual" -ne "$expected" ]; then
        echo "FAIL: workbench exit $expected, run.sh exit $actual"
        failures=$((failures + 1))
    else
        echo "PASS: workbench exit $expected, run.sh exit $actual"
    fi
    if pgrep -f "$TREE/build/simulator" >/dev/null 2>&1; then
        echo "FAIL: the simulator stand-in outlived run.sh"
        failures=$((failures + 1))
    fi
done
exit "$failures"
