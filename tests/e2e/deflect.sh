#!/usr/bin/env bash
# Deflect as bullets arrive: player 1 stands beside a stream of bullets that
# passes 30 px from its centre (inside the 40 px deflect radius, outside the
# hit distance) and taps Deflect; every parry turns bullets back and the
# log's match line counts them. Then a second stream, straight down onto the
# ship, puts player 1 out: its turret fires when its dash key is pressed.
source "$(dirname "$0")/lib.sh"
make_runtime
map="$E2E_TMP/assets/Maps/topdowntest01.tmx"
# The arena without its spawners, and two of our own above player 1 (whose
# centre is at 848, 432; a bullet's centre is 11 px right of and below the
# spawner): one 30 px beside the ship's column, one on it that wakes after 6 s.
remove_spawners
spawner() {
  cat <<XML
  <object id="$1" name="$2" type="Spawner" x="$3" y="40" width="32" height="32">
   <properties>
    <property name="FacingX" type="float" value="0"/>
    <property name="FacingY" type="float" value="1"/>
    <property name="Fullangle" type="float" value="1"/>
    <property name="ShotInterval" type="float" value="$4"/>
    <property name="SwitchInterval" type="float" value="600"/>
    <property name="StartDelay" type="float" value="$5"/>
   </properties>
  </object>
XML
}
streams="$(spawner 900 Beside 867 0.3 0.5)$(spawner 901 Onto 837 0.2 6)"
perl -0pi -e "s{(<objectgroup[^>]*>)}{\$1\n$streams}" "$map"
grep -q 'name="Onto"' "$map" || fail "could not add the spawners"
start_game
click_play
wait_count_out

# Deflect (Q) tapped for about four seconds: a parry every 1.7 s, each
# turning the bullets in reach.
for _ in $(seq 1 14); do hold_key q 0.12; sleep 0.13; done
# The stream onto the ship wakes at 6 s; no parry is open any more.
sleep $((5 * TIME_SCALE))
# Out: the dash key fires player 1's turret.
hold_key Shift_L 0.15
sleep 1
screenshot "$E2E_TMP/turret.png"

# Leave through the pause screen's Main menu, then Quit.
hold_key p 0.2
sleep 0.5
pause_choose menu
sleep 0.5
click $((863 + 97)) $((900 + 48))
wait_exit 20; code="$EXIT_CODE"
[ "$code" = 0 ] || fail "exit code $code"
expect_log "[INFO][TurretComponent]Player 1's turret fired"
expect_log_matching '^\[INFO\]\[PlayState\]Match left after [0-9]+\.[0-9] s: player1 [0-9]+, player2 [0-9]+; [0-9]+ bullets fired, at most [0-9]+ in flight; [0-9]+ deflects?$'
line="$(grep -E '\[PlayState\]Match left' "$E2E_TMP/logs/Release.log" | tail -n 1)"
deflects="$(sed -E 's/.*; ([0-9]+) deflects?$/\1/' <<<"$line")"
# Two parries at the very least, each with a bullet in reach.
[ "$deflects" -ge 2 ] || fail "only $deflects deflects counted: $line"
pass "deflect"
