#!/usr/bin/env bash
# The game finds its runtime folder from its own executable: started from
# anywhere it loads the same assets and writes only inside that folder. A
# second game in the same folder refuses to start and touches nothing;
# temporary files of an interrupted settings rewrite are cleared at start.
source "$(dirname "$0")/lib.sh"
make_runtime
elsewhere="$(mktemp -d /tmp/korvath-elsewhere.XXXXXX)"
trap 'rm -rf "$elsewhere"; cleanup' EXIT
printf 'half a file' >"$E2E_TMP/config/settings.txt.tmp-4242"

# Started from a folder with nothing of the game in it.
(cd "$elsewhere" && exec "$E2E_TMP/bin/korvath" >"$E2E_TMP/stdout.txt" 2>"$E2E_TMP/stderr.txt") &
GAME_PID=$!
for _ in $(seq 1 $((300 * TIME_SCALE))); do
  WINDOW="$(xdotool search --name '^Korvath$' 2>/dev/null | head -n 1 || true)"
  [ -n "$WINDOW" ] && break
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game started from another folder exited"
  sleep 0.1
done
[ -n "$WINDOW" ] || fail "no window"
sleep 3
expect_log "[INFO][SettingsManager]Loaded settings file"
[ ! -e "$E2E_TMP/config/settings.txt.tmp-4242" ] || fail "stale temporary settings file left"

# A second game in the same folder.
settings_before="$(md5sum <"$E2E_TMP/config/settings.txt")"
log_before="$(md5sum <"$E2E_TMP/logs/Release.log")"
code=0
(cd "$E2E_TMP/bin" && timeout 20 ./korvath >"$E2E_TMP/second.out" 2>"$E2E_TMP/second.err") || code=$?
[ "$code" = 1 ] || fail "second instance: exit code $code"
grep -q "already running in \"$E2E_TMP\"" "$E2E_TMP/second.err" || fail "second instance said: $(cat "$E2E_TMP/second.err")"
[ "$(wc -l <"$E2E_TMP/second.err")" = 1 ] || fail "second instance: more than one line on standard error"
[ "$(md5sum <"$E2E_TMP/config/settings.txt")" = "$settings_before" ] || fail "second instance changed the settings"
[ "$(md5sum <"$E2E_TMP/logs/Release.log")" = "$log_before" ] || fail "second instance touched the log"

click $((863 + 97)) $((900 + 48))
wait_exit 20; code="$EXIT_CODE"
[ "$code" = 0 ] || fail "exit code $code"
expect_log "[INFO][Game]Shutdown"
# Nothing written outside the runtime folder, relative to where it started.
[ -z "$(ls -A "$elsewhere")" ] || fail "written where it was started: $(ls -A "$elsewhere")"
[ ! -e "$(dirname "$elsewhere")/logs/Release.log" ] || fail "a log outside the runtime folder"
pass "runtime folder"
