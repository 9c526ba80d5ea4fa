#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need, then configures and builds.
# Safe to run again: packages already present are not fetched again.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-translations-l10n qt6-charts-dev
    firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
    libxlsxwriter-dev libcurl4-openssl-dev libgif-dev libtiff-dev
    libgtest-dev libgmock-dev libbenchmark-dev libqt6sql6-ibase
    xvfb xauth fonts-liberation2
)
# The tests also start a real Firebird server on loopback, read exported workbooks and printouts
# back (RTF through unrtf), print to a real print queue, send e-mail to a real SMTP server on loopback
# and build the Debian package (dpkg-shlibdeps).
if [[ "${1:-}" == "--tests" ]]; then packages+=(firebird3.0-server unzip poppler-utils unrtf cups printer-driver-cups-pdf python3-aiosmtpd dpkg-dev); fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
    sudo=""
    [[ "$(id -u)" -ne 0 ]] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi

cmake -S "$root" -B "$root/build" -G Ninja
cmake --build "$root/build"
