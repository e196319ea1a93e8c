#!/usr/bin/env bash
# Runs a command with SDL on its X11 driver, on an X server without a screen
# (Xvfb) started on a free display for the command's time. Exits 77 (skipped)
# when Xvfb is not installed (scripts/install-deps installs it).
set -u
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "with_xvfb: Xvfb is not installed"
  exit 77
fi
fd_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fd_file" 2>/dev/null &
server=$!
for _ in $(seq 100); do
  [ -s "$fd_file" ] && break
  sleep 0.1
done
display=$(tr -dc '0-9' <"$fd_file")
rm -f "$fd_file"
if [ -z "$display" ]; then
  kill "$server" 2>/dev/null
  echo "with_xvfb: Xvfb did not start"
  exit 1
fi
# The display's GL library is not built with the sanitizers: its own leaks are not ours.
export DISPLAY=":$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy APP_EXPECT_WINDOW_IN_PART=1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$@"
rc=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $rc
