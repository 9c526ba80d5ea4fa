#!/usr/bin/env bash
# Sets everything up and starts Pelbanor on the local embedded database, creating it when missing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
program="$root/build/bin/pelbanor"
database="$root/build/bin/DATA/GPELBANORDB.GDB"
if [[ ! -e "$database" ]]; then
    mkdir -p "$(dirname "$database")"
    "$program" --create-database "$database"
fi
exec "$program" "$@"
