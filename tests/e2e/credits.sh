#!/usr/bin/env bash
# The credits screen shows its picture and the back button only; Back returns
# to the main menu.
source "$(dirname "$0")/lib.sh"
make_runtime
start_game
screenshot "$E2E_TMP/menu.png"
click $((863 + 97)) $((750 + 48))
hover 1000 20
# The menu's stars drift: a few thousand pixels differ between two shots of
# the menu, most of the frame between the menu and any other screen. A screen
# opens with its picture, which may take a slow machine a moment to decode.
wait_until 10 shot_compares "$E2E_TMP/menu.png" "$E2E_TMP/credits.png" 1920x1080+0+0 -gt 20000 \
  || fail "Credits did not open ($DIFF pixels differ from the menu)"

convert "$E2E_TMP/assets/Screens/Credits.png" -resize '1920x1080!' "$E2E_TMP/expected.png"
# Blank out the back button and the focus outline around it in both, then
# they must agree everywhere.
for image in expected credits; do
  convert "$E2E_TMP/$image.png" -fill black -draw 'rectangle 42,42 251,153' "$E2E_TMP/$image-masked.png"
done
differing="$(compare -metric AE -fuzz 8% "$E2E_TMP/expected-masked.png" "$E2E_TMP/credits-masked.png" null: 2>&1 || true)"
[ "${differing%% *}" -lt 500 ] || fail "credits screen shows more than its picture ($differing)"
button="$(differing_pixels "$E2E_TMP/expected.png" "$E2E_TMP/credits.png" 194x96+50+50)"
[ "${button%% *}" -gt 500 ] || fail "no back button drawn ($button)"

click $((50 + 97)) $((50 + 48))
hover 1000 20
wait_until 10 shot_compares "$E2E_TMP/menu.png" "$E2E_TMP/menu-again.png" 1920x1080+0+0 -lt 20000 \
  || fail "back did not return to the main menu ($DIFF pixels differ)"

click $((863 + 97)) $((900 + 48))
wait_exit 20; code="$EXIT_CODE"
[ "$code" = 0 ] || fail "exit code $code"
pass "credits"
