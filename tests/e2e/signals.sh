#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the game as closing its window does: the
# settings are rewritten, the log ends with "Shutdown", the exit code is 0.
source "$(dirname "$0")/lib.sh"
for signal in TERM INT HUP; do
  make_runtime
  # Loosely written, so the rewrite shows.
  sed -i 's/^fps = 60$/fps=60/' "$E2E_TMP/config/settings.txt"
  start_game
  kill "-$signal" "$GAME_PID"
  wait_exit 20; code="$EXIT_CODE"
  [ "$code" = 0 ] || fail "SIG$signal: exit code $code"
  expect_log "[INFO][Game]Stopping on SIG$signal"
  [ "$(log_lines | tail -n 1)" = "[INFO][Game]Shutdown" ] || fail "SIG$signal: last log line: $(log_lines | tail -n 1)"
  grep -qx 'fps = 60' "$E2E_TMP/config/settings.txt" || fail "SIG$signal: settings not rewritten"
  rm -rf "$E2E_TMP"
done

# A signal during a match (paused or not) still writes the match's line.
for pause in no yes; do
  make_runtime
  start_game
  click_play
  sleep 1
  [ "$pause" = yes ] && hold_key p 0.3
  kill -TERM "$GAME_PID"
  wait_exit 20
  [ "$EXIT_CODE" = 0 ] || fail "SIGTERM in a match (paused: $pause): exit code $EXIT_CODE"
  expect_log_matching '^\[INFO\]\[PlayState\]Match left'
  rm -rf "$E2E_TMP"
done

# A crash still leaves every warning in the log.
make_runtime
set_setting volume 1000
start_game
kill -KILL "$GAME_PID"
wait_exit 20
expect_log_matching '^\[WARNING\]\[SettingsManager\]Invalid value "1000" for volume'
pass "signals"
