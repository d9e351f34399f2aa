#!/usr/bin/env bash
# Start-up failures end with exit code 1, say why, and leave the settings alone.
source "$(dirname "$0")/lib.sh"

make_runtime
rm "$E2E_TMP/config/settings.txt"
code="$(run_to_exit)"
[ "$code" = 1 ] || fail "missing settings: exit code $code"
grep -qxF 'Error: Unable to open settings file "../config/settings.txt" for reading!' "$E2E_TMP/stderr.txt" \
  || fail "missing settings: no standard-error line"
expect_log "[ERROR][SettingsManager]Couldn't load settings file!"
[ -z "$(ls -A "$E2E_TMP/config")" ] || fail "missing settings: something was written to config/"
rm -rf "$E2E_TMP"

make_runtime
rm "$E2E_TMP/assets/Maps/topdowntest01.tmx"
before="$(md5sum <"$E2E_TMP/config/settings.txt")"
code="$(run_to_exit)"
[ "$code" = 1 ] || fail "missing map: exit code $code"
expect_log "[ERROR][AssetManager]Couldn't load map at: ../assets/Maps/"
[ "$(md5sum <"$E2E_TMP/config/settings.txt")" = "$before" ] || fail "missing map: settings rewritten"
grep -q "start-up failed" "$E2E_TMP/stderr.txt" || fail "missing map: no standard-error line"
rm -rf "$E2E_TMP"

make_runtime
printf '<?xml version="1.0"?>\n<map width="2" height="2" tilewidth="32" tileheight="32">\n<layer name="Background"></map>\n' \
  >"$E2E_TMP/assets/Maps/topdowntest01.tmx"
before="$(md5sum <"$E2E_TMP/config/settings.txt")"
code="$(run_to_exit)"
[ "$code" = 1 ] || fail "malformed map: exit code $code"
expect_log_matching '^\[ERROR\]\[AssetManager\].*topdowntest01\.tmx'
[ "$(md5sum <"$E2E_TMP/config/settings.txt")" = "$before" ] || fail "malformed map: settings rewritten"
pass "bad start-up"
