#!/usr/bin/env bash
# Cross-builds onp.exe with MinGW-w64 and runs it on wine's console inside a headless tmux
# session: for each run the keys are pressed, the pane is captured with its colours and
# compared, cell by cell, with the memory device's screen of the same run.
set -euo pipefail
cd "$(dirname "$0")/../.."

. scripts/lib/ensure-packages.sh
ensure_packages g++-mingw-w64-x86-64 wine wine64 tmux cmake make g++

echo "== cross build"
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DBUILD_TESTING=OFF \
  -DONP_WERROR=ON >/dev/null
cmake --build build-win -j "$(nproc)"
if x86_64-w64-mingw32-objdump -p build-win/onp.exe | grep 'DLL Name' | grep -viE 'kernel32|msvcrt'; then
  echo "onp.exe needs DLLs beyond the system's"
  exit 1
fi
cmake -S . -B build-test-plain -DONP_WERROR=ON -DONP_REQUIRE_TESTS=ON >/dev/null
cmake --build build-test-plain -j "$(nproc)" --target pane_compare >/dev/null
compare=build-test-plain/tests/pane_compare

export WINEDEBUG=-all
export WINEPREFIX="$PWD/build-win/wineprefix"
# The prefix is made first, off-screen, so that its first-start messages stay out of the panes.
WINEDLLOVERRIDES="mscoree,mshtml=" wine cmd /c exit >/dev/null 2>&1 || true

session=onp-wine-$$
trap 'tmux kill-session -t "$session" 2>/dev/null || true' EXIT
failures=0

# Polls the pane until its plain text matches the pattern; presses the key each time if given.
poll() {
  local pattern=$1 key=${2:-} tries=0
  until tmux capture-pane -t "$session" -p | grep -q -- "$pattern"; do
    [ -n "$key" ] && tmux send-keys -t "$session" "$key"
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then
      echo "timed out waiting for: $pattern"
      tmux capture-pane -t "$session" -p
      return 1
    fi
    sleep 0.3
  done
}

run() {
  local marker=$1
  shift
  echo "== wine: onp.exe $*"
  local quoted
  quoted=$(printf "'%s' " "$@")
  tmux new-session -d -s "$session" -x 100 -y 35 \
    "WINEDEBUG=-all WINEPREFIX='$WINEPREFIX' wine build-win/onp.exe $quoted; echo EXIT=\$?; sleep 600"
  # The first key wait starts on the cleared screen: a letter until the frame shows.
  poll 'NUM BUILDER' x && poll "$marker" || { failures=$((failures + 1)); tmux kill-session -t "$session"; return; }
  sleep 0.3
  tmux capture-pane -t "$session" -p -e -N > build-win/pane.txt
  "$compare" build-win/pane.txt "$@" || failures=$((failures + 1))
  poll 'EXIT=' x || failures=$((failures + 1))
  # The program ends with status 0 and gives the row below its drawing to what comes next.
  if ! tmux capture-pane -t "$session" -p | sed -n 30p | grep -q '^EXIT=0$'; then
    echo "exit status or prompt row is wrong:"
    tmux capture-pane -t "$session" -p | tail -8
    failures=$((failures + 1))
  fi
  tmux kill-session -t "$session"
}

run '(failure)' '2++3=' 0 0 0
run 'RESULT: 20' '(2+3)*4=' 0 0 0
run 'division by zero' '8/(2-2)=' 0 0 0
run 'missing operand' '2+=' 0 0 0

# Ctrl-C in a pause ends the run with status 130, the console given back below the drawing.
echo "== wine: Ctrl-C during the validation"
tmux new-session -d -s "$session" -x 100 -y 35 \
  "WINEDEBUG=-all WINEPREFIX='$WINEPREFIX' wine build-win/onp.exe '(2+3)*4=' 5000 0 0; echo EXIT=\$?; sleep 600"
if poll 'NUM BUILDER' x && poll 'checking'; then
  tmux send-keys -t "$session" C-c
  poll 'EXIT=' || true
  tmux capture-pane -t "$session" -p | sed -n 30p | grep -q '^EXIT=130$' ||
    { echo "Ctrl-C did not end the run with 130 below the drawing"; failures=$((failures + 1)); }
else
  failures=$((failures + 1))
fi
tmux kill-session -t "$session"

# The viewer's controls: pause, a step back, then q, each screen compared with the memory
# screen of the step the status line names.
echo "== wine: pause, step back and quit"
arguments=('(2+3)*4=' 300 300 300)
tmux new-session -d -s "$session" -x 100 -y 35 \
  "WINEDEBUG=-all WINEPREFIX='$WINEPREFIX' wine build-win/onp.exe '(2+3)*4=' 300 300 300; echo EXIT=\$?; sleep 600"
step_shown() {
  tmux capture-pane -t "$session" -p | sed -n 30p | sed -n 's/^paused .* step \([0-9]*\) of.*/\1/p'
}
if poll 'NUM BUILDER' x && poll '(2+3)\*4= (checking' && tmux send-keys -t "$session" Space &&
  poll '^paused'; then
  k=$(step_shown)
  tmux capture-pane -t "$session" -p -e -N > build-win/pane.txt
  "$compare" build-win/pane.txt --step "$k" "${arguments[@]}" || failures=$((failures + 1))
  tmux send-keys -t "$session" Left
  if poll "step $((k - 1)) of"; then
    sleep 0.3
    tmux capture-pane -t "$session" -p -e -N > build-win/pane.txt
    "$compare" build-win/pane.txt --step "$((k - 1))" "${arguments[@]}" || failures=$((failures + 1))
  else
    failures=$((failures + 1))
  fi
  tmux send-keys -t "$session" q
  poll 'EXIT=' || failures=$((failures + 1))
  sleep 0.3
  tmux capture-pane -t "$session" -p -e -N > build-win/pane.txt
  "$compare" build-win/pane.txt --step "$((k - 1))" "${arguments[@]}" || failures=$((failures + 1))
  tmux capture-pane -t "$session" -p | sed -n 30p | grep -q '^EXIT=0$' ||
    { echo "q did not end the run with 0 below the drawing"; failures=$((failures + 1)); }
else
  failures=$((failures + 1))
fi
tmux kill-session -t "$session"

if [ $failures -ne 0 ]; then
  echo "wine: $failures failures"
  exit 1
fi
echo "wine: all runs match the memory device"
