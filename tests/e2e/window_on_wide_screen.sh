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

# Width and height, the window's expected corner, Quit's centre in the window.
for case in "1920 1080 0 0 960 948" "1280 720 320 180 640 632"; do
  read -r width height x y quit_x quit_y <<<"$case"
  set_setting width "$width"
  set_setting height "$height"
  start_game
  at="$(window_position)"
  [ "$at" = "$x $y" ] || fail "the $width x $height window is at $at, not $x $y"
  click "$quit_x" "$quit_y"
  wait_exit 20
  [ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE at $width x $height"
done
pass "window centred on a wide screen"
