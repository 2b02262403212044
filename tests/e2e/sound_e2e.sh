#!/usr/bin/env bash
# End-to-end checks of the command line's sounds: the real program plays scripts
# on an X display (no --dry-run) into a PulseAudio server of the test's own whose
# only output is a null sink, and a recorder on the sink's monitor hears what
# was played. The start and stop sounds of each check are silent files unless
# the check is about them, so that what is heard comes from the sound checked.
#
# Usage, on an X display:
#   xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" env MORVANE=/path/to/morvane bash tests/e2e/sound_e2e.sh
#
# The server's socket and cookie live in a temporary folder (XDG_RUNTIME_DIR and
# HOME point there), so a user's own server is never touched. Prints one
# PASS/FAIL line per check and a final "N passed, M failed"; exits non-zero
# when anything failed.

set -u

if [[ -z "${MORVANE:-}" || ! -x "$MORVANE" ]]; then
    echo "MORVANE must name the morvane program" >&2
    exit 2
fi
if [[ -z "${DISPLAY:-}" ]]; then
    echo "no X display (run under xvfb-run)" >&2
    exit 2
fi
for tool in pulseaudio pactl parec /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps installs it)" >&2; exit 2; }
done
M=$(realpath "$MORVANE")
SOUNDS=$(dirname "$M")/sound  # the program's own sounds, copied beside it by the build
ROOT=$(mktemp -d)
PA=$ROOT/pulse
mkdir -p "$PA/run" "$PA/home"
chmod 700 "$PA/run"
export XDG_RUNTIME_DIR=$PA/run HOME=$PA/home
# Neither the program nor the tools may start a server by themselves.
printf 'autospawn = no\n' >"$PA/client.conf"
export PULSE_CLIENTCONFIG=$PA/client.conf
unset PULSE_SERVER

SERVER=""
stop_pid() {
    local pid=$1 i
    [[ -n $pid ]] || return 0
    kill "$pid" 2>/dev/null
    for ((i = 0; i < 100; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}
trap 'stop_pid "$SERVER"; rm -rf "$ROOT"' EXIT

# A check runs in a subshell: the processes it starts in the background are
# listed in $H/pids (see spawn) and ended after it, whatever happened.
after_check() {
    local pid
    [[ -f $H/pids ]] || return 0
    while read -r pid; do stop_pid "$pid"; done <"$H/pids"
}
# spawn VAR COMMAND...: starts COMMAND in the background, its pid in VAR and in $H/pids.
spawn() {
    local var=$1
    shift
    "$@" &
    printf -v "$var" '%s' "$!"
    echo "$!" >>"$H/pids"
}

# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"

# wait_until SECONDS COMMAND...: polls COMMAND until it succeeds; fails after SECONDS.
wait_until() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < end)) || return 1
        sleep 0.1
    done
}

# The server: a null sink and the local socket, nothing else (no desktop bus, no X).
start_server() {
    env -u DISPLAY DBUS_SESSION_BUS_ADDRESS=disabled: pulseaudio --daemonize=no --exit-idle-time=-1 -n \
        --use-pid-file=no --load="module-null-sink sink_name=mrv_null" --load=module-native-protocol-unix \
        --log-target=file:"$PA/server.log" &
    SERVER=$!
    wait_until 60 pactl info >/dev/null 2>&1 || { echo "the PulseAudio server did not start: $(head -c 300 "$PA/server.log")"; exit 2; }
}

# wave FILE AMPLITUDE SECONDS: a 440 Hz square wave, 22050 Hz mono 16-bit (0: silence).
wave() {
    /usr/bin/python3 - "$@" <<'EOF'
import struct, sys, wave
path, amp, secs = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
rate = 22050
frames = b"".join(struct.pack("<h", amp if (i * 880 // rate) % 2 == 0 else -amp) for i in range(int(rate * secs)))
with wave.open(path, "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(rate); w.writeframes(frames)
EOF
}

# peak FILE OFFSET: the largest sample size in a raw s16le recording from byte OFFSET on.
peak() {
    /usr/bin/python3 - "$@" <<'EOF'
import array, sys
with open(sys.argv[1], "rb") as f:
    f.seek(int(sys.argv[2]) // 2 * 2)
    data = f.read()
a = array.array("h")
a.frombytes(data[: len(data) // 2 * 2])
print(max(max(a), -min(a)) if a else 0)
EOF
}

# The folder of a check: config.ini with sounds on or off, the program's sounds
# with silent start, stop and record sounds, and the script's lines.
prepare() {
    local sound=$1
    shift
    mkdir -p sound
    cp "$SOUNDS"/*.wav sound/
    for s in play stop record; do wave "sound/$s.wav" 0 0.2; done
    printf '[window]\r\nsound=%s\r\n' "$sound" >config.ini
    script s.mvs "$@"
}

# Starts recording the sink's monitor into $H/rec.raw; returns once samples arrive.
record_start() {
    # A short latency: with parec's default of 2 s the null sink sleeps that long before it plays a new stream.
    spawn RECORDER parec -d mrv_null.monitor --raw --format=s16le --rate=22050 --channels=1 --latency-msec=20 \
        >"$H/rec.raw" 2>"$H/parec.err"
    wait_until 60 test -s "$H/rec.raw" || die "parec records nothing: $(head -c 200 "$H/parec.err")"
}
heard() { (($(peak "$H/rec.raw" 0) > 8000)); }
wait_heard() { wait_until 60 heard || die "nothing was heard (peak $(peak "$H/rec.raw" 0); streams: $(pactl list short sink-inputs | head -c 200))"; }

# quiet: the run said nothing at all (the player prints only a dry run's calls and errors).
quiet() {
    [[ ! -s $H/out ]] || die "stdout not empty: $(head -c 200 "$H/out")"
    [[ ! -s $H/err ]] || die "stderr not empty: $(head -c 200 "$H/err")"
}

# ---------------------------------------------------------------- no server

# Without a sound server every sound is dropped without a word, and the run ends as usual.
no_server() {
    prepare 1 'SOUND("tone.wav")' 'SOUND' 'MOVE(5,5)' 'SOUND("missing.wav")'
    wave sound/tone.wav 16000 0.3
    play 60 --play s.mvs
    want_rc 0
    quiet
}
check "no sound server: the play ends with status 0 and prints nothing" no_server

start_server

# ---------------------------------------------------------------- SOUND lines

# sound_line LINE FILE: LINE plays FILE (a loud tone) while the script waits; a
# stop by SIGINT ends the run.
sound_line() {
    local line=$1 file=$2 pid
    prepare 1 "$line" 'WAIT(600)' 'MOVE(5,5)'  # a WAIT on the last line would end with the pass
    wave "sound/$file" 16000 0.5
    record_start
    MORVANE_HOME="$H" spawn pid "$M" --play s.mvs >"$H/out" 2>"$H/err"
    wait_heard
    kill -INT "$pid"
    wait_until 60 bash -c "! kill -0 $pid 2>/dev/null" || die "the player did not stop on SIGINT"
    wait "$pid"
    RC=$?
    want_rc 0
    quiet
}
check "SOUND(name) plays sound/name through the sound server" sound_line 'SOUND("tone.wav")' tone.wav
check "SOUND with no parentheses plays sound/beep.wav" sound_line 'SOUND' beep.wav
check "SOUND of a missing file plays the default sound, sound/beep.wav" sound_line 'SOUND("nothing.wav")' beep.wav

# ---------------------------------------------------------------- start and stop

# The stop sound is the last thing the run does; it still plays out before the exit.
stop_sound() {
    prepare 1 'MOVE(5,5)'
    wave sound/stop.wav 16000 0.3
    record_start
    play 60 --play s.mvs
    want_rc 0
    quiet
    wait_heard
}
check "with sounds on, the stop sound at the end of the run plays out before the exit" stop_sound

# mark: changes the sink's volume until the server reports a change in
# $H/events (the subscriber may still be connecting at the first one). The
# server reports events in order, so every event of what ran before the mark is
# in the file once the mark is.
VOLUME=90
mark() {
    local seen
    seen=$(grep -c "'change' on sink #" "$H/events")
    wait_until 60 bump "$seen" || die "the server reports no change of the sink"
}
bump() {
    VOLUME=$((VOLUME == 90 ? 91 : 90))  # a new value each time, or there is no event
    pactl set-sink-volume mrv_null "$VOLUME%"
    (($(grep -c "'change' on sink #" "$H/events") > $1))
}

# The same run with sounds off plays no stream on the server.
sounds_off() {
    local sub
    prepare 0 'SOUND("tone.wav")' 'MOVE(5,5)'
    wave sound/tone.wav 16000 0.3
    wave sound/stop.wav 16000 0.3
    spawn sub stdbuf -oL pactl subscribe >"$H/events" 2>/dev/null
    mark
    play 60 --play s.mvs
    want_rc 0
    quiet
    mark
    ! grep -q "'new' on sink-input" "$H/events" || die "a stream was played: $(head -c 300 "$H/events")"
}
check "with sounds off, nothing is played" sounds_off

echo "$passed passed, $failed failed"
((failed == 0))
