#!/usr/bin/env bash
# Play a match: the HUD shows the portraits of the two players (and no
# others), player 1 moves right while "D" is held and stops once it is released.
source "$(dirname "$0")/lib.sh"
make_runtime
remove_spawners
start_game
click_play
start_match
screenshot "$E2E_TMP/before.png"

# Each player's corner shows its portrait at one and a half times its size;
# the corners of players 3 and 4, who are not in the match, show none.
for corner in "black 0 0 1" "white 1 0 1" "green 0 1 0" "red 1 1 0"; do
  read -r colour right bottom playing <<<"$corner"
  portrait="$E2E_TMP/assets/Player/$colour-portrait.png"
  w=$(( $(identify -format '%w' "$portrait") * 3 / 2 ))
  h=$(( $(identify -format '%h' "$portrait") * 3 / 2 ))
  x=$(( right ? 1920 - w : 0 )); y=$(( bottom ? 1080 - h : 0 ))
  convert "$portrait" -resize 150% "$E2E_TMP/expected.png"
  convert "$E2E_TMP/before.png" -crop "${w}x${h}+${x}+${y}" +repage "$E2E_TMP/shown.png"
  # Allow for the scaling filter: most pixels must match within the fuzz.
  differing="$(compare -metric AE -fuzz 20% "$E2E_TMP/expected.png" "$E2E_TMP/shown.png" null: 2>&1 || true)"
  if [ "$playing" = 1 ]; then
    [ "${differing%% *}" -lt $(( w * h / 5 )) ] || fail "$colour portrait not shown in its corner ($differing differing pixels)"
  else
    [ "${differing%% *}" -gt $(( w * h / 3 )) ] || fail "$colour portrait shown although nobody plays it ($differing differing pixels)"
  fi
done

# Player 1 starts at (832, 416); a pillar stands at x 1248 on its row. At a
# low frame rate (a sanitizer build) a step is long enough to carry the player
# past the pillar to the right wall, so the whole row to the right is searched.
hold_key d 1.0
sleep 1.5
screenshot "$E2E_TMP/moved.png"
sleep 0.7
screenshot "$E2E_TMP/rested.png"

spawn_change="$(differing_pixels "$E2E_TMP/before.png" "$E2E_TMP/moved.png" 32x32+832+416)"
[ "${spawn_change%% *}" -gt 200 ] || fail "player 1 did not leave its spawn point ($spawn_change)"
arrived="$(differing_pixels "$E2E_TMP/before.png" "$E2E_TMP/moved.png" 1000x48+880+408)"
[ "${arrived%% *}" -gt 200 ] || fail "player 1 did not arrive to the right ($arrived)"
still="$(differing_pixels "$E2E_TMP/moved.png" "$E2E_TMP/rested.png" 1000x48+880+408)"
[ "${still%% *}" -lt 150 ] || fail "player 1 kept moving after the key was released ($still)"

quit_from_match
expect_log "[INFO][PlayerController]Player 1 held key D"
expect_log "[INFO][Game]Shutdown"
# Leaving by Escape still writes the match's line, before the shutdown's.
expect_log_matching '^\[INFO\]\[PlayState\]Match left'
log_lines | tail -n 2 | head -n 1 | grep -q '^\[INFO\]\[PlayState\]Match left' || fail "the match line is not just before Shutdown"
pass "match"
