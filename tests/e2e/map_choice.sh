#!/usr/bin/env bash
# With both shipped maps in assets/Maps, Play leads to the map choice; the
# map clicked is played, seen whole between black bars, and remembered in
# the settings file, so the next start loads it.
source "$(dirname "$0")/lib.sh"
E2E_ALL_MAPS=1 make_runtime
[ -f "$E2E_TMP/assets/Maps/crossfire.tmx" ] || fail "the second map is not in the runtime folder"
start_game
click $((863 + 97)) $((450 + 48))
sleep 1.5
screenshot "$E2E_TMP/choice.png"
# The arena is focused (the map setting's map): its card wears the yellow
# outline; Crossfire's, first in name order, is on the left.
outlined=0
for y in $(seq 240 250); do
  read -r r g b <<<"$(pixel "$E2E_TMP/choice.png" 1240 "$y")"
  if [ "$r" -gt 200 ] && [ "$g" -gt 180 ] && [ "$b" -lt 100 ]; then outlined=1; fi
done
[ "$outlined" = 1 ] || fail "the arena's card is not focused (no yellow outline above it)"

# Crossfire's card: a 396 x 270 preview centred at (680, 385).
click 680 385
sleep 1.5
screenshot "$E2E_TMP/match.png"
# 1408 x 960 pixels scaled by 9/8 into the 1920 x 1080 window: the map
# covers x 168 to 1752; the bars beside it are black under the HUD.
for spot in "84 600" "1836 600"; do
  read -r r g b <<<"$(pixel "$E2E_TMP/match.png" $spot)"
  [ "$((r + g + b))" -eq 0 ] || fail "no black bar at $spot ($r $g $b)"
done
read -r r g b <<<"$(pixel "$E2E_TMP/match.png" 960 900)"
[ "$((r + g + b))" -gt 0 ] || fail "the map is not drawn in the middle"
quit_from_match
grep -qx "map = crossfire.tmx" "$E2E_TMP/config/settings.txt" || fail "the chosen map is not in the settings file"
# Its preview was drawn through the loader, then it was loaded to be played.
log_lines >"$E2E_TMP/log.txt"
[ "$(grep -c "Loading tilemap with size: 44, 30 and tile size: 32, 32" "$E2E_TMP/log.txt")" -ge 2 ] \
  || fail "Crossfire was not loaded for its preview and its match"

# The next start plays Crossfire from the start.
start_game
kill -TERM "$GAME_PID"
wait_exit 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after SIGTERM"
log_lines >"$E2E_TMP/log.txt"
first="$(grep -m1 "Loading tilemap" "$E2E_TMP/log.txt")"
[ "$first" = "[INFO][AssetManager]Loading tilemap with size: 44, 30 and tile size: 32, 32" ] \
  || fail "start-up loaded another map: $first"

# Spoiled in an editor since: the start falls back to the default map, says
# which map and why, and keeps the setting for when the map is mended.
printf '<map width="3"' >"$E2E_TMP/assets/Maps/crossfire.tmx"
start_game
kill -TERM "$GAME_PID"
wait_exit 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE with the chosen map broken"
expect_log_matching '^\[WARNING\]\[MapScene\]The map "crossfire.tmx" of the setting "map" cannot be played \(.+\); playing topdowntest01.tmx'
grep -qx "map = crossfire.tmx" "$E2E_TMP/config/settings.txt" || fail "the setting lost the broken map"
pass "map_choice"
