#!/usr/bin/env bash
# Cross-builds onp.exe with MinGW-w64 and runs it on wine's console inside a headless tmux
# session: for each run the keys are pressed, the pane is captured with its colours and
# compared, cell by cell, with the memory device's screen of the same run. Every wait polls the
# pane for what it expects, with a time limit: a key is pressed once, when the status line asks
# for it or when the step before it is shown.
set -euo pipefail
cd "$(dirname "$0")/../.."

. scripts/lib/ensure-packages.sh
. scripts/lib/builds.sh
ensure_packages g++-mingw-w64-x86-64 wine wine64 tmux cmake make g++

echo "== cross build"
jobs=$(nproc)
build_windows "$jobs"
if x86_64-w64-mingw32-objdump -p build-win/onp.exe | grep 'DLL Name' | grep -viE 'kernel32|msvcrt'; then
  echo "onp.exe needs DLLs beyond the system's"
  exit 1
fi
x86_64-w64-mingw32-g++ -std=c++20 -O2 -Wall -Wextra -Werror -static \
  -o build-win/window_probe.exe tests/windows/window_probe.cpp
build_test_targets plain "$jobs" pane_compare onp >/dev/null
compare=build-test-plain/tests/pane_compare

export WINEDEBUG=-all
export WINEPREFIX="$PWD/build-win/wineprefix"
# The prefix is made first, off-screen, so that its first-start messages stay out of the panes.
WINEDLLOVERRIDES="mscoree,mshtml=" wine cmd /c exit >/dev/null 2>&1 || true

session=onp-wine-$$
trap 'tmux kill-session -t "$session" 2>/dev/null || true' EXIT
# Seconds any one wait may take: wine's first start, or a run on a busy machine, is slow.
limit=${ONP_WINE_WAIT:-60}
failures=0
arguments=()

failed() { failures=$((failures + 1)); }

# Runs onp.exe with the given arguments on wine's console in a new session, of $columns x $rows
# when they are set, in the locale $locale when it is (with the characters of $ctype when that
# is set); the shell then prints the exit status on
# the line below. The pane is wide
# enough for row 1, which needs 65 columns besides the equation, unless told otherwise.
start() {
  arguments=("$@")
  local width=${columns:-$((${#1} + 65 > 100 ? ${#1} + 65 : 100))}
  echo "== wine: onp.exe $* (${width}x${rows:-35})"
  tmux new-session -d -s "$session" -x "$width" -y "${rows:-35}" \
    "${locale:+LANG=$locale }${ctype:+LC_CTYPE=$ctype }WINEDEBUG=-all WINEPREFIX='$WINEPREFIX' wine build-win/onp.exe $(printf "'%s' " "$@"); echo EXIT=\$?; sleep 600"
}

press() { tmux send-keys -t "$session" "$1"; }
# Types the text as it is, or sends the bytes of a key's sequence.
type_text() { tmux send-keys -t "$session" -l "$1"; }

# The pane's text without its trailing blank lines.
pane_text() { tmux capture-pane -t "$session" -p | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }

# Waits until a line of the pane matches the extended regular expression, at most $limit seconds.
wait_for() {
  local pattern=$1 deadline=$((SECONDS + limit))
  until tmux capture-pane -t "$session" -p | grep -qE -- "$pattern"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "timed out after $limit s waiting for: $pattern"
      pane_text
      return 1
    fi
    sleep 0.1
  done
}

# Waits until the pane, every cell's character and colours, is the memory screen of the run
# during its step K, or at its end for 0, in its first ROWS rows when given; at the time limit
# it prints the last differences.
expect_screen() {
  local step=$1 deadline=$((SECONDS + limit)) report what="the end"
  local which=()
  [ -n "${2:-}" ] && which=(--rows "$2")
  # shellcheck disable=SC2206 # "X Y COLUMNS": the window of a console smaller than the drawing
  [ -n "${3:-}" ] && which+=(--window $3)
  [ "$step" -gt 0 ] && which+=(--step "$step") && what="step $step"
  until tmux capture-pane -t "$session" -p -e -N >build-win/pane.txt &&
    report=$("$compare" build-win/pane.txt "${which[@]}" "${arguments[@]}"); do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "after $limit s the pane is still not the memory screen of $what:"
      echo "$report"
      return 1
    fi
    sleep 0.1
  done
}

# Waits for the run to end, then checks its exit status and that the shell's next line is the
# pane's line LINE (from 1; 30 is the row below a drawing of rows 0 to 28).
expect_exit() {
  local status=$1 line=${2:-30}
  wait_for '^EXIT=' || return 1
  if [ "$(tmux capture-pane -t "$session" -p | sed -n "${line}p")" != "EXIT=$status" ]; then
    echo "expected EXIT=$status on line $line, the row below the drawing:"
    pane_text
    return 1
  fi
}

# The first key wait shows its status line on the cleared screen: one key starts the run.
press_start() { wait_for '^press any key to start' && press x; }

# The status line of a paused run names step K.
paused_at() { wait_for "^paused  x1  step $1 of [0-9]+  "; }

# A run at zero delays to its final key wait: the final screen, which shows MARKER; then one key
# ends it.
outcome() {
  local marker=$1
  shift
  start "$@"
  press_start && wait_for '^press any key to end' || return 1
  expect_screen 0 || failed
  pane_text | grep -qF -- "$marker" || { echo "'$marker' is not shown"; failed; }
  press x
  expect_exit 0
}

# Ctrl-C in a pause of the validation ends the run with status 130, the console given back
# below the drawing.
interrupt() {
  start '(2+3)*4=' 5000 0 0
  press_start && wait_for '\(checking\.\.\.\)' || return 1
  press C-c
  expect_exit 130
}

# The viewer's controls on a validation in step mode, which starts paused at step 1: two steps
# forward (drawn live), one back (a replay), then q, which keeps the step shown and exits with 0.
controls() {
  start '(2+3)*4=' -1 300 300
  press_start && paused_at 1 || return 1
  press Right
  paused_at 2 || return 1
  press Right
  paused_at 3 || return 1
  expect_screen 3 || failed
  press Left
  paused_at 2 || return 1
  expect_screen 2 || failed
  press q
  expect_exit 0 || return 1
  expect_screen 2
}

# A conversion stack 26 deep, in step mode, so it reaches below the frame: paused live at depth
# 25, the status line stands on the row below the drawing, which is the row under the stack
# pointer bar that the next push repaints from what the console holds. After Right the pane must
# be the memory screen of that step, with no status-line text copied into the drawing.
deep_stack() {
  local depth=26 equation first
  equation="$(printf '(%.0s' $(seq "$depth"))1$(printf ')%.0s' $(seq "$depth"))="
  start "$equation" 0 -1 0
  press_start && wait_for '^paused  x1  step [0-9]+ of [0-9]+  conversion 1: \(' || return 1
  first=$(tmux capture-pane -t "$session" -p | sed -nE 's/^paused  x1  step ([0-9]+) of .*/\1/p')
  # Conversion step j pushes the j-th '(': one Right per step, each step awaited.
  for ((j = 2; j <= depth; j++)); do
    press Right
    wait_for "^paused  x1  step $((first + j - 1)) of [0-9]+  conversion $j: \(" || return 1
  done
  expect_screen "$((first + depth - 1))" || failed
  press q
  wait_for '^EXIT=0$'
}

# The equation typed at the prompt, with an edit: "x23=", Left, Left, "+", Home, Delete gives
# "2+3=", shown in place; Enter runs it to the screen of the run of "2+3=". Wine's console knows
# Home by ESC [ H, the sequence xterm sends (tmux's own Home key is another).
prompt() {
  start --speed=64 - 0 0 0
  press_start && wait_for '^type the equation, then Enter \(Esc: quit\)$' || return 1
  type_text 'x23='
  press Left
  press Left
  type_text '+'
  type_text $'\e[H'
  press Delete
  wait_for 'STANDARD FORM: 2\+3=$' || return 1
  press Enter
  wait_for '^press any key to end' || return 1
  arguments=('2+3=' 0 0 0)
  expect_screen 0 || failed
  press x
  expect_exit 0
}

# A practice run answered at the console: each question comes on the status area, a slip is
# asked again, an answer typed ahead waits for its question, a wrong answer stops at its
# step, the score is shown at the end and written below the drawing.
practice() {
  start --speed=64 --practice '2+3=' 0 0 0
  wait_for '^practice$' && wait_for '^press any key to start' && press x || return 1
  # Each question, by the start of its line, and the answer typed to it; the + of the
  # conversion is answered wrong.
  local questions=('is 2\+3= valid\?' 'conversion 1: 2' 'conversion 2: \+' 'conversion 3: 3'
    'conversion 4: =' 'ONP 3: \+' 'the end  what is the result\?')
  local answers=(y 2 5 3 + 5 5) i
  for i in "${!questions[@]}"; do
    [ "$i" = 1 ] && continue  # typed ahead, with the answer before it
    wait_for "^${questions[$i]}" || return 1
    if [ "$i" = 0 ]; then
      # A slip is asked again with the form of an answer, not graded.
      type_text abc
      press Enter
      wait_for '^type y when it is valid, or the position of its first fault: 1 to 4$' || return 1
    fi
    type_text "${answers[$i]}"
    press Enter
    if [ "$i" = 0 ]; then
      # The next answer typed at once, while the run plays: it waits for its question's field.
      type_text "${answers[1]}"
      press Enter
    fi
    if [ "$i" = 2 ]; then
      wait_for '^not quite: nothing goes to ONP$' && wait_for '^Space: go on' || return 1
      press Space
    fi
  done
  local score='validation right, conversion 3 of 4, evaluation 1 of 1, result right'
  wait_for "^$score  " || return 1
  arguments=('2+3=' 0 0 0)
  expect_screen 0 29 || failed
  press x
  wait_for "^$score\$" || failed
  expect_exit 0 31
}

# In a Polish locale the console speaks Polish with its letters, written in wide characters
# whatever the code page (wine's console shows them where its terminal's characters, C.UTF-8
# here, are UTF-8), and the drawing is the English run's.
polish() {
  locale=pl_PL.UTF-8 ctype=C.UTF-8 start '(2+3)*4=' 0 0 0
  wait_for '^naciśnij dowolny klawisz, aby zacząć$' && press x || return 1
  wait_for '^naciśnij dowolny klawisz, aby zakończyć  \(←: wstecz' || return 1
  wait_for '^wynik 20: jedyna wartość na stosie$' || return 1
  expect_screen 0 29 || failed
  press x
  expect_exit 0
}

# An error written to the console, standard error, keeps the letters too.
polish_error() {
  locale=pl_PL.UTF-8 ctype=C.UTF-8 start --bogus
  wait_for '^onp: nieznana opcja „--bogus”$' || return 1
  wait_for '^Więcej informacji: „onp --help”\.$' || return 1
  expect_exit 2 3
}

# A console of 80 x 24, smaller than the drawing: its last row says how much room the drawing
# needs, the status area stands above it (the state, then how the run ended, as --explain's end
# row says it), and every other row is the memory screen's.
small_console() {
  columns=80 rows=24 start --speed=64 '(2+3)*4=' 0 0 0
  press_start && wait_for '^press any key to end' || return 1
  wait_for '^the drawing needs 69 columns and 30 rows$' || return 1
  if [ "$(tmux capture-pane -t "$session" -p | sed -n 22p | cut -c1-20)" != "press any key to end" ] ||
    [ "$(tmux capture-pane -t "$session" -p | sed -n 23p)" != "result 20: the one value on the stack" ]; then
    echo "the status area is not on the rows above the notice:"
    pane_text
    failed
  fi
  expect_screen 0 21 || failed
  press x
  expect_exit 0 23
}

# A console window of 80 x 24 on a buffer of 300 x 60, smaller than the drawing of a
# 200-character equation: the window stays at the buffer's corner, where onp composes the part
# of the drawing it shows (kept_panel checks what it shows), but at the very end, when the
# cursor put below the drawing (row 29) makes the console show it (top 6). window_probe reads
# where the window was.
following_window() {
  local equation
  equation="$(printf '(1+2)*3-%.0s' $(seq 24))(1+2)*3="
  echo "== wine: onp.exe of a 200-character equation, window 80x24 on a buffer of 300x60"
  rm -f build-win/window_probe.txt
  tmux new-session -d -s "$session" -x 80 -y 24 -c "$PWD/build-win" \
    "WINEDEBUG=-all WINEPREFIX='$WINEPREFIX' wine window_probe.exe 300 60 onp.exe '$equation' 10 10 10; echo EXIT=\$?; sleep 600"
  press_start && wait_for '^press any key to end' || return 1
  press x
  wait_for '^EXIT=0' || return 1
  local places lefts
  # The place at the very end, just before onp's exit status, may be the one showing the cursor.
  places=$(tr -d '\r' <build-win/window_probe.txt |
    sed '$!N;/^window 0,6\nstatus/s/^window 0,6\n//;P;D')
  lefts=$(sed -nE 's/^window ([0-9]+),([0-9]+)$/\1/p' <<<"$places" | tr '\n' ' ')
  if ! grep -qx 'status 0' <<<"$places" || grep -E '^window [0-9]+,[1-9]' <<<"$places" ||
    sed -nE 's/^window ([0-9]+),.*/\1/p' <<<"$places" | grep -qvE '^0$'; then
    echo "the window left the buffer's corner: $lefts"
    echo "$places"
    return 1
  fi
  echo "window left columns: $lefts"
}

# A console of 80 x 24 and a 40-character equation in step mode in the validation: past column
# 80 the window keeps the panel's 15 columns and the six text rows at the left and the top, and
# shows the rest of the top rows from column 15 + 32 on, where the caret is; the rows below the
# window's lines are the memory screen's there.
kept_panel() {
  local equation k
  equation="$(printf '(1+2)*3-%.0s' $(seq 4))(1+2)*3="
  columns=80 rows=24 start "$equation" -1 0 0
  press_start && wait_for '^paused  x1  step 1 of [0-9]+  validation 1: ' || return 1
  for ((k = 2; k <= 36; k++)); do
    press Right
    wait_for "^paused  x1  step $k of [0-9]+  validation $k: " || return 1
  done
  expect_screen 36 21 "32 0 80" || failed
  press q
  wait_for '^EXIT=0$'
}

# A run that cannot go on counts as one failure, as does each comparison that fails in it.
check() {
  "$@" || failed
  tmux kill-session -t "$session" 2>/dev/null || true
}

# A seed gives the same equations on Windows as on Linux: the worksheets are the same text.
for level in 1 2 3 4; do
  echo "== wine: onp.exe --worksheet=5 --level=$level --seed=7"
  if ! diff <(wine build-win/onp.exe --worksheet=5 --level="$level" --seed=7 </dev/null 2>/dev/null |
                tr -d '\r') \
            <(build-test-plain/onp --worksheet=5 --level="$level" --seed=7) >/dev/null; then
    echo "the worksheet of level $level differs from the native program's"
    failed
  fi
done
check outcome '(failure)' --speed=64 '2++3=' 0 0 0
check outcome 'RESULT: 20' --speed=64 '(2+3)*4=' 0 0 0
check outcome 'division by zero' --speed=64 '8/(2-2)=' 0 0 0
check outcome 'missing operand' --speed=64 '2+=' 0 0 0
check outcome 'RESULT: 104' --speed=64 --syntax=full '-2^2+3*(10-4)^2=' 0 0 0
check interrupt
check controls
check deep_stack
check prompt
check practice
check polish
check polish_error
check small_console
check following_window
check kept_panel

if [ $failures -ne 0 ]; then
  echo "wine: $failures failures ($SECONDS s)"
  exit 1
fi
echo "wine: all runs match the memory device ($SECONDS s)"
