#!/usr/bin/env bash
# Under a file-size limit (ulimit -f) smaller than the settings file, the log
# stops growing at the limit and the settings rewrite fails; neither ends the
# game. It quits with exit code 0, reports the failed rewrite, and leaves the
# old settings file whole and no temporary file behind.
source "$(dirname "$0")/lib.sh"
make_runtime
settings="$E2E_TMP/config/settings.txt"
# Something to rewrite, so the rewrite is attempted with new text.
sed -i 's/^fps = 60$/fps=60/' "$settings"
cp "$settings" "$E2E_TMP/settings.before"
[ "$(stat -c %s "$settings")" -gt 1024 ] || fail "the settings file fits in the limit"
GAME_FILE_LIMIT=1
start_game
click $((863 + 97)) $((900 + 48))
wait_exit 20; code="$EXIT_CODE"
[ "$code" = 0 ] || fail "exit code $code under a file-size limit"
cmp -s "$settings" "$E2E_TMP/settings.before" || fail "the settings file changed"
ls "$E2E_TMP/config" | grep -q 'tmp-' && fail "a temporary settings file was left: $(ls "$E2E_TMP/config")"
grep -q 'Unable to open settings file "../config/settings.txt" for writing! (File too large)' "$E2E_TMP/stderr.txt" \
  || fail "the failed rewrite was not reported"
[ "$(stat -c %s "$E2E_TMP/logs/Release.log")" -le 1024 ] || fail "the log grew past the limit"
pass "file_size_limit"
