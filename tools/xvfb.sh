# Shell functions for scripts that need a virtual X server. Source this file.

# start_xvfb LOGFILE [PREFIX...]: starts Xvfb and lets it choose a free display
# number itself (-displayfd), so that a number taken by anybody, through a lock
# file, a socket file or an abstract socket, is never tried. PREFIX is a command
# that runs Xvfb and either replaces itself with it (`chroot ROOT`) or takes it
# down when it ends (`unshare --fork --kill-child ...`), so that ending the
# noted process ends the server. Waits up to ten seconds for
# the server to report its display. Sets `display` (the number, without the
# colon) and `xvfb_pid`; returns 1 when the server did not come up, with
# `xvfb_pid` still set when a process is left to end.
start_xvfb() {
  # A leading display number (the first one to try, in an older form of this
  # call) is ignored: the server chooses.
  if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    shift
  fi
  local log="$1"
  shift
  local number_file
  number_file="$(mktemp "${TMPDIR:-/tmp}/xvfb-display.XXXXXX")"
  "$@" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >"$log" 2>&1 &
  xvfb_pid=$!
  display=""
  local _
  for _ in $(seq 100); do
    # The server writes the number and a newline once it accepts connections.
    if grep -q '^[0-9][0-9]*$' "$number_file" 2>/dev/null; then
      display="$(head -n 1 "$number_file")"
      break
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f -- "$number_file"
  [ -n "$display" ]
}

# stop_started PID: ends a process this shell started, by its id: SIGTERM,
# and SIGKILL when it is still there after two seconds (unshare --fork ignores
# SIGTERM; killed, it hands its --kill-child signal to what it runs).
stop_started() {
  local pid="$1" _
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 20); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# stop_xvfb: ends the server start_xvfb started, by its process id.
stop_xvfb() {
  stop_started "${xvfb_pid:-}"
  xvfb_pid=""
}
