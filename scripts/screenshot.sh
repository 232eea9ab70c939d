#!/usr/bin/env bash
# Remakes doc/onp-terminal.png: the final screen of `onp '(2+3)*4=' 0 0 0` in a real xterm on a
# headless X server (Xvfb), keys pressed with xdotool, the window taken with ImageMagick.
#   scripts/screenshot.sh [PICTURE [BACKGROUND FOREGROUND [ONP OPTION]...]]
# makes another picture, for example of --no-color on a light background:
#   scripts/screenshot.sh /tmp/light.png white black --no-color
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/ensure-packages.sh
ensure_packages xvfb xterm xdotool imagemagick fonts-dejavu-core
scripts/build.sh >/dev/null
picture=${1:-doc/onp-terminal.png}
background=${2:-black}
foreground=${3:-#d3d3d3}
shift $(($# < 3 ? $# : 3))

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Polls until the command succeeds, for at most the given tenths of a second.
await() {
  local tenths=$1 what=$2
  shift 2
  until "$@"; do
    tenths=$((tenths - 1))
    [ $tenths -gt 0 ] || { echo "timed out waiting for $what" >&2; exit 1; }
    sleep 0.1
  done
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
await 100 "Xvfb" test -s "$work/display"
export DISPLAY=":$(cat "$work/display")"

# The shell inside xterm leaves onp's process id and xterm's window id, then becomes onp.
xterm -geometry 100x31+0+0 -bg "$background" -fg "$foreground" -fa 'DejaVu Sans Mono' -fs 11 \
  -xrm 'XTerm*cursorBlink: false' -T onp \
  -e sh -c 'work=$1; shift; echo $WINDOWID >"$work/window"; echo $$ >"$work/pid"
            exec build/onp "$@" "(2+3)*4=" 0 0 0' sh "$work" "$@" &
pids+=($!)
await 100 "xterm" test -s "$work/pid"
window=$(cat "$work/window")
onp=$(cat "$work/pid")

# onp waits for a key when it blocks in poll() or ppoll() without a time limit; the calls'
# numbers are this system's, as its C headers give them.
syscall_number() { printf '#include <sys/syscall.h>\n%s\n' "$1" | cpp -P | tail -n 1; }
poll=$(syscall_number SYS_poll)
ppoll=$(syscall_number SYS_ppoll)
key_wait() {
  local number _ timeout
  read -r number _ _ timeout _ <"/proc/$onp/syscall" 2>/dev/null || return 1
  { [ "$number" = "$poll" ] && [ "$timeout" = 0xffffffffffffffff ]; } ||
    { [ "$number" = "$ppoll" ] && [ "$timeout" = 0x0 ]; }
}
not_key_wait() { ! key_wait; }

await 100 "the first key wait" key_wait
xdotool windowfocus "$window" key Return
await 100 "the run to start" not_key_wait
await 300 "the final key wait" key_wait
# xterm draws what it has read: the picture is taken once two shots in a row agree.
shot() { import -window "$window" -strip -define png:exclude-chunks=date,time "$1"; }
shot "$work/last.png"
settled() {
  sleep 0.3
  shot "$work/now.png"
  cmp -s "$work/now.png" "$work/last.png" || { mv "$work/now.png" "$work/last.png"; return 1; }
}
await 30 "xterm to settle" settled
mv "$work/now.png" "$picture"
xdotool key Return
await 100 "onp to end" test ! -e "/proc/$onp"
echo "$picture: $(identify -format '%wx%h' "$picture")"
