#!/usr/bin/env bash
# A short match is recorded: Replay on the results screen shows it to its
# end and Escape leads back to the results; the main menu's Replays list
# has it, plays it at 4x (Right twice) and Escape leads back to the list.
# The log names the replay file each time.
source "$(dirname "$0")/lib.sh"
make_runtime
set_setting players 1
# One player and a spawner aimed straight at it: a match of a few seconds.
write_duel_map 100 $'\n    <property name="ShotInterval" value="2"/>'
start_game

# The log reaches the file when the game quits: while it runs, the replays
# folder and the screen tell what happened.
replay_files() { ls "$E2E_TMP/replays" 2>/dev/null | grep -c '\.kvr$' || true; }

# Waits until the replay has run to its end: the bar's hint says "The end"
# instead of the keys it names while the replay runs (as in watching.png).
wait_replay_end() {
  wait_until 40 shot_compares "$E2E_TMP/watching.png" "$E2E_TMP/now.png" 200x48+1415+1022 -gt 150 \
    || fail "the replay did not reach its end ($DIFF pixels of the bar's hint changed)"
}

click_play
wait_results
[ "$(replay_files)" = 1 ] || fail "no replay kept after the match: $(ls -A "$E2E_TMP/replays" 2>&1)"

# Replay: the match again, the bar at the bottom, until it ends.
click $((863 + 97)) $((920 + 48))
sleep 1
screenshot "$E2E_TMP/watching.png"
away="$(differing_pixels "$E2E_TMP/gameover.png" "$E2E_TMP/watching.png" 1920x280+0+0)"
[ "${away%% *}" -gt 20000 ] || fail "Replay did not show the match ($away pixels differ from the results)"
wait_replay_end
hold_key Escape 0.3
wait_results

# The main menu's Replays (top right) lists it; Return plays the first row.
hold_key Escape 0.3
wait_until 10 shot_compares "$E2E_TMP/gameover.png" "$E2E_TMP/menu.png" 1920x280+0+0 -gt 20000 \
  || fail "Escape on the results did not lead to the main menu ($DIFF)"
click $((1676 + 97)) $((50 + 48))
wait_until 10 shot_compares "$E2E_TMP/menu.png" "$E2E_TMP/list.png" 1920x1080+0+0 -gt 20000 \
  || fail "Replays did not open the list ($DIFF)"
sleep 0.5
screenshot "$E2E_TMP/list.png"
hold_key Return 0.15
# The bar at the bottom shows once the replay runs; each Right then changes
# the speed it names (1x, 2x, 4x).
wait_until 10 shot_compares "$E2E_TMP/list.png" "$E2E_TMP/speed.png" 1320x48+300+1022 -gt 5000 \
  || fail "Return on the list did not start the replay ($DIFF)"
for _ in 1 2; do
  cp "$E2E_TMP/speed.png" "$E2E_TMP/speed-before.png"
  hold_key Right 0.15
  wait_until 10 shot_compares "$E2E_TMP/speed-before.png" "$E2E_TMP/speed.png" 80x48+1330+1022 -gt 50 \
    || fail "Right did not change the replay's speed ($DIFF)"
done
wait_replay_end
hold_key Escape 0.3
wait_until 10 shot_compares "$E2E_TMP/list.png" "$E2E_TMP/list-again.png" 1920x1080+0+0 -lt 20000 \
  || fail "Escape did not lead back to the Replays list ($DIFF pixels differ)"
hold_key Escape 0.3
sleep 1
click $((863 + 97)) $((900 + 48))
wait_exit 20; code="$EXIT_CODE"
[ "$code" = 0 ] || fail "exit code $code"

log_lines >"$E2E_TMP/log.txt"
file="$(sed -n -E 's/^\[INFO\]\[ReplayLibrary\]Replay saved as (\.\.\/replays\/.*\.kvr)$/\1/p' "$E2E_TMP/log.txt")"
[ -n "$file" ] || fail "the log does not name the replay file"
[ -f "$E2E_TMP/bin/$file" ] || fail "the log names $file, which is not there"
grep -qF "[INFO][ReplayWatch]Watched the replay $file to its end" "$E2E_TMP/log.txt" \
  || fail "the replay from the results did not run to its end: $(grep ReplayWatch "$E2E_TMP/log.txt")"
grep -E "^\[INFO\]\[ReplayWatch\]Watched the replay \.\./replays/.*\.kvr to its end: [0-9]+ frames, [0-9.]+ s, last at 4x$" \
  "$E2E_TMP/log.txt" >/dev/null || fail "the replay from the list did not run to its end at 4x: $(grep ReplayWatch "$E2E_TMP/log.txt")"
[ "$(grep -c 'Watched the replay' "$E2E_TMP/log.txt")" = 2 ] || fail "expected two replays watched to their end"
# Watching records nothing: still the one match's replay.
[ "$(replay_files)" = 1 ] || fail "watching changed the kept replays: $(ls -A "$E2E_TMP/replays")"
pass "replays"
