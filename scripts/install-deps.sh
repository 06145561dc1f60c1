#!/bin/sh
# Installs the Debian packages the project needs, only when one is missing.
# mosquitto and libmosquitto-dev: the agent's MQTT client library, and the
# broker its tests start on free loopback ports; openssl makes the
# certificates of their TLS broker.
set -e
PACKAGES="cmake make g++ pkg-config qtbase5-dev qtbase5-dev-tools libqt5charts5-dev \
libqt5svg5-dev qttools5-dev qttools5-dev-tools qttranslations5-l10n xvfb xauth locales \
fonts-wqy-zenhei dpkg-dev file desktop-file-utils mosquitto libmosquitto-dev openssl"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "installing:$missing"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
