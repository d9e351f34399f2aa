#!/usr/bin/env bash
# Tight handling on the shipped arena: player 1 holds "D" and lets go, and
# the ship has stopped within a tenth of a second of the release (the old
# force-and-damping feel slid on for over a second). The same at 30 and 144
# frames a second.
source "$(dirname "$0")/lib.sh"

# Player 1 starts at (832, 416) and goes right along its row.
row=1000x48+840+408

for fps in 60 30 144; do
  # No spawners: a stray bullet must not cross the row.
  start_quiet_match "$fps"
  screenshot "$E2E_TMP/before.png"

  hold_key d 0.4
  sleep 0.1
  screenshot "$E2E_TMP/released.png"
  sleep 0.6
  screenshot "$E2E_TMP/later.png"

  moved="$(differing_pixels "$E2E_TMP/before.png" "$E2E_TMP/released.png" "$row")"
  [ "${moved%% *}" -gt 300 ] || fail "at fps $fps player 1 did not move right ($moved)"
  # What is left between the two is the flame dying down, a few pixels.
  still="$(differing_pixels "$E2E_TMP/released.png" "$E2E_TMP/later.png" "$row")"
  [ "${still%% *}" -lt 60 ] || fail "at fps $fps player 1 was still moving 0.1 s after the release ($still)"

  quit_from_match
  drop_runtime
done
pass "stop on release"
