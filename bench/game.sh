# The real game, measured from outside; sourced by scripts/bench. Each run
# lays out a throw-away runtime folder (the binary, the built assets with the
# arena as the only map, the shipped settings with fps = 0 and four players),
# starts the game on the bench's own virtual display with the swap counter
# preloaded (bench/swaps/SwapCounter.cpp: one glXSwapBuffers call is one
# shown frame) and ends it with SIGTERM, which the game takes like closing
# its window.
# Needs: SWAP_COUNTER, GAME_ASSETS, SOURCE_DIR, DISPLAY.

GAME_RUN=""
GAME_PID=""

game_stop() {
  if [ -n "$GAME_PID" ]; then
    kill -TERM "$GAME_PID" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$GAME_PID" 2>/dev/null || true
    wait "$GAME_PID" 2>/dev/null || true
    GAME_PID=""
  fi
  if [ -n "$GAME_RUN" ]; then rm -rf "$GAME_RUN"; GAME_RUN=""; fi
}

# Starts binary $1; leaves the start time (CLOCK_REALTIME, ns) in GAME_EXEC_NS.
game_start() {
  GAME_RUN="$(mktemp -d /tmp/korvath-bench.XXXXXX)"
  mkdir -p "$GAME_RUN/bin" "$GAME_RUN/config" "$GAME_RUN/logs"
  cp "$1" "$GAME_RUN/bin/korvath"
  # Only the shipped arena in Maps/: with one map Play goes straight to the
  # match, in builds with the map choice and in those from before it.
  mkdir -p "$GAME_RUN/assets/Maps"
  local entry
  for entry in "$GAME_ASSETS"/*; do
    [ "$(basename "$entry")" = Maps ] || ln -s "$entry" "$GAME_RUN/assets/"
  done
  ln -s "$GAME_ASSETS/Maps/topdowntest01.tmx" "$GAME_ASSETS/Maps/arena_tiles.png" "$GAME_RUN/assets/Maps/"
  sed -e 's/^fps = .*/fps = 0/' -e 's/^players = .*/players = 4/' \
    "$SOURCE_DIR/data/config/settings.txt" >"$GAME_RUN/config/settings.txt"
  GAME_EXEC_NS="$(date +%s%N)"
  (cd "$GAME_RUN/bin" && ALSOFT_DRIVERS=null KORVATH_SWAP_LOG="$GAME_RUN/swaps.txt" LD_PRELOAD="$SWAP_COUNTER" \
    exec ./korvath >"$GAME_RUN/stdout.txt" 2>"$GAME_RUN/stderr.txt") &
  GAME_PID=$!
}

# Waits for the first shown frame (at most 20 s); prints its time (ns) or fails.
game_first_frame() {
  local line
  for _ in $(seq 1 2000); do
    line="$(grep -m1 '^first ' "$GAME_RUN/swaps.txt" 2>/dev/null || true)"
    [ -n "$line" ] && { echo "${line#first }"; return 0; }
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.01
  done
  echo "bench: the game drew no frame; its log:" >&2
  tail -n 5 "$GAME_RUN/logs/"*.log "$GAME_RUN/stderr.txt" >&2 2>/dev/null || true
  return 1
}

# Starts binary $1 and waits for its first frame; leaves that frame's time in
# GAME_FIRST_NS. Not to be called in $(...): the game must be this shell's child.
# A start that shows no frame fails, with the game's last words: it is the
# game's failure, and it is not tried again.
game_open() {
  game_start "$1"
  if GAME_FIRST_NS="$(game_first_frame)"; then return 0; fi
  game_stop
  return 1
}

# Milliseconds from exec to the first shown frame of binary $1.
game_startup_ms() {
  game_open "$1" || return 1
  game_stop
  echo $(( (GAME_FIRST_NS - GAME_EXEC_NS) / 1000000 ))
}

# The counter's "frames cpu wall" line, asked for now.
game_sample() {
  local before
  before="$(grep -c '^frames ' "$GAME_RUN/swaps.txt" 2>/dev/null || true)"
  kill -USR1 "$GAME_PID"
  for _ in $(seq 1 500); do
    [ "$(grep -c '^frames ' "$GAME_RUN/swaps.txt")" -gt "${before:-0}" ] && break
    sleep 0.01
  done
  grep '^frames ' "$GAME_RUN/swaps.txt" | tail -n 1
}

# A match of binary $1 for $2 seconds: prints "fps cpu_ms_per_frame peak_kB".
# Play is clicked on the menu; the match is sampled from 4.5 s after the click.
game_match() {
  game_open "$1" || return 1
  local window=""
  for _ in $(seq 1 100); do
    window="$(xdotool search --name '^Korvath$' 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
    sleep 0.05
  done
  sleep 0.5
  xdotool mousemove --window "$window" 960 498
  sleep 0.2
  xdotool mousemove --window "$window" 960 498 click 1
  # Builds since the controls card show it before the first match: a key no
  # player uses goes on (older builds ignore it in the match); the sample
  # starts after the 3-2-1 count, when the barrage is under way.
  sleep 0.5
  xdotool keydown --window "$window" space
  sleep 0.15
  xdotool keyup --window "$window" space
  sleep 4
  local a b
  a="$(game_sample)"
  sleep "$2"
  b="$(game_sample)"
  local peak
  peak="$(awk '/^VmHWM:/ { print $2 }' "/proc/$GAME_PID/status")"
  game_stop
  awk -v a="$a" -v b="$b" -v peak="$peak" 'BEGIN {
    split(a, x, " "); split(b, y, " ")
    frames = y[2] - x[2]; cpu = y[4] - x[4]; wall = y[6] - x[6]
    if (frames <= 0) { print "0 0 " peak; exit }
    printf "%.1f %.3f %s\n", frames / (wall / 1e9), cpu / frames / 1e6, peak
  }'
}
