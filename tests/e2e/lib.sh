# Shared helpers for the end-to-end scenarios. Each scenario runs the real
# korvath binary in a throw-away runtime folder on its own virtual display
# and checks it through its log, its settings file, its exit code and
# screenshots. Source this file; it expects GAME_DIR (the build's runtime
# folder) and SOURCE_DIR in the environment.
set -euo pipefail

E2E_TMP=""
GAME_PID=""
WINDOW=""
# Slow builds (sanitizers, small machines) stretch every wait by this factor.
TIME_SCALE="${E2E_TIME_SCALE:-1}"

fail() {
  echo "FAIL: $*" >&2
  if [ -n "$E2E_TMP" ] && [ -f "$E2E_TMP/logs/Release.log" ]; then
    echo "--- log tail ---" >&2
    tail -n 20 "$E2E_TMP/logs/Release.log" >&2 || true
  fi
  if [ -n "$E2E_TMP" ] && [ -s "$E2E_TMP/stderr.txt" ]; then
    echo "--- game's standard error ---" >&2
    tail -n 20 "$E2E_TMP/stderr.txt" >&2 || true
  fi
  exit 1
}

cleanup() {
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
    kill -9 "$GAME_PID" 2>/dev/null || true
  fi
  # Release any key a failed scenario left down.
  for key in Right Left Up Down d a w s p Shift_L Escape; do xdotool keyup "$key" 2>/dev/null || true; done
  if [ -n "$E2E_TMP" ] && [ -z "${E2E_KEEP:-}" ]; then
    rm -rf "$E2E_TMP"
  fi
}
trap cleanup EXIT

# Lays out bin/ assets/ config/ logs/ in a new temporary folder. The assets
# are copied so a scenario may replace the map or an image.
make_runtime() {
  E2E_TMP="$(mktemp -d /tmp/korvath-e2e.XXXXXX)"
  mkdir -p "$E2E_TMP/bin" "$E2E_TMP/config" "$E2E_TMP/logs"
  cp "$GAME_DIR/bin/korvath" "$E2E_TMP/bin/"
  cp -r "$GAME_DIR/assets" "$E2E_TMP/assets"
  # One map, so Play goes straight to the match, unless the scenario asks
  # for every shipped map (E2E_ALL_MAPS=1) to meet the map choice.
  if [ -z "${E2E_ALL_MAPS:-}" ]; then
    rm -f "$E2E_TMP/assets/Maps/crossfire.tmx"
  fi
  cp "$SOURCE_DIR/data/config/settings.txt" "$E2E_TMP/config/settings.txt"
}

# Takes every spawner out of the runtime's shipped arena, so no stray bullet
# can end a match or cross what the screenshots compare.
remove_spawners() {
  local map="$E2E_TMP/assets/Maps/topdowntest01.tmx"
  perl -0pi -e 's{\s*<object [^>]*type="Spawner".*?</object>}{}gs' "$map"
  ! grep -q 'type="Spawner"' "$map" || fail "spawners still in the test map"
}

# Removes the runtime folder (unless E2E_KEEP is set), so a scenario that
# plays several rounds can lay out a fresh one for the next.
drop_runtime() {
  if [ -z "${E2E_KEEP:-}" ]; then rm -rf "$E2E_TMP"; fi
  E2E_TMP=""
}

# Sets `key = value` in the runtime's settings file.
set_setting() {
  sed -i "s|^$1 = .*|$1 = $2|" "$E2E_TMP/config/settings.txt"
  grep -q "^$1 = $2\$" "$E2E_TMP/config/settings.txt" || fail "could not set $1"
}

# Replaces the map with a plain 60 x 34 floor (the field is the map, so it
# covers the screen), one player at (900, 500) and a spawner at ($1, 500)
# aimed straight at it; $2, if given, holds more spawner properties.
write_duel_map() {
  local floor
  floor="$(perl -e 'print join(",\n", map { join(",", (1) x 60) } 1 .. 34)')"
  cat >"$E2E_TMP/assets/Maps/topdowntest01.tmx" <<MAP
<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="60" height="34" tilewidth="32" tileheight="32" infinite="0">
 <tileset firstgid="1" name="tiles" tilewidth="32" tileheight="32">
  <image source="arena_tiles.png"/>
 </tileset>
 <layer name="Background" width="60" height="34">
  <data encoding="csv">
$floor
</data>
 </layer>
 <objectgroup name="Objects">
  <object name="Player" type="Player" x="900" y="500">
   <properties>
    <property name="PlayerID" value="0"/>
    <property name="Texture" value="Player/black.png"/>
   </properties>
  </object>
  <object name="Spawner" type="Spawner" x="$1" y="500">
   <properties>
    <property name="FacingX" value="1"/>
    <property name="FacingY" value="0"/>
    <property name="Fullangle" value="1"/>${2:-}
   </properties>
  </object>
 </objectgroup>
</map>
MAP
}

# Waits until the results screen shows, at most $1 seconds (20 if not given,
# stretched by E2E_TIME_SCALE): the panel's top part matches the Gameover
# picture, which it leaves in $E2E_TMP/gameover.png.
wait_results() {
  [ -f "$E2E_TMP/gameover.png" ] || convert "$E2E_TMP/assets/Screens/Gameover.png" "$E2E_TMP/gameover.png"
  local diff=""
  for _ in $(seq 1 $((${1:-20} * 2 * TIME_SCALE))); do
    sleep 0.5
    screenshot "$E2E_TMP/now.png"
    diff="$(differing_pixels "$E2E_TMP/gameover.png" "$E2E_TMP/now.png" 1920x280+0+0)"
    [ "${diff%% *}" -lt 3000 ] && return 0
  done
  fail "the results screen did not come ($diff pixels differ from the picture)"
}

# Starts the game and waits for its window; fails (returns 1) if the game
# ends first. GAME_FILE_LIMIT, when set, is the game's file-size limit in
# blocks of 1024 bytes (ulimit -f).
launch_game() {
  CARD_SEEN=""
  (cd "$E2E_TMP/bin" && ulimit -f "${GAME_FILE_LIMIT:-unlimited}" \
    && exec ./korvath >"$E2E_TMP/stdout.txt" 2>"$E2E_TMP/stderr.txt") &
  GAME_PID=$!
  WINDOW=""
  for _ in $(seq 1 $((300 * TIME_SCALE))); do
    WINDOW="$(xdotool search --name '^Korvath$' 2>/dev/null | head -n 1 || true)"
    [ -n "$WINDOW" ] && return 0
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      wait "$GAME_PID" 2>/dev/null || true
      GAME_PID=""
      return 1
    fi
    sleep 0.1
  done
  return 0
}

# Starts the game from bin/ and waits for its window (at most 30 s). A game
# that ends before showing its window fails the scenario: it is never started
# a second time.
start_game() {
  launch_game || fail "the game exited before opening its window"
  [ -n "$WINDOW" ] || fail "no window titled Korvath within $((30 * TIME_SCALE)) s"
  # The window exists before the assets are loaded; wait for the first drawn
  # frame (more than one colour), which takes seconds in a sanitizer build.
  local colours=0
  for _ in $(seq 1 $((240 * TIME_SCALE))); do
    colours="$(import -window "$WINDOW" png:- 2>/dev/null | convert - -format '%k' info: 2>/dev/null || echo 0)"
    [ "${colours:-0}" -gt 1 ] && break
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited before drawing its first frame"
    sleep 0.25
  done
  [ "${colours:-0}" -gt 1 ] || fail "nothing drawn within $((60 * TIME_SCALE)) s of the window opening"
  # Give the first frames time to settle.
  sleep 1.5
}

# Waits for the game to end (at most $1 seconds, default 20) and leaves its
# exit code in EXIT_CODE. It must run in the scenario's own shell, not in a
# $(...) subshell: only the shell that started the game can collect its status.
EXIT_CODE=""
wait_exit() {
  local limit=$(( ${1:-20} * TIME_SCALE ))
  local deadline=$((SECONDS + limit))
  local state
  while true; do
    # A finished game stays a zombie (state Z) until it is waited for.
    state="$(ps -o stat= -p "$GAME_PID" 2>/dev/null || true)"
    case "$state" in "" | Z*) break ;; esac
    [ "$SECONDS" -lt "$deadline" ] || fail "the game did not exit within $limit s"
    sleep 0.1
  done
  EXIT_CODE=0
  wait "$GAME_PID" || EXIT_CODE=$?
  GAME_PID=""
}

# Runs the game to completion without a window interaction (start-up failures).
run_to_exit() {
  local code=0
  (cd "$E2E_TMP/bin" && timeout $((30 * TIME_SCALE)) ./korvath >"$E2E_TMP/stdout.txt" 2>"$E2E_TMP/stderr.txt") || code=$?
  echo "$code"
}

# Clicks at a position inside the game window.
click() {
  xdotool mousemove --window "$WINDOW" "$1" "$2"
  sleep 0.2
  xdotool mousemove --window "$WINDOW" "$1" "$2" click 1
  sleep 0.5
}

# The window's size as "width height".
window_size() {
  xdotool getwindowgeometry "$WINDOW" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p'
}

# "x y": the window pixel where the scene point ($1, $2) is drawn. The game
# scales its 1920 x 1080 scene uniformly into the window and centres it
# between black bars.
scene_to_window() {
  window_size | awk -v sx="$1" -v sy="$2" '{
    w = $1; h = $2; scale = w / 1920; if (h / 1080 < scale) scale = h / 1080
    cw = int(1920 * scale + 0.5); if (cw > w) cw = w
    ch = int(1080 * scale + 0.5); if (ch > h) ch = h
    printf "%d %d\n", int((w - cw) / 2) + int(sx * cw / 1920), int((h - ch) / 2) + int(sy * ch / 1080)
  }'
}

# Clicks where the scene point ($1, $2) is drawn, whatever the window's size.
click_scene() {
  local at
  at="$(scene_to_window "$1" "$2")"
  # shellcheck disable=SC2086
  click $at
}

hover() {
  xdotool mousemove --window "$WINDOW" "$1" "$2"
  sleep 0.5
}

# Holds a key for $2 seconds. SFML polls the keyboard once a frame, so a key
# must stay down for several frames to be seen.
hold_key() {
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}

# The controls card comes before the first match of each run of the game;
# any key pressed on it goes on to the match.
CARD_SEEN=""
dismiss_card() {
  [ -n "$CARD_SEEN" ] && return 0
  CARD_SEEN=1
  sleep "$TIME_SCALE"
  hold_key Return 0.2
  sleep 0.5
}

# Play on the main menu (863, 450), with the shipped arena alone: the match,
# through the controls card the first time.
click_play() {
  click $((863 + 97)) $((450 + 48))
  dismiss_card
}

# Pixels of the count's colour (its numbers and GO) in the middle of the
# frame $1, where the count stands over the field.
count_pixels() {
  convert "$1" -crop 800x360+560+360 +repage "$E2E_TMP/count-band.png"
  local differ
  differ="$(compare -metric AE -fuzz 10% "$E2E_TMP/count-band.png" \( -size 800x360 "xc:rgb(255,228,150)" \) null: 2>&1)"
  awk -v n="$differ" 'BEGIN { printf "%d", 800 * 360 - n }'
}
count_shows() {
  screenshot "$E2E_TMP/count.png"
  [ "$(count_pixels "$E2E_TMP/count.png")" -gt 2000 ]
}
count_gone() {
  screenshot "$E2E_TMP/count.png"
  [ "$(count_pixels "$E2E_TMP/count.png")" -lt 300 ]
}

# After Play: waits for the count to show and to run out, GO included. Its
# skip key is a dash once the count is over, and a slow machine cannot tell
# when that is, so nothing is pressed.
wait_count_out() {
  wait_until 20 count_shows || fail "the count before the match did not show"
  wait_until 10 count_gone || fail "the count before the match did not end"
}

# After Play: the count and the 2 s shield after GO, during which the ships
# blink.
start_match() {
  wait_count_out
  sleep $((2 * TIME_SCALE))
}

# A new runtime folder at $1 frames a second, the arena without its
# spawners, and the game started into a match past its count and shield.
start_quiet_match() {
  make_runtime
  set_setting fps "$1"
  remove_spawners
  start_game
  click_play
  start_match
}

# From the main menu, Options (863, 600): waits for the options screen (the
# top-left corner of its picture holds the back button, the menu's does not)
# and for its first frames to settle, and leaves it in $E2E_TMP/options.png.
open_options() {
  screenshot "$E2E_TMP/menu.png"
  click $((863 + 97)) $((600 + 48))
  hover 1000 20
  wait_until 10 shot_compares "$E2E_TMP/menu.png" "$E2E_TMP/options.png" 400x300+0+0 -gt 2000 \
    || fail "Options did not open the options screen ($DIFF)"
  sleep 0.5
  screenshot "$E2E_TMP/options.png"
}

# A key tapped: down for 0.15 s, then a moment for the screen to answer.
tap_key() {
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
  sleep 0.35
}

# On the pause screen, whose panel goes where no ship is: the focus starts
# on Resume, and Down goes on to Main menu, then Quit game. The keys go to
# the window under the pointer, so it rests on the top wall, off the panel.
pause_choose() {
  xdotool mousemove --window "$WINDOW" 960 8
  sleep 0.3
  local downs=0
  case "$1" in resume) downs=0 ;; menu) downs=1 ;; quit) downs=2 ;; *) fail "no pause button $1" ;; esac
  for _ in $(seq 1 "$downs"); do tap_key Down; done
  tap_key Return
}

# Ends the game from a running match: Escape pauses it, the pause screen's
# Quit game closes the game, which must exit with code 0.
quit_from_match() {
  hold_key Escape 0.3
  sleep 0.5
  pause_choose quit
  wait_exit 20
  [ "$EXIT_CODE" = 0 ] || fail "quitting from the match: exit code $EXIT_CODE"
}

# Screenshot of the game window into $1 (PNG).
screenshot() {
  import -window "$WINDOW" "$1"
}

# "r g b" of the pixel at ($2, $3) of the image $1.
pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)] %[fx:int(255*p{'"$2"','"$3"'}.g)] %[fx:int(255*p{'"$2"','"$3"'}.b)]' info:
}

# Number of pixels that differ between two images inside the rectangle
# WxH+X+Y given as $3.
differing_pixels() {
  local a b
  a="$(mktemp --suffix=.png)"; b="$(mktemp --suffix=.png)"
  convert "$1" -crop "$3" +repage "$a"
  convert "$2" -crop "$3" +repage "$b"
  compare -metric AE -fuzz 8% "$a" "$b" null: 2>&1 || true
  rm -f "$a" "$b"
}

# Polls the command "$2 ..." every 0.2 s until it succeeds, for at most $1
# whole seconds stretched by TIME_SCALE; returns 1 if it never did. A slow
# game shows a change late, so a check waits for what it checks.
wait_until() {
  local deadline=$((SECONDS + $1 * TIME_SCALE))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# Takes a screenshot into $2 and counts the pixels that differ from $1 inside
# the rectangle $3 into DIFF; succeeds when that count is $4 (-gt or -lt) $5.
DIFF=""
shot_compares() {
  screenshot "$2"
  DIFF="$(differing_pixels "$1" "$2" "$3")"
  # compare writes large counts as 1.2e+06.
  local count
  count="$(awk -v n="${DIFF%% *}" 'BEGIN { printf "%d", n }')"
  [ "$count" "$4" "$5" ]
}

log_file() { echo "$E2E_TMP/logs/Release.log"; }

# The log without the time prefix of each line.
log_lines() { sed -E 's/^\[[0-9]{2}:[0-9]{2}:[0-9]{2}\]//' "$(log_file)"; }

# grep -q would stop reading early and, under pipefail, fail the pipe; so
# the lines go through a file.
expect_log() {
  log_lines >"$E2E_TMP/log.txt"
  grep -qxF -- "$1" "$E2E_TMP/log.txt" || fail "log has no line $1"
}

expect_log_matching() {
  log_lines >"$E2E_TMP/log.txt"
  grep -qE -- "$1" "$E2E_TMP/log.txt" || fail "log has no line matching $1"
}

pass() { echo "PASS: $1"; }
