#!/usr/bin/env bash
# Start the game, check the window and the log, quit through the menu.
source "$(dirname "$0")/lib.sh"
make_runtime
# An entry written loosely, to see it normalised on the way out.
sed -i 's/^fps = 60$/fps=60/' "$E2E_TMP/config/settings.txt"
comments_before="$(grep -c '^#' "$E2E_TMP/config/settings.txt")"

start_game
[ "$(xdotool getwindowname "$WINDOW")" = "Korvath" ] || fail "window title"
screenshot "$E2E_TMP/menu.png"
# The menu picture is drawn: the window is not a black screen.
colours="$(convert "$E2E_TMP/menu.png" -format '%k' info:)"
[ "$colours" -gt 50 ] || fail "menu screen has only $colours colours"

# The player edits the file while the game runs: the quit keeps the edit.
sed -i 's/^volume = .*/volume = 33/' "$E2E_TMP/config/settings.txt"
click $((863 + 97)) $((900 + 48))
wait_exit 20; code="$EXIT_CODE"
[ "$code" = 0 ] || fail "exit code $code"

[ "$(log_lines | head -n 1)" = "[INFO][Debug]Loaded log file" ] || fail "first log line: $(log_lines | head -n 1)"
for class in GameObjectManager InputManager RenderManager UpdateManager AssetManager GameStateManager; do
  expect_log "[INFO][$class]Constructed"
done
expect_log "[INFO][SettingsManager]Loaded settings file"
[ "$(log_lines | tail -n 1)" = "[INFO][Game]Shutdown" ] || fail "last log line: $(log_lines | tail -n 1)"

settings="$E2E_TMP/config/settings.txt"
grep -qx 'fps = 60' "$settings" || fail "fps not normalised"
[ "$(grep -c '^#' "$settings")" = "$comments_before" ] || fail "comments lost"
grep -qx 'player1.up = W' "$settings" || fail "binding line lost"
grep -qx 'volume = 33' "$settings" || fail "the edit made while the game ran was reverted"
pass "start and quit"
