#!/usr/bin/env bash
# A 1280 x 720 window shows the whole 1920 x 1080 menu at two thirds of its
# size, and a button is pressed where it is drawn.
source "$(dirname "$0")/lib.sh"
make_runtime

# The pointer off the window, so no button shows its hover image.
pointer_away() {
  xdotool mousemove 5 5
  sleep 0.5
}

# The menu at the scene's own size, as the reference picture.
start_game
pointer_away
screenshot "$E2E_TMP/full.png"
click 960 948
wait_exit 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE at 1920 x 1080"

set_setting width 1280
set_setting height 720
start_game
[ "$(window_size)" = "1280 720" ] || fail "window is $(window_size), not 1280 720"
pointer_away
screenshot "$E2E_TMP/small.png"
convert "$E2E_TMP/full.png" -resize '1280x720!' "$E2E_TMP/reference.png"
# Scaling rounds differently from the game's own filtering; a cut-off or
# shifted menu differs almost everywhere.
differing="$(compare -metric AE -fuzz 15% "$E2E_TMP/small.png" "$E2E_TMP/reference.png" null: 2>&1 || true)"
[ "${differing%% *}" -lt 18000 ] || fail "the 1280 x 720 menu is not the whole menu scaled ($differing of 921600 pixels differ)"

# Quit: (863 + 97, 900 + 48) in the scene, two thirds of it in the window.
click 640 632
wait_exit 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE at 1280 x 720"
pass "window size"
