# Sourced by the scripts: runs the pieces of a check, each announced with its command and
# followed by how long it took. piece runs one in the foreground; piece_start starts one beside
# the others, its output kept in its own log, and pieces_wait prints each log whole when its
# piece ends and fails when any of them failed. piece_start sets the EXIT trap that ends the
# pieces still running: a script with a trap of its own runs its pieces one at a time.

pieces_logs=""
pieces_names=()
declare -A pieces_pid pieces_command

# Ends the pieces still running (each is a process group of its own) when the script ends early.
pieces_end() {
  local name
  for name in "${pieces_names[@]}"; do
    kill -TERM -- "-${pieces_pid[$name]}" 2>/dev/null || true
  done
  rm -rf "$pieces_logs"
}

# The verdict line of a piece that has ended with the given status.
pieces_said() {
  local name=$1 status=$2 seconds=$3
  if [ "$status" -eq 0 ]; then
    echo "== $name: passed in $seconds s"
  else
    echo "== $name: FAILED (status $status) in $seconds s"
  fi
}

# piece NAME COMMAND...: runs the command here, its output as it comes. The command runs where
# errexit stops nothing: a function given must return its own failures.
piece() {
  local name=$1 started=$SECONDS status=0
  shift
  echo "== $name: $*"
  "$@" || status=$?
  pieces_said "$name" "$status" $((SECONDS - started))
  return "$status"
}

# piece_start NAME COMMAND...: starts the command in the background, its output to NAME's log.
piece_start() {
  local name=$1
  shift
  if [ -z "$pieces_logs" ]; then
    pieces_logs=$(mktemp -d)
    trap pieces_end EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
  fi
  echo "== $name: started beside the others: $*"
  set -m  # a process group of its own, which an interrupt can end whole
  pieces_logged "$name" "$@" >"$pieces_logs/$name.log" 2>&1 &
  set +m
  pieces_pid[$name]=$!
  pieces_command[$name]="$*"
  pieces_names+=("$name")
}

# A piece in the background: the command, with errexit as in a script of its own, then the
# seconds it took, kept for its verdict line.
pieces_logged() {
  local name=$1 started=$SECONDS status=0
  shift
  set +m  # the command in the piece's own process group
  "$@" &
  wait $! || status=$?
  echo $((SECONDS - started)) >"$pieces_logs/$name.seconds"
  return "$status"
}

# pieces_wait: waits for every piece started, printing each one's log when it ends; fails when
# any of them failed.
pieces_wait() {
  local failed=0 ended name status
  while [ ${#pieces_names[@]} -gt 0 ]; do
    status=0
    wait -n -p ended "${pieces_pid[@]}" || status=$?
    for name in "${pieces_names[@]}"; do
      [ "${pieces_pid[$name]}" = "$ended" ] && break
    done
    echo "== $name: ${pieces_command[$name]} (its log)"
    cat "$pieces_logs/$name.log"
    pieces_said "$name" "$status" "$(cat "$pieces_logs/$name.seconds" 2>/dev/null || echo '?')"
    [ "$status" -eq 0 ] || failed=1
    unset "pieces_pid[$name]"
    local left=() other
    for other in "${pieces_names[@]}"; do [ "$other" = "$name" ] || left+=("$other"); done
    pieces_names=("${left[@]}")
  done
  return "$failed"
}
