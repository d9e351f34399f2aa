#!/usr/bin/env bash
# Twenty starts in a row on an X server that resets whenever its last client
# leaves (Xvfb's default, and so xvfb-run's): each one must show the window
# and quit cleanly. Nothing is started twice.
source "$(dirname "$0")/lib.sh"
make_runtime
for start in $(seq 1 20); do
  start_game
  click $((863 + 97)) $((900 + 48))
  wait_exit 20; code="$EXIT_CODE"
  [ "$code" = 0 ] || fail "start $start: exit code $code"
  [ "$(log_lines | tail -n 1)" = "[INFO][Game]Shutdown" ] || fail "start $start: no shutdown line"
done
pass "20 starts on a resetting display"
