#!/usr/bin/env bash
# One person and three bots on the shipped arena, set up by the settings file
# alone: the bots' HUD corners say "Bot", the person's does not, and once every
# ship is out the results screen comes.
source "$(dirname "$0")/lib.sh"
make_runtime
set_setting players 4
cat >>"$E2E_TMP/config/settings.txt" <<'SETTINGS'
player2.bot = easy
player3.bot = easy
player4.bot = easy
SETTINGS
start_game

# Light text pixels in the rectangle WxH+X+Y of image $1.
light_pixels() {
  convert "$1" -crop "$2" +repage -colorspace Gray -threshold 70% -format '%[fx:int(mean*w*h)]' info:
}

click $((863 + 97)) $((450 + 48))
sleep 2
screenshot "$E2E_TMP/match.png"
# The corners' second line sits under the score of the top corners and over
# it in the bottom ones; player 1 (top left) is the person.
person="$(light_pixels "$E2E_TMP/match.png" 220x30+8+190)"
topRight="$(light_pixels "$E2E_TMP/match.png" 220x30+1692+190)"
bottomRight="$(light_pixels "$E2E_TMP/match.png" 220x30+1692+866)"
bottomLeft="$(light_pixels "$E2E_TMP/match.png" 220x30+8+866)"
[ "$person" -lt 20 ] || fail "player 1's corner has a second line ($person light pixels)"
for corner in "$topRight" "$bottomRight" "$bottomLeft"; do
  [ "$corner" -gt 60 ] || fail "a bot's corner shows no \"Bot\" line ($topRight, $bottomRight, $bottomLeft light pixels)"
done

# Player 1 stands still and is soon out; the bots fly on until the barrage
# gets them too.
wait_results 180
screenshot "$E2E_TMP/results.png"
hold_key Escape 0.3
sleep 1
click $((863 + 97)) $((900 + 48))
wait_exit 20; code="$EXIT_CODE"
[ "$code" = 0 ] || fail "exit code $code"
for player in 2 3 4; do
  expect_log "[INFO][SettingsManager]Player $player is a bot: easy"
done
log_lines >"$E2E_TMP/log.txt"
grep -E '^\[INFO\]\[PlayState\]Match over after [0-9]+\.[0-9] s: player1 [0-9]+, player2 [0-9]+, player3 [0-9]+, player4 [0-9]+;' \
  "$E2E_TMP/log.txt" >/dev/null || fail "no four-player match summary in the log"
pass "bots"
