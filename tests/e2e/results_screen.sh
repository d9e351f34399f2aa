#!/usr/bin/env bash
# One player on a plain test map with a spawner aimed straight at it: the hit
# ends the match in the results screen, which stays until it is left; Escape
# and "Main menu" lead to the main menu, "Retry" to a new match.
source "$(dirname "$0")/lib.sh"
make_runtime
set_setting players 1
# One player and a spawner close by, aimed straight at it.
write_duel_map 700
start_game
screenshot "$E2E_TMP/menu.png"
# Results: the Gameover picture with the buttons Retry (714, 968), Replay (960, 968) and Main menu (1206, 968).

back_in_menu() {
  # The menu's stars drift: a few thousand pixels differ between two shots
  # of the menu, most of the frame between the menu and anything else.
  wait_until 10 shot_compares "$E2E_TMP/menu.png" "$E2E_TMP/now.png" 1920x1080+0+0 -lt 20000 \
    || fail "$1 did not lead to the main menu ($DIFF pixels differ)"
}

click $((863 + 97)) $((450 + 48))
wait_results
# It stays: five seconds later the screen is the same.
screenshot "$E2E_TMP/results.png"
sleep 5
screenshot "$E2E_TMP/later.png"
same="$(differing_pixels "$E2E_TMP/results.png" "$E2E_TMP/later.png" 1920x1080+0+0)"
[ "${same%% *}" -lt 500 ] || fail "the results screen changed on its own ($same pixels)"
# The game reads Escape once a frame: it stays down until the menu shows.
xdotool keydown Escape
back_in_menu Escape
xdotool keyup Escape

# Retry starts the next match at once; its end brings the results back.
click $((863 + 97)) $((450 + 48))
wait_results
click $((617 + 97)) $((920 + 48))
wait_until 10 shot_compares "$E2E_TMP/gameover.png" "$E2E_TMP/retried.png" 1920x280+0+0 -gt 20000 \
  || fail "Retry did not start a match ($DIFF pixels differ from the results)"
wait_results
click $((1109 + 97)) $((920 + 48))
back_in_menu "Main menu"

click $((863 + 97)) $((900 + 48))
wait_exit 20; code="$EXIT_CODE"
[ "$code" = 0 ] || fail "exit code $code"
expect_log_matching '^\[INFO\]\[RigidBodyComponent\]Collision between (Player and Bullet|Bullet and Player)$'
log_lines >"$E2E_TMP/log.txt"
grep -E '^\[INFO\]\[PlayState\]Match over after [0-9]+\.[0-9] s: player1 [0-9]+; [0-9]+ bullets? fired, at most [0-9]+ in flight; [0-9]+ deflects?$' \
  "$E2E_TMP/log.txt" >"$E2E_TMP/ends.txt" || fail "no match summary in the log"
[ "$(wc -l <"$E2E_TMP/ends.txt")" = 3 ] || fail "expected three match summaries, got: $(cat "$E2E_TMP/ends.txt")"
# Every match starts from 0 at one point a second: the score never runs ahead
# of the seconds survived (they are short, below the first speed-up at 15 s).
while read -r line; do
  seconds="$(sed -E 's/.*after ([0-9]+)\.[0-9] s.*/\1/' <<<"$line")"
  points="$(sed -E 's/.*player1 ([0-9]+);.*/\1/' <<<"$line")"
  [ "$points" -le $((seconds + 1)) ] || fail "a match scored $points in $seconds s: $line"
done <"$E2E_TMP/ends.txt"
pass "results screen"
