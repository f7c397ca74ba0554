# Shell functions for scripts that need a virtual X server. Source this file.

# start_xvfb FIRST_DISPLAY LOGFILE: starts Xvfb on the first free display
# number from FIRST_DISPLAY on and waits up to five seconds for its socket.
# Sets `display` and `xvfb_pid`; returns 1 when the server did not come up.
start_xvfb() {
  display="$1"
  while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$2" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && return 0
    sleep 0.1
  done
  [ -e "/tmp/.X11-unix/X$display" ]
}
