#!/usr/bin/env bash
# Starts the real game and quits it through the menu many times in a row;
# every run must end with exit code 0 and nothing on standard error beyond
# the driver's notes. Too long for the test suite: run it by hand, e.g.
#   GAME_DIR=build-sanitize/game SOURCE_DIR=. xvfb-run -a -s "-screen 0 1920x1920x24" \
#     bash tests/soak/start_quit_cycles.sh 100
source "$(dirname "$0")/../e2e/lib.sh"

cycles="${1:-100}"
make_runtime
started="$(date +%s)"
for cycle in $(seq 1 "$cycles"); do
  start_game
  click $((863 + 97)) $((900 + 48))
  wait_exit 60; code="$EXIT_CODE"
  [ "$code" = 0 ] || fail "cycle $cycle: exit code $code"
  if grep -E "Sanitizer|runtime error|Segmentation|Aborted|terminate called" "$E2E_TMP/stderr.txt" >/dev/null; then
    cat "$E2E_TMP/stderr.txt" >&2
    fail "cycle $cycle: error report on standard error"
  fi
  [ "$(log_lines | tail -n 1)" = "[INFO][Game]Shutdown" ] || fail "cycle $cycle: no shutdown line"
done
pass "$cycles start-and-quit cycles in $(($(date +%s) - started)) s"
