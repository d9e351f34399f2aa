#!/usr/bin/env bash
# The real game against files it cannot use: a plain file where the log
# folder belongs stops start-up; a settings rewrite that fails at shutdown is
# reported and leaves the old file as it was, and the game still exits cleanly.
source "$(dirname "$0")/lib.sh"

make_runtime
rm -rf "$E2E_TMP/logs"
echo "not a folder" >"$E2E_TMP/logs"
code="$(run_to_exit)"
[ "$code" = 1 ] || fail "log folder is a file: exit code $code"
grep -q "could not open the log file" "$E2E_TMP/stderr.txt" || fail "log folder is a file: no standard-error line"
[ "$(cat "$E2E_TMP/logs")" = "not a folder" ] || fail "log folder is a file: the file was changed"
rm -rf "$E2E_TMP"

make_runtime
settings="$E2E_TMP/config/settings.txt"
# An entry in a form the rewrite would change, to see that it did not happen.
sed -i 's/^fps = 60$/fps=60/' "$settings"
before="$(md5sum <"$settings")"
start_game
# Something that cannot be replaced stands where the rewrite puts its
# temporary file (permissions would not stop root).
mkdir -p "$E2E_TMP/config/settings.txt.tmp-$GAME_PID/in-the-way"
click $((863 + 97)) $((900 + 48))
wait_exit 30; code="$EXIT_CODE"
[ "$code" = 0 ] || fail "blocked settings rewrite: exit code $code"
# The failure says why, on standard error and in the log.
grep -qxF 'Error: Unable to open settings file "../config/settings.txt" for writing! (File exists)' "$E2E_TMP/stderr.txt" \
  || fail "blocked settings rewrite: no standard-error line"
[ "$(md5sum <"$settings")" = "$before" ] || fail "blocked settings rewrite: the old file changed"
expect_log "[INFO][Game]Shutdown"
[ "$(log_lines | tail -n 1)" = '[ERROR][SettingsManager]Couldn'"'"'t save settings file "../config/settings.txt": File exists' ] \
  || fail "blocked settings rewrite: last log line: $(log_lines | tail -n 1)"
pass "fault files"
