#!/usr/bin/env bash
# screen: 1920x1080x24
# On a screen wider than it is tall a window is centred and whole: the
# 1920 x 1080 window covers a 1920 x 1080 screen exactly, a 1280 x 720 one
# sits in its middle, and Quit is pressed where it is drawn.
source "$(dirname "$0")/lib.sh"
make_runtime

window_position() {
  xdotool getwindowgeometry "$WINDOW" | sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p'
}

start_game
at="$(window_position)"
[ "$at" = "0 0" ] || fail "the 1920 x 1080 window is at $at, not 0 0"
click 960 948
wait_exit 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE at 1920 x 1080"

set_setting width 1280
set_setting height 720
start_game
at="$(window_position)"
[ "$at" = "320 180" ] || fail "the 1280 x 720 window is at $at, not 320 180"
click 640 632
wait_exit 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE at 1280 x 720"
pass "window centred on a wide screen"
