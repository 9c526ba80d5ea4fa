#!/usr/bin/env bash
# Sets everything up and starts Pelbanor on the local embedded database, creating it when missing.
# With --demo a missing database is created with a few months of sample data for a first look.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
program="$root/build/bin/pelbanor"
database="$root/build/bin/DATA/GPELBANORDB.GDB"
demo=()
if [[ "${1:-}" == "--demo" ]]; then demo=(--demo); shift; fi
if [[ ! -e "$database" ]]; then
    mkdir -p "$(dirname "$database")"
    "$program" --create-database "$database" "${demo[@]}"
fi
exec "$program" "$@"
