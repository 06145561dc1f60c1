#!/bin/sh
# The Debian package: cpack builds it from the build tree into a scratch
# directory (nothing is installed on this machine, and the developer's own
# install prefix plays no part). The package holds the programs, the library
# with its version links and header, the desktop entry and the icon, the
# agent's systemd unit and example configuration; its
# dependencies were computed from the binaries; the programs it unpacks find
# the library beside them and run.
# Usage: package.sh <build dir> <cpack>
set -u
BUILD="$1"
CPACK="$2"
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cd "$BUILD" || exit 2
if ! "$CPACK" --config "$BUILD/CPackConfig.cmake" -G DEB -B "$OUT" > "$OUT/cpack.log" 2>&1; then
    cat "$OUT/cpack.log"
    echo "FAIL: cpack -G DEB"
    exit 1
fi
DEB=$(find "$OUT" -maxdepth 1 -name '*.deb')
[ "$(echo "$DEB" | wc -w)" -eq 1 ] || { echo "FAIL: one package expected, found: $DEB"; exit 1; }

# Entries by path, whatever the library directory (lib or lib/<triplet>).
dpkg-deb --contents "$DEB" | awk '{ print $6 }' > "$OUT/contents"
for entry in \
    '\./usr/bin/tqd2810' '\./usr/bin/tqd2810-workbench' '\./usr/bin/tqd2810-sim' '\./usr/bin/tqd2810-mkfirmware' \
    '\./usr/lib/([^/]+/)?libtqd2810\.so\.1\.0\.0' '\./usr/lib/([^/]+/)?libtqd2810\.so\.1' \
    '\./usr/lib/([^/]+/)?libtqd2810\.so' '\./usr/include/tqd2810api\.h' \
    '\./usr/share/applications/tqd2810-workbench\.desktop' \
    '\./usr/share/icons/hicolor/128x128/apps/tqd2810-workbench\.png' \
    '\./usr/bin/tqd2810-agent' '\./usr/lib/systemd/system/tqd2810-agent\.service' \
    '\./usr/share/doc/tqd2810-workbench/tqd2810-agent\.conf\.example' \
    '\./usr/share/doc/tqd2810-workbench/docs/agent\.md'; do
    grep -Eqx "$entry" "$OUT/contents" || fail "no $entry in the package"
done
dpkg-deb --contents "$DEB" | grep -Eq ' \./usr/lib/([^/]+/)?libtqd2810\.so\.1 -> libtqd2810\.so\.1\.0\.0$' ||
    fail "libtqd2810.so.1 is not the link to libtqd2810.so.1.0.0"

DEPENDS=$(dpkg-deb --field "$DEB" Depends)
echo "$DEPENDS" | tr ',|' '\n\n' | awk '{ print $1 }' > "$OUT/depends"
for package in libc6 libstdc++6 libqt5core5a libqt5gui5 libqt5widgets5 libqt5network5 libqt5charts5 libqt5svg5 \
    libmosquitto1; do
    grep -qxF "$package" "$OUT/depends" || fail "Depends lacks $package: $DEPENDS"
done

# The desktop entry starts the installed program and names the installed icon.
dpkg-deb -x "$DEB" "$OUT/root"
DESKTOP="$OUT/root/usr/share/applications/tqd2810-workbench.desktop"
grep -qx 'Exec=tqd2810-workbench' "$DESKTOP" || fail "the desktop entry does not start tqd2810-workbench"
grep -qx 'Icon=tqd2810-workbench' "$DESKTOP" || fail "the desktop entry does not name the icon"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$DESKTOP" || fail "desktop-file-validate"
fi

# The package enables no service: no link under /etc/systemd, no maintainer
# script that calls systemctl; the agent's unit starts the agent with the
# configuration in /etc.
grep -q '^\./etc/systemd/' "$OUT/contents" && fail "the package enables a systemd unit"
dpkg-deb -e "$DEB" "$OUT/control"
grep -qs 'systemctl\|deb-systemd' "$OUT/control/postinst" "$OUT/control/preinst" &&
    fail "a maintainer script of the package enables a service"
UNIT="$OUT/root/usr/lib/systemd/system/tqd2810-agent.service"
grep -qx 'ExecStart=tqd2810-agent --config /etc/tqd2810-agent.conf' "$UNIT" ||
    fail "the agent's unit does not start tqd2810-agent with /etc/tqd2810-agent.conf"
# The example configuration is one the agent takes.
CHECK=$(env -u LD_LIBRARY_PATH "$OUT/root/usr/bin/tqd2810-agent" \
    --config "$OUT/root/usr/share/doc/tqd2810-workbench/tqd2810-agent.conf.example" --check 2>&1) ||
    fail "the unpacked agent refuses the example configuration: $CHECK"

# Unpacked anywhere, the tool finds the library beside it.
VERSION=$(env -u LD_LIBRARY_PATH "$OUT/root/usr/bin/tqd2810" --version 2>&1)
case "$VERSION" in
    "tqd2810 "*) ;;
    *) fail "the unpacked tool does not run: $VERSION" ;;
esac

if [ "$failures" -ne 0 ]; then
    echo "$failures finding(s); package contents:"
    cat "$OUT/contents"
    exit 1
fi
echo "package $(basename "$DEB") holds the programs, the library and the desktop entry"
