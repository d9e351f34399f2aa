#!/usr/bin/env bash
# Pause a match with P: the field stands still under the pause panel while "D" is
# held; P and the Resume button carry on; Escape pauses as well and leaves
# the game running; Main menu leaves the match.
source "$(dirname "$0")/lib.sh"
make_runtime
remove_spawners
start_game
screenshot "$E2E_TMP/menu.png"
click_play
start_match
screenshot "$E2E_TMP/playing.png"

# The game reads P once a frame: it stays down until the screen answers.
# The panel holds the title and the buttons where no ship is: with both
# ships on their row (y 416), below the middle (690, 560 to 1230, 1010). The
# field beside it stays as when playing.
panel=400x300+760+600
pause() {
  xdotool keydown p
  wait_until 10 shot_compares "$E2E_TMP/playing.png" "$E2E_TMP/paused1.png" "$panel" -gt 30000 \
    || fail "no pause panel while paused ($DIFF)"
  shot_compares "$E2E_TMP/playing.png" "$E2E_TMP/paused1.png" 400x300+200+700 -lt 2000 \
    || fail "the field beside the pause panel is covered ($DIFF)"
  xdotool keyup p
}
resume_with_p() {
  xdotool keydown p
  wait_until 10 shot_compares "$E2E_TMP/playing.png" "$E2E_TMP/resumed1.png" 1920x300+0+700 -lt 2000 \
    || fail "the pause panel stayed after resuming ($DIFF)"
  xdotool keyup p
}

# Player 1 starts at (832, 416) and drives right along its row until the
# pillar at x 1248 stops it. D goes down while paused, so the ship is at its
# start until the match resumes.
row=1000x48+820+408
pause
xdotool keydown d
sleep 0.5
screenshot "$E2E_TMP/paused1.png"
sleep 1.5
screenshot "$E2E_TMP/paused2.png"
frozen="$(differing_pixels "$E2E_TMP/paused1.png" "$E2E_TMP/paused2.png" "$row")"
[ "${frozen%% *}" -lt 50 ] || fail "the ship moved while paused ($frozen)"

resume_with_p
# The ship stood at its start in the playing shot; now it leaves it.
wait_until 10 shot_compares "$E2E_TMP/playing.png" "$E2E_TMP/resumed2.png" "$row" -gt 200 \
  || fail "the ship did not carry on after P ($DIFF)"
xdotool keyup d

# Escape pauses as P does, and the game keeps running on the pause screen;
# Escape there carries on. The ship drove to the pillar: the panel is what
# differs.
hold_key Escape 0.3
wait_until 10 shot_compares "$E2E_TMP/playing.png" "$E2E_TMP/escaped.png" "$panel" -gt 30000 \
  || fail "Escape did not pause the match ($DIFF)"
kill -0 "$GAME_PID" 2>/dev/null || fail "Escape in the match ended the game"
hold_key Escape 0.3
wait_until 10 shot_compares "$E2E_TMP/playing.png" "$E2E_TMP/escaped-back.png" 1920x300+0+700 -lt 2000 \
  || fail "Escape on the pause screen did not carry on ($DIFF)"

# The Resume button carries on as well.
pause
pause_choose resume
wait_until 10 shot_compares "$E2E_TMP/playing.png" "$E2E_TMP/clicked.png" 1920x300+0+700 -lt 2000 \
  || fail "Resume did not close the pause panel ($DIFF)"

# Main menu leaves the match.
pause
pause_choose menu
wait_until 10 shot_compares "$E2E_TMP/menu.png" "$E2E_TMP/now.png" 1920x1080+0+0 -lt 20000 \
  || fail "Main menu did not lead to the main menu ($DIFF)"

click $((863 + 97)) $((900 + 48))
wait_exit 20; code="$EXIT_CODE"
[ "$code" = 0 ] || fail "exit code $code"
expect_log_matching '^\[INFO\]\[PlayState\]Match left after [0-9]+\.[0-9] s: player1 [0-9]+, player2 [0-9]+; 0 bullets fired, at most 0 in flight; 0 deflects$'
pass "pause and resume"
