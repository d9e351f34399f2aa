#!/usr/bin/env bash
# Player 2 handed to a hard bot on the options screen: the match that
# follows names it "Bot" in its HUD corner, and the settings file keeps the
# choice.
source "$(dirname "$0")/lib.sh"
make_runtime
set_setting players 2
start_game
open_options

# Player 2's block sits at (1300, 200); Bot is the third button of its
# choice, (216, 9) 64 x 36 within it. The level choice shows under it: Hard
# is its third button, (214, 92) 96 x 36 within the block.
click $((1300 + 216 + 32)) $((200 + 9 + 18))
hover 1000 20
wait_until 10 shot_compares "$E2E_TMP/options.png" "$E2E_TMP/bot.png" 360x180+1300+256 -gt 500 \
  || fail "player 2's bot panel did not show ($DIFF)"
click $((1300 + 214 + 48)) $((200 + 92 + 18))
hover 1000 20
sleep 0.3

# Back, then Play: one map, so the match starts at once.
click $((50 + 97)) $((50 + 48))
sleep 0.5
click_play
sleep 2
screenshot "$E2E_TMP/match.png"

# Light text pixels in the rectangle WxH+X+Y of image $1.
light_pixels() {
  convert "$1" -crop "$2" +repage -colorspace Gray -threshold 70% -format '%[fx:int(mean*w*h)]' info:
}
# A bot's corner says so on its card's first line, after the "P2"; player 1
# (top left) is the person.
person="$(light_pixels "$E2E_TMP/match.png" 150x24+68+156)"
bot="$(light_pixels "$E2E_TMP/match.png" 150x24+1702+156)"
[ "$person" -lt 20 ] || fail "player 1's corner has a second line ($person light pixels)"
[ "$bot" -gt 60 ] || fail "player 2's corner shows no \"Bot\" line ($bot light pixels)"

# A signal ends the game through its shutdown, which writes the settings.
kill -TERM "$GAME_PID"
wait_exit 20; code="$EXIT_CODE"
[ "$code" = 0 ] || fail "exit code $code"
settings="$E2E_TMP/config/settings.txt"
grep -qx 'player2.bot = hard' "$settings" || fail "player2.bot = hard not saved"
grep -q '^player1.bot' "$settings" && fail "player 1, left alone, got a bot line"
grep -qx 'player2.useController = FALSE' "$settings" || fail "player2.useController changed"
pass "bot_from_options"
