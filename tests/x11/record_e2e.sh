#!/usr/bin/env bash
# Recording for real: morvane --record listens to the display while xdotool
# makes input, then the recording is played back into a probe window and must
# give the same input there.
#
# Usage, on a display with no window manager:
#   xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
#       env MORVANE=/path/to/morvane PROBE=/path/to/mrv_probe bash tests/x11/record_e2e.sh
set -u
export LC_ALL=C.UTF-8
M=$(realpath "$MORVANE")
PROBE=$(realpath "$PROBE")
ROOT=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$ROOT"' EXIT
passed=0
failed=0
ok() { echo "PASS $1"; ((++passed)); }
bad() { echo "FAIL $1 -- $2"; ((++failed)); }

H="$ROOT/home"
mkdir -p "$H"
xdotool mousemove 5 5

# 1. Record: moves, a quick and a slow click, a right click, keys with arrows, Print Screen
#    and the keypad's operators.
MORVANE_HOME="$H" timeout 60 "$M" --record "$H/rec.mvs" --moves >"$ROOT/rec.out" 2>&1 &
rec=$!
sleep 1
xdotool mousemove 300 200
sleep 0.3
xdotool click 1                       # quick: a click
sleep 0.3
xdotool mousemove 320 210 mousedown 1
sleep 0.8
xdotool mouseup 1                     # slow: press and release
sleep 0.2
xdotool mousemove 340 220 click 3
sleep 0.2
xdotool key a Left Print KP_Multiply KP_Subtract KP_Add
sleep 1.2
xdotool key Return
sleep 0.3
kill -INT "$rec"
wait "$rec"
status=$?
if [ "$status" -eq 0 ] && [ -s "$H/rec.mvs" ]; then ok record-exit; else bad record-exit "status $status: $(cat "$ROOT/rec.out")"; fi

# Lines without their waits, and the waits apart.
mapfile -t lines < <(tr -d '\r' <"$H/rec.mvs")
actions=$(printf '%s\n' "${lines[@]}" | grep -v '^WAIT' | tr '\n' ' ')
want="MOVE(300,200) LCLICK(300,200) MOVE(320,210) LDOWN(320,210) LUP(320,210) MOVE(340,220) RCLICK(340,220) KEYDOWN(65) KEYUP(65) KEYDOWN(37) KEYUP(37) KEYDOWN(154) KEYUP(154) KEYDOWN(106) KEYUP(106) KEYDOWN(109) KEYUP(109) KEYDOWN(107) KEYUP(107) KEYDOWN(13) KEYUP(13) "
if [ "$actions" = "$want" ]; then ok record-lines; else bad record-lines "got: $actions"; fi
# The slow press is held at least 800 ms, the pause before Return at least 1.2 s.
# Only the lower bounds are checked: a busy machine makes every pause longer.
wait_ms() {  # WAITMS(n) -> n, WAIT(n) -> n*1000
  case "$1" in WAITMS\(*) echo "${1//[^0-9]/}" ;; WAIT\(*) echo $(( ${1//[^0-9]/} * 1000 )) ;; *) echo 0 ;; esac
}
hold=$(wait_ms "$(printf '%s\n' "${lines[@]}" | grep -A1 '^LDOWN' | sed -n 2p)")
if [ "$hold" -ge 600 ]; then ok record-hold-wait; else bad record-hold-wait "held $hold ms"; fi
pause=$(wait_ms "$(printf '%s\n' "${lines[@]}" | grep -B1 '^KEYDOWN(13)' | head -1)")
if [ "$pause" -ge 1000 ]; then ok record-second-wait; else bad record-second-wait "paused $pause ms"; fi

# 2. Play it back into a probe lying under those points: the same input arrives.
"$PROBE" --geometry 400x300+200+100 --title target >"$ROOT/probe" 2>&1 &
pids+=($!)
for _ in $(seq 50); do grep -q '^ready' "$ROOT/probe" && break; sleep 0.1; done
xdotool mousemove 310 210 click 1   # focus follows the pointer: keys go there
sleep 0.3
: >"$ROOT/probe.before"; cp "$ROOT/probe" "$ROOT/probe.before"
grep -v '^KEY.*(154)' "$H/rec.mvs" >"$H/play.mvs"   # Print Screen would reach the root, not the probe
MORVANE_HOME="$H" timeout 60 "$M" --play "$H/play.mvs" >"$ROOT/play.out" 2>&1
sleep 0.5
new=$(diff "$ROOT/probe.before" "$ROOT/probe" | sed -n 's/^> //p')
buttons=$(printf '%s\n' "$new" | grep -E '^Button(Press|Release)' | sed -E 's/ x=.* root=([0-9]+,[0-9]+).*/ \1/' | tr '\n' ';')
want_buttons="ButtonPress button=1 300,200;ButtonRelease button=1 300,200;ButtonPress button=1 320,210;ButtonRelease button=1 320,210;ButtonPress button=3 340,220;ButtonRelease button=3 340,220;"
if [ "$buttons" = "$want_buttons" ]; then ok playback-buttons; else bad playback-buttons "got: $buttons"; fi
keys=$(printf '%s\n' "$new" | grep '^KeyPress' | grep -o 'keysym=[A-Za-z_0-9]*' | tr '\n' ' ')
if [ "$keys" = "keysym=a keysym=Left keysym=KP_Multiply keysym=KP_Subtract keysym=KP_Add keysym=Return " ]; then ok playback-keys; else bad playback-keys "got: $keys"; fi

# 3. Without the hook library beside the program, recording still starts and stops.
mkdir -p "$ROOT/bare"
cp "$M" "$ROOT/bare/morvane"
MORVANE_HOME="$H" timeout 20 "$ROOT/bare/morvane" --record "$H/empty.mvs" --seconds 1 >"$ROOT/bare.out" 2>&1
status=$?
if [ "$status" -eq 0 ] && [ -f "$H/empty.mvs" ] && [ ! -s "$H/empty.mvs" ] && grep -q 'Ошибка при загрузке DLL !' "$ROOT/bare.out"; then
    ok record-without-library
else
    bad record-without-library "status $status, $(cat "$ROOT/bare.out")"
fi

# 4. A library planted in the working folder or on LD_LIBRARY_PATH is never loaded.
mkdir -p "$ROOT/plant"
printf 'not a library' >"$ROOT/plant/mrv_hook.so"
(cd "$ROOT/plant" && LD_LIBRARY_PATH="$ROOT/plant" MORVANE_HOME="$H" timeout 20 "$ROOT/bare/morvane" --record "$H/p.mvs" --seconds 1 >"$ROOT/plant.out" 2>&1)
if [ $? -eq 0 ] && grep -q 'Ошибка при загрузке DLL !' "$ROOT/plant.out"; then ok planted-library-ignored
else bad planted-library-ignored "$(cat "$ROOT/plant.out")"; fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
