#!/usr/bin/env bash
# Player 1 walks up against the top wall and dashes into it three times, at
# 60 and at 30 frames per second: the ship stays below the wall, and holding
# "S" then walks it down the field.
source "$(dirname "$0")/lib.sh"

# Player 1 starts at (832, 416); nothing stands between it and the top wall.
# Below the wall's face, where the ship rests against it:
under_wall=48x40+824+32
# The rest of its column, down to the bottom wall:
column=48x984+824+72

for fps in 60 30; do
  # No spawners: a stray bullet must not end the match.
  start_quiet_match "$fps"
  screenshot "$E2E_TMP/before.png"

  xdotool keydown w
  sleep 2
  for _ in 1 2 3; do
    hold_key Shift_L 0.3
    sleep 3.2  # the dash's cooldown is 3 s
  done
  xdotool keyup w
  sleep 0.5
  screenshot "$E2E_TMP/top.png"
  shown="$(differing_pixels "$E2E_TMP/before.png" "$E2E_TMP/top.png" "$under_wall")"
  [ "${shown%% *}" -gt 300 ] || fail "at fps $fps the ship is not below the top wall after the dashes ($shown)"

  hold_key s 0.6
  sleep 0.5
  screenshot "$E2E_TMP/down.png"
  left="$(differing_pixels "$E2E_TMP/top.png" "$E2E_TMP/down.png" "$under_wall")"
  [ "${left%% *}" -gt 300 ] || fail "at fps $fps holding S did not move the ship off the wall ($left)"
  arrived="$(differing_pixels "$E2E_TMP/top.png" "$E2E_TMP/down.png" "$column")"
  [ "${arrived%% *}" -gt 300 ] || fail "at fps $fps the ship did not come down the field ($arrived)"

  quit_from_match
  expect_log "[INFO][PlayerController]Player 1 held key W"
  expect_log "[INFO][PlayerController]Player 1 held key S"
  drop_runtime
done
pass "dash into the wall"
