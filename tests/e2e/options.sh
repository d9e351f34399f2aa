#!/usr/bin/env bash
# The options screen: player 2's Gamepad choice, the volume slider, the
# versus box and the fullscreen box change the screen at once and end up in
# the settings file.
source "$(dirname "$0")/lib.sh"
make_runtime
start_game
# Its first frames settled, so later pictures differ only by the clicks.
open_options

# Player 2's block sits at (1300, 200); Gamepad, the second button of its
# pilot choice, at (110, 9) 100 x 36 within it.
click $((1300 + 110 + 50)) $((200 + 9 + 18))
hover 1000 20
wait_until 10 shot_compares "$E2E_TMP/options.png" "$E2E_TMP/pad.png" 400x200+1300+250 -gt 500 \
  || fail "player 2's panel did not change ($DIFF)"

# The slider spans x 415..615 at y 408..440; the value label ends at x 695.
click 575 424
hover 1000 20
wait_until 10 shot_compares "$E2E_TMP/pad.png" "$E2E_TMP/volume.png" 120x48+580+400 -gt 50 \
  || fail "the volume value did not change on screen ($DIFF)"

# The versus box: (200, 600) + (468, 8), unticked in the shipped settings.
grep -qx 'versus = FALSE' "$E2E_TMP/config/settings.txt" || fail "the shipped settings should start with versus off"
click $((200 + 468 + 16)) $((600 + 8 + 16))
hover 1000 20
wait_until 10 shot_compares "$E2E_TMP/volume.png" "$E2E_TMP/versus.png" 32x32+668+608 -gt 100 \
  || fail "the versus box did not tick ($DIFF)"

# The fullscreen box: (200, 300) + (468, 8).
click $((200 + 468 + 16)) $((300 + 8 + 16))
sleep 1.5
WINDOW="$(xdotool search --name '^Korvath$' | head -n 1)"
[ -n "$WINDOW" ] || fail "no window after switching to fullscreen"
screenshot "$E2E_TMP/fullscreen.png"
colours="$(convert "$E2E_TMP/fullscreen.png" -format '%k' info:)"
[ "$colours" -gt 50 ] || fail "the fullscreen window is not drawn"

# The fullscreen window is letterboxed: the buttons are where the scene is drawn.
click_scene $((50 + 97)) $((50 + 48))
click_scene $((863 + 97)) $((900 + 48))
wait_exit 20; code="$EXIT_CODE"
[ "$code" = 0 ] || fail "exit code $code"

settings="$E2E_TMP/config/settings.txt"
grep -qx 'player2.useController = TRUE' "$settings" || fail "player2.useController not saved"
grep -qx 'player1.useController = FALSE' "$settings" || fail "player1.useController changed"
grep -qx 'fullscreen = TRUE' "$settings" || fail "fullscreen not saved"
grep -qx 'versus = TRUE' "$settings" || fail "versus not saved"
volume="$(sed -n 's/^volume = //p' "$settings")"
[ "$volume" -ge 65 ] && [ "$volume" -le 95 ] || fail "volume $volume is not where the slider was clicked"
pass "options"
