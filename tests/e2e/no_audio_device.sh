#!/usr/bin/env bash
# A machine whose sound output cannot be opened: OpenAL's ALSA driver with an
# ALSA that knows no device. The game says so once, plays silently and quits
# cleanly, without filling standard error.
source "$(dirname "$0")/lib.sh"
make_runtime
export ALSOFT_DRIVERS=alsa
: >"$E2E_TMP/asound.conf"
export ALSA_CONFIG_PATH="$E2E_TMP/asound.conf"

start_game
# Into a match and back: the jukebox runs on both screens.
click_play
sleep 3
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during the match"
kill -TERM "$GAME_PID"
wait_exit 20; code="$EXIT_CODE"
[ "$code" = 0 ] || fail "exit code $code"

log_lines >"$E2E_TMP/log.txt"
[ "$(grep -c '^\[WARNING\]\[AudioDevice\]No audio device could be opened' "$E2E_TMP/log.txt")" = 1 ] \
  || fail "not exactly one warning about the missing audio device"
# SFML's complaints about OpenAL would mean the sound API was used after all.
! grep -qE '\[SfmlErrorLog\].*(OpenAL|audio)' "$E2E_TMP/log.txt" \
  || fail "the sound API was called after all: $(grep -m1 -E 'SfmlErrorLog.*(OpenAL|audio)' "$E2E_TMP/log.txt")"
[ "$(log_lines | tail -n 1)" = "[INFO][Game]Shutdown" ] || fail "last log line: $(log_lines | tail -n 1)"
# OpenAL's own probe prints a line or two; the flood was megabytes.
size="$(wc -c <"$E2E_TMP/stderr.txt")"
[ "$size" -lt 4096 ] || fail "standard error holds $size bytes"
pass "no audio device"
