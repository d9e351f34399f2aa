#!/usr/bin/env bash
# The menus without a mouse: Down then Return opens the options, player 2's
# dash is rebound to K (a key player 3 already has is refused first),
# Escape goes back to the menu with Play focused, and Down three times then
# Return quits. The binding is in the settings file afterwards.
source "$(dirname "$0")/lib.sh"
make_runtime
start_game
# Keys go to the window under the pointer; nothing focusable lies here.
hover 1000 20

press_key() {
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
  sleep 0.35
}

screenshot "$E2E_TMP/menu.png"
press_key Down
press_key Return
# The options picture, not the menu's: the top-left corner holds the back button.
wait_until 10 shot_compares "$E2E_TMP/menu.png" "$E2E_TMP/options.png" 400x300+0+0 -gt 2000 \
  || fail "Down, Return did not open the options screen ($DIFF)"

# Focus order: back, fullscreen, volume, effects, player 1's Keyboard,
# Gamepad and Bot and six caps, player 2's three and up, left, down, right,
# deflect, dash.
for _ in $(seq 1 21); do press_key Down; done
press_key Return
screenshot "$E2E_TMP/waiting.png"
# K is player 3's down: refused, and the cap keeps waiting.
press_key k
wait_until 10 shot_compares "$E2E_TMP/waiting.png" "$E2E_TMP/refused.png" 1000x40+800+790 -gt 100 \
  || fail "no refusal message for K ($DIFF)"
# Give player 3's down another key, then K is free for player 2's dash.
# Player 3's Keyboard, Gamepad, Bot, up, left, down follow player 2's dash.
press_key Escape
for _ in $(seq 1 6); do press_key Down; done
press_key Return
press_key m
for _ in $(seq 1 6); do press_key Up; done
press_key Return
press_key k
screenshot "$E2E_TMP/rebound.png"

press_key Escape
# Back on the menu with Play focused: Play shows its hover image.
wait_until 10 shot_compares "$E2E_TMP/menu.png" "$E2E_TMP/back.png" 194x96+863+450 -lt 200 \
  || fail "Play is not focused on the menu again ($DIFF)"
for _ in 1 2 3; do press_key Down; done
press_key Return
wait_exit 20; code="$EXIT_CODE"
[ "$code" = 0 ] || fail "exit code $code"

settings="$E2E_TMP/config/settings.txt"
grep -qx 'player2.dash = K' "$settings" || fail "player2.dash = K not saved: $(grep '^player2.dash' "$settings")"
grep -qx 'player3.down = M' "$settings" || fail "player3.down = M not saved"
grep -qx 'player1.up = W' "$settings" || fail "an untouched binding changed"
[ -n "${E2E_SHOTS:-}" ] && cp "$E2E_TMP"/*.png "$E2E_SHOTS"/
pass "keyboard menus"
