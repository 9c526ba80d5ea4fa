#!/usr/bin/env bash
# Sets everything up and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" --tests
# The suite starts a Firebird server on loopback and opens database files with the embedded engine:
# both need root (or the firebird group), so another user runs it through sudo.
sudo=""
[[ "$(id -u)" -ne 0 ]] && sudo="sudo"
$sudo ctest --test-dir "$root/build" --output-on-failure -j2
