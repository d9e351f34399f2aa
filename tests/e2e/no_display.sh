#!/usr/bin/env bash
# No display, a display that refuses, or one without OpenGL: exit code 1 and
# one line on standard error that says which, and neither log nor settings.
source "$(dirname "$0")/lib.sh"
make_runtime
before="$(md5sum <"$E2E_TMP/config/settings.txt")"

check_refusal() {
  local what="$1" pattern="$2"
  shift 2
  local code=0
  (cd "$E2E_TMP/bin" && env "$@" timeout 20 ./korvath >"$E2E_TMP/stdout.txt" 2>"$E2E_TMP/stderr.txt") || code=$?
  [ "$code" = 1 ] || fail "$what: exit code $code"
  [ "$(wc -l <"$E2E_TMP/stderr.txt")" = 1 ] || fail "$what: standard error is $(cat "$E2E_TMP/stderr.txt")"
  grep -qE "$pattern" "$E2E_TMP/stderr.txt" || fail "$what: standard error says $(cat "$E2E_TMP/stderr.txt")"
  [ ! -e "$E2E_TMP/logs/Release.log" ] || fail "$what: a log was written"
  [ "$(md5sum <"$E2E_TMP/config/settings.txt")" = "$before" ] || fail "$what: settings changed"
}

check_refusal "no DISPLAY" '^Korvath: no X display: DISPLAY is not set' -u DISPLAY
check_refusal "no X server" '^Korvath: cannot open the X display ":9999"' DISPLAY=:9999

# An X server without the GLX extension.
number=$(( 200 + RANDOM % 700 ))
while [ -e "/tmp/.X${number}-lock" ]; do number=$(( 200 + RANDOM % 700 )); done
Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp -extension GLX >/dev/null 2>&1 &
plain=$!
trap 'kill $plain 2>/dev/null; cleanup' EXIT
for _ in $(seq 1 50); do DISPLAY=":$number" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
check_refusal "no GLX" "^Korvath: the X display \":$number\" has no OpenGL support \\(GLX\\)" DISPLAY=":$number"
pass "no display"
