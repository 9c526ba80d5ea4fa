#!/usr/bin/env bash
# Builds the Debian package, checks what it holds and needs, unpacks it into a throw-away root and
# starts the program from there: on a new book made with --create-database, and as a user would,
# with a first book made in the user's data folder.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
pid=""
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
deb="$(ls "$work"/out/pelbanor_*.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libfbclient2 firebird3.0-server-core firebird3.0-utils libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n fonts-liberation2 libcurl4 ca-certificates; do
    [[ "$depends" == *"$needed"* ]] || fail "the package does not depend on $needed: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
for file in usr/bin/pelbanor usr/share/applications/pelbanor.desktop \
    usr/share/icons/hicolor/scalable/apps/pelbanor.svg usr/share/pelbanor/help/index.html; do
    [[ -e "$root/$file" ]] || fail "the package lacks $file"
done
grep -q '^Categories=Office;Finance;' "$root/usr/share/applications/pelbanor.desktop" || fail "desktop entry without its categories"
program="$root/usr/bin/pelbanor"

"$program" --create-database "$work/book.gdb" || fail "--create-database failed"
[[ -s "$work/book.gdb" ]] || fail "no book made"

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=offscreen
unset XDG_DATA_HOME
mkdir -p "$HOME"
"$program" >"$work/run.log" 2>&1 &
pid=$!
book="$HOME/.local/share/pelbanor/DATA/GPELBANORDB.GDB"
for _ in $(seq 1 150); do
    [[ -s "$book" ]] && break
    sleep 0.1
done
[[ -s "$book" ]] || { cat "$work/run.log"; fail "the first start made no book in the user's data folder"; }
sleep 3 # past the splash, in the main window
kill -0 "$pid" 2>/dev/null || { cat "$work/run.log"; fail "the installed program did not keep running"; }
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[[ "$status" -eq 0 ]] || { cat "$work/run.log"; fail "SIGTERM ended the program with status $status"; }
[[ ! -e "$root/usr/bin/DATA" ]] || fail "the installed program wrote into its own folder"
echo "package ok: $(basename "$deb")"
