#!/usr/bin/env bash
# Sets everything up and starts Pelbanor on the local embedded database, creating it when missing.
# With --demo a missing database is created with a few months of sample data for a first look.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
program="$root/build/bin/pelbanor"
# The embedded engine keeps its lock files in /tmp/firebird, which only root and the firebird group
# may write; any other user gets a lock folder of their own.
if [[ "$(id -u)" -ne 0 && ! -w /tmp/firebird ]]; then
    export FIREBIRD_LOCK="${XDG_RUNTIME_DIR:-$HOME/.cache}/pelbanor-firebird"
    mkdir -p "$FIREBIRD_LOCK"
fi
database="$root/build/bin/DATA/GPELBANORDB.GDB"
demo=()
if [[ "${1:-}" == "--demo" ]]; then demo=(--demo); shift; fi
if [[ ! -e "$database" ]]; then
    mkdir -p "$(dirname "$database")"
    "$program" --create-database "$database" "${demo[@]}"
fi
exec "$program" "$@"
