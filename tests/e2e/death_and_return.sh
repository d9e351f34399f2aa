#!/usr/bin/env bash
# One player on a small test map with a spawner aimed straight at it: the hit
# ends the match and the main menu comes back with its four buttons.
source "$(dirname "$0")/lib.sh"
make_runtime
set_setting players 1
cat >"$E2E_TMP/assets/Maps/topdowntest01.tmx" <<'MAP'
<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="4" height="4" tilewidth="32" tileheight="32" infinite="0">
 <tileset firstgid="1" name="tiles" tilewidth="32" tileheight="32">
  <image source="arena_tiles.png"/>
 </tileset>
 <layer name="Background" width="4" height="4">
  <data encoding="csv">
1,1,1,1,
1,1,1,1,
1,1,1,1,
1,1,1,1
</data>
 </layer>
 <objectgroup name="Objects">
  <object name="Player" type="Player" x="900" y="500">
   <properties>
    <property name="PlayerID" value="0"/>
    <property name="Texture" value="Player/black.png"/>
   </properties>
  </object>
  <object name="Spawner" type="Spawner" x="700" y="500">
   <properties>
    <property name="FacingX" value="1"/>
    <property name="FacingY" value="0"/>
    <property name="Fullangle" value="1"/>
   </properties>
  </object>
 </objectgroup>
</map>
MAP
start_game
screenshot "$E2E_TMP/menu.png"
click $((863 + 97)) $((450 + 48))
# The first shot comes within ten seconds and needs well under one to arrive.
for _ in $(seq 1 30); do
  sleep 0.5
  screenshot "$E2E_TMP/now.png"
  back="$(differing_pixels "$E2E_TMP/menu.png" "$E2E_TMP/now.png" 1920x1080+0+0)"
  # The menu's stars drift: a few thousand pixels differ between two shots
  # of the menu, most of the frame between the menu and the match.
  [ "${back%% *}" -lt 20000 ] && break
done
[ "${back%% *}" -lt 20000 ] || fail "the main menu did not come back ($back pixels differ)"

click $((863 + 97)) $((900 + 48))
wait_exit 20; code="$EXIT_CODE"
[ "$code" = 0 ] || fail "exit code $code"
expect_log_matching '^\[INFO\]\[RigidBodyComponent\]Collision between (Player and Bullet|Bullet and Player)$'
pass "death and return"
