#!/usr/bin/env bash
# End-to-end checks of the command-line player: the real program is started as
# a user would start it, always with --dry-run, and judged by its exit status,
# its printed desktop calls and the files it leaves in its folder.
#
# Usage: MORVANE=/path/to/morvane bash tests/e2e/player_cli.sh
#
# Each check runs in a folder of its own, which is also MORVANE_HOME for every
# program start in it. Prints one PASS/FAIL line per check and a final
# "N passed, M failed"; exits non-zero when anything failed.

set -u

if [[ -z "${MORVANE:-}" || ! -x "$MORVANE" ]]; then
    echo "MORVANE must name the morvane program" >&2
    exit 2
fi
M=$(realpath "$MORVANE")
ROOT=$(mktemp -d)
chmod 755 "$ROOT"  # another user must reach the folders (see the unreadable file check)
trap 'chmod -R u+rwX "$ROOT" 2>/dev/null; rm -rf "$ROOT"' EXIT

# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"

# want_out LINE...: stdout must be exactly these lines.
want_out() {
    local d
    d=$(diff <(printf '%s\n' "$@") "$H/out") || die "stdout differs (< wanted, > got): $(head -c 600 <<<"$d")"
}

has_line() { grep -qxF -- "$1" "$H/out" || die "no line '$1' in stdout"; }
lacks() { ! grep -qF -- "$1" "$H/out" || die "stdout has '$1' but should not"; }

# An exit by a signal or by the timeout counts as a crash or a hang.
no_crash() {
    [[ $RC == 0 || $RC == 1 ]] || die "exit status $RC (crash, signal or hang); stderr: $(head -c 200 "$H/err")"
}

# ---------------------------------------------------------------- dry-run output

desktop_output() {
    script s.mvs '// comment' '' 'MOVE(100, 200)' 'lclick(10,20)' 'RCLICK(10,20)' 'KEYPRESS(#ENTER)' 'MOVE(,)'
    play 10 --play s.mvs --dry-run
    want_rc 0
    want_out 'SetThreadPriority priority=-2' \
        'GetCursorPos -> 0 0' \
        'SetCursorPos x=100 y=200' \
        'GetCursorPos -> 100 200' \
        'SetCursorPos x=10 y=20' \
        'mouse_event flags=0x0002 dx=0 dy=0 data=0 extra=0' \
        'mouse_event flags=0x0004 dx=0 dy=0 data=0 extra=0' \
        'GetCursorPos -> 10 20' \
        'mouse_event flags=0x0008 dx=0 dy=0 data=0 extra=0' \
        'mouse_event flags=0x0010 dx=0 dy=0 data=0 extra=0' \
        'MapVirtualKeyA code=0x0D type=0 -> 0x1C' \
        'keybd_event vk=0x0D scan=0x1C flags=0x0000 extra=0' \
        'MapVirtualKeyA code=0x0D type=0 -> 0x1C' \
        'keybd_event vk=0x0D scan=0x1C flags=0x0002 extra=0' \
        'GetCursorPos -> 10 20'
    [[ ! -s err ]] || die "stderr not empty: $(head -c 200 err)"
}

window_output() {
    local handle=$1 hwnd=$2
    script s.mvs 'LCLICK(10,20)' 'KEYPRESS(#A)' 'MOVE(1,0)'
    play 10 --play s.mvs --dry-run --window "$handle"
    want_rc 0
    want_out 'SetThreadPriority priority=-2' \
        "PostMessageA hwnd=$hwnd msg=0x0200 wParam=0 lParam=1310730" \
        "PostMessageA hwnd=$hwnd msg=0x0201 wParam=0 lParam=1310730" \
        "PostMessageA hwnd=$hwnd msg=0x0202 wParam=0 lParam=1310730" \
        "PostMessageA hwnd=$hwnd msg=0x0100 wParam=65 lParam=0" \
        "PostMessageA hwnd=$hwnd msg=0x0101 wParam=65 lParam=0" \
        "PostMessageA hwnd=$hwnd msg=0x0200 wParam=0 lParam=1"
}

# passes ARGS EXPECTED: a two-line script must run EXPECTED passes.
passes() {
    local n
    script s.mvs 'MOVE(7,8)' 'MOVE(9,9)'
    # shellcheck disable=SC2086
    play 10 --play s.mvs --dry-run $1
    want_rc 0
    n=$(grep -c '^SetCursorPos x=7 y=8$' out)
    ((n == $2)) || die "$n passes, wanted $2"
    n=$(grep -c '^SetCursorPos' out)
    ((n == 2 * $2)) || die "$n cursor moves, wanted $((2 * $2))"
}

check "desktop mode prints the exact calls" desktop_output
check "window mode 0x10 posts messages to hwnd 16" window_output 0x10 16
check "window mode takes a decimal handle" window_output 123 123
check "--times 3 runs three passes" passes "--times 3" 3
check "no repeat option runs one pass" passes "" 1

# ---------------------------------------------------------------- HALT and errors

halt_ends_run() {
    script s.mvs 'MOVE(1,2)' 'HALT' 'MOVE(3,4)'
    play 10 --play s.mvs --dry-run --repeat
    want_rc 0
    want_out 'SetThreadPriority priority=-2' 'GetCursorPos -> 0 0' 'SetCursorPos x=1 y=2'
}
check "HALT ends a --repeat run with status 0" halt_ends_run

# failing_line ARGS LINENO TEXT LINE...: the script fails at LINENO, stderr names
# it and TEXT, and nothing after it runs (the line after holds MOVE(55,55)).
failing_line() {
    local args=$1 lineno=$2 text=$3 e
    shift 3
    script s.mvs "$@"
    # shellcheck disable=SC2086
    play 10 --play s.mvs --dry-run $args
    want_rc 1
    e=$(cat err)
    [[ $e == "line $lineno: "*"$text"* ]] || die "stderr '$e', wanted 'line $lineno: ...$text...'"
    [[ $(wc -l <err) == 1 ]] || die "stderr has more than one line: $e"
    lacks 'x=55'
}
check "error: MOVE(1.5,2) on line 2" failing_line "" 2 "1.5" 'MOVE(1,2)' 'MOVE(1.5,2)' 'MOVE(55,55)'
check "error: unknown constant KEYPRESS(#XYZ)" failing_line "" 1 "#XYZ" 'KEYPRESS(#XYZ)' 'MOVE(55,55)'
check "error: empty variable name in SETVAR" failing_line "" 2 "" 'MOVE(1,2)' 'SETVAR(,1)' 'MOVE(55,55)'
check "error ends a --repeat run" failing_line "--repeat" 3 "R1" 'MOVE(1,2)' 'MOVE(2,2)' 'WAITMS(R1)' 'MOVE(55,55)'
# $N counts passes (SETVAR with mode 1 keeps a value it finds): pass 3 fails.
check "error in a later pass" failing_line "--times 5" 4 "ABC" \
    'SETVAR($N,0,1)' 'INC($N)' 'IF_VAR($N,3)' 'MOVE(ABC,1)' 'MOVE(55,55)' 'END_IF' 'MOVE(9,9)'

# ---------------------------------------------------------------- bad usage

# usage_error SETUP ARG...: after running SETUP, the options must give status 2,
# a message on stderr and nothing played.
usage_error() {
    local setup=$1
    shift
    script s.mvs 'MOVE(1,2)'
    eval "$setup"
    play 10 "$@"
    want_rc 2
    [[ -s err ]] || die "no message on stderr"
    [[ ! -s out ]] || die "something was played: $(head -c 200 out)"
}
check "usage: unknown option" usage_error : --play s.mvs --dry-run --bogus
check "usage: --every 0s" usage_error : --play s.mvs --dry-run --every 0s
check "usage: --every 5x" usage_error : --play s.mvs --dry-run --every 5x
check "usage: --every 1000s" usage_error : --play s.mvs --dry-run --every 1000s
check "usage: --times 2x" usage_error : --play s.mvs --dry-run --times 2x
check "usage: --times 0" usage_error : --play s.mvs --dry-run --times 0
check "usage: --times -5" usage_error : --play s.mvs --dry-run --times -5
check "usage: --times with --repeat" usage_error : --play s.mvs --dry-run --times 3 --repeat
check "usage: --window zz" usage_error : --play s.mvs --dry-run --window zz
check "usage: --stop-key naming no key" usage_error : --play s.mvs --dry-run --stop-key ctrl+nokey
check "usage: --stop-key ctrl+ alone" usage_error : --play s.mvs --dry-run --stop-key ctrl+
check "usage: --stop-key without a key" usage_error : --play s.mvs --dry-run --stop-key
check "usage: no arguments" usage_error :
check "usage: no --play" usage_error : --dry-run
check "usage: --play without a file name" usage_error : --dry-run --play
check "usage: missing file" usage_error : --play missing.mvs --dry-run
check "usage: a directory" usage_error 'mkdir d.mvs' --play d.mvs --dry-run
check "usage: an empty script" usage_error ': >e.mvs' --play e.mvs --dry-run
check "usage: without --dry-run" usage_error : --play s.mvs
check "usage: --screen without --dry-run" usage_error 'convert -size 4x4 xc:red i.png' --play s.mvs --screen i.png
check "usage: --screen that is no image" usage_error : --play s.mvs --dry-run --screen s.mvs
check "usage: file that fails to read (EIO)" usage_error : --play /proc/self/mem --dry-run
check "usage: --schedule of a missing file" usage_error : --schedule missing.sch --dry-run
check "usage: --schedule without a file name" usage_error : --dry-run --schedule
check "usage: --schedule with --record" usage_error ': >s.sch' --schedule s.sch --record r.mvs

# refused SETUP FILE REASON: a file that is no regular file or too large is
# refused at once, with status 2 and REASON, and nothing is played.
refused() {
    eval "$1"
    play 10 --play "$2" --dry-run
    want_rc 2
    grep -qF -- "$3" err || die "stderr lacks '$3': $(head -c 300 err)"
    [[ ! -s out ]] || die "something was played: $(head -c 200 out)"
}
check "refused: /dev/zero (endless)" refused : /dev/zero "is not a regular file"
check "refused: /dev/urandom (endless)" refused : /dev/urandom "is not a regular file"
check "refused: a FIFO (no writer)" refused 'mkfifo f.mvs' f.mvs "is not a regular file"
check "refused: a directory" refused 'mkdir d.mvs' d.mvs "is a directory"
check "refused: a script over 64 MB" refused 'truncate -s 65M big.mvs' big.mvs "is larger than 64 MB"

unreadable_file() {
    script s.mvs 'MOVE(1,2)'
    chmod 000 s.mvs
    chmod 777 .
    if ((EUID == 0)); then
        # root reads anything: play as an ordinary user instead, from a copy of
        # the program that this user surely may run
        cp "$M" morvane && chmod 755 morvane
        MORVANE_HOME="$H" timeout -k 2 10 setpriv --reuid=65534 --regid=65534 --clear-groups \
            ./morvane --play s.mvs --dry-run >out 2>err
        RC=$?
    else
        play 10 --play s.mvs --dry-run
    fi
    want_rc 2
    grep -q 's.mvs' err || die "stderr does not name the file: $(cat err)"
    [[ ! -s out ]] || die "something was played"
}
check "usage: unreadable file" unreadable_file

# A FIFO given to --screen is refused at once: opening it would wait for a writer.
screen_fifo() {
    script s.mvs 'MOVE(1,2)'
    mkfifo i.bmp
    play 10 --play s.mvs --dry-run --screen i.bmp
    want_rc 2
    grep -qF "cannot read the screen image 'i.bmp': is not a regular file" err || die "stderr: $(head -c 300 err)"
    [[ ! -s out ]] || die "something was played"
}
check "refused: a FIFO as --screen" screen_fifo

# ---------------------------------------------------------------- stop by signal

# stopped_by SIGNAL ARGS WAITFOR LINE...: starts the script, waits until stdout
# holds the line WAITFOR, sends SIGNAL to the program and expects status 0.
stopped_by() {
    local sig=$1 args=$2 waitfor=$3 tpid pid i
    shift 3
    script s.mvs "$@"
    # shellcheck disable=SC2086
    MORVANE_HOME="$H" timeout -k 2 15 "$M" --play s.mvs --dry-run $args >out 2>err &
    tpid=$!
    pid=
    for ((i = 0; i < 100; i++)); do
        [[ -z $pid ]] && pid=$(pgrep -P "$tpid")
        [[ -n $pid ]] && grep -qxF -- "$waitfor" out && break
        sleep 0.05
    done
    [[ -n $pid ]] || die "the program did not start"
    grep -qxF -- "$waitfor" out || die "'$waitfor' never printed"
    kill -"$sig" "$pid"
    wait "$tpid"
    RC=$?
    want_rc 0
}

signal_in_wait() {
    stopped_by INT --repeat 'SetCursorPos x=1 y=2' 'MOVE(1,2)' 'WAIT(60)'
}
signal_busy() {
    stopped_by TERM --repeat 'SetCursorPos x=5 y=5' 'MOVE(5,5)' 'INC($A)' 'GOTO(2)'
}
signal_every() {
    # sounds on: the stop sound shows that the run was stopped, not killed
    printf '[window]\r\nsound=1\r\n' >config.ini
    stopped_by TERM "--every 2h" 'SetCursorPos x=1 y=2' 'MOVE(1,2)'
    [[ $(tail -n 1 out) == "PlaySound $H/sound/stop.wav" ]] || die "no stop sound at the end: $(tail -n 1 out)"
}
signal_times() {
    stopped_by INT "--times 5" 'SetCursorPos x=1 y=2' 'MOVE(1,2)' 'WAIT(60)' 'MOVE(55,55)'
    lacks 'x=55'
}
check "SIGINT during WAIT in --repeat exits 0" signal_in_wait
check "SIGTERM in a busy GOTO loop exits 0" signal_busy
check "SIGTERM in the --every pause exits 0 with the stop sound" signal_every
check "SIGINT during WAIT in --times exits 0" signal_times

# A FIFO named log.txt is not written (nor waited for): the run plays, says
# why the log is left out, and a signal ends it as any other.
fifo_log() {
    mkfifo log.txt
    stopped_by TERM --repeat 'SetCursorPos x=1 y=2' 'MOVE(1,2)' 'LOGWRITE(tick)' 'WAIT(1)'
    grep -qF "cannot write the log '$H/log.txt': is not a regular file" err || die "stderr: $(head -c 300 err)"
    [[ -p log.txt ]] || die "log.txt is no longer the FIFO"
}
check "a FIFO log.txt: the run plays and SIGTERM ends it" fifo_log

# started PID: true once PID runs the program and has SIGINT and SIGTERM blocked,
# the first thing it does (before that the process is still being loaded).
started() {
    local blk
    [[ $(readlink "/proc/$1/exe" 2>/dev/null) == "$M" ]] || return 1
    blk=$(awk '/^SigBlk:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
    [[ -n $blk ]] && (((16#$blk & 0x4002) == 0x4002))
}

# ended PID SECONDS: waits until PID is gone; false (and PID killed) on a hang.
ended() {
    local i
    for ((i = 0; i < $2 * 20; i++)); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.05
    done
    kill -9 "$1" 2>/dev/null
    return 1
}

# Runs of --repeat (which only a signal ends) and --times 1 (which ends by
# itself, so that signals also come during the shutdown), each sent 1 to 4
# signals at a random moment; every other start inherits SIGINT and SIGTERM
# ignored, as a background job of a shell script does. Only the outcome is
# judged: the program ended, with status 0.
signals_at_random() {
    local n i pid rc args
    script s.mvs 'MOVE(1,2)' 'WAITMS(R0:20)'
    for ((n = 0; n < 24; n++)); do
        args=--repeat
        ((n % 4 == 3)) && args="--times 1"
        if ((n % 2)); then
            # shellcheck disable=SC2086
            (trap '' INT TERM && exec env MORVANE_HOME="$H" "$M" --play s.mvs --dry-run $args >out 2>err) &
        else
            # shellcheck disable=SC2086
            MORVANE_HOME="$H" "$M" --play s.mvs --dry-run $args >out 2>err &
        fi
        pid=$!
        for ((i = 0; i < 500; i++)); do
            started "$pid" && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.01
        done
        sleep "$(printf '0.%03d' $((RANDOM % 300)))"
        for ((i = RANDOM % 4; i >= 0; i--)); do
            kill -"$( ((RANDOM % 2)) && echo INT || echo TERM)" "$pid" 2>/dev/null
        done
        ended "$pid" 15 || die "run $n ($args, ignored=$((n % 2))) did not end"
        wait "$pid"
        rc=$?
        ((rc == 0)) || die "run $n ($args, ignored=$((n % 2))): exit status $rc; stderr: $(head -c 200 err)"
    done
}
check "SIGINT and SIGTERM at random moments, inherited ignored or not, end in status 0" signals_at_random

# A signal while the display is still being opened (a server that never
# answers) is kept for later, not taken by its default action: the player
# then says that it has no display.
signal_while_opening_display() {
    local n pid i
    /usr/bin/python3 - "$H" <<'PY' &
import os, socket, sys, time
home = sys.argv[1]
s = socket.socket()
for n in range(60, 200):
    try:
        s.bind(("127.0.0.1", 6000 + n))
        break
    except OSError:
        continue
s.listen(1)
with open(home + "/display.tmp", "w") as f:
    f.write(str(n))
os.rename(home + "/display.tmp", home + "/display")
c, _ = s.accept()
open(home + "/connected", "w").close()
while not os.path.exists(home + "/close"):
    time.sleep(0.02)
c.close()
PY
    for ((i = 0; i < 200; i++)); do
        [[ -f display ]] && break
        sleep 0.05
    done
    [[ -f display ]] || die "the stand-in server did not start"
    script s.mvs 'MOVE(1,2)'
    MORVANE_HOME="$H" DISPLAY="127.0.0.1:$(cat display)" "$M" --play s.mvs --repeat >out 2>err &
    pid=$!
    for ((i = 0; i < 200; i++)); do
        [[ -f connected ]] && break
        sleep 0.05
    done
    [[ -f connected ]] || die "the player never connected"
    kill -INT "$pid"
    kill -TERM "$pid"
    kill -INT "$pid"
    touch close
    ended "$pid" 20 || die "the player hangs"
    wait "$pid"
    RC=$?
    want_rc 2
    grep -qi display err || die "stderr does not speak of the display: $(head -c 200 err)"
}
check "signals while the display is opened do not kill the player" signal_while_opening_display

# ---------------------------------------------------------------- tray texts

traysay_cp1251() {
    # "Привет, мир!" quoted; "привет" unquoted keeps its case while ASCII is
    # upper-cased; "Ёё" are the bytes A8 B8.
    script s.mvs $'TRAYSAY("\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0!")' \
        $'TRAYSAY(\xef\xf0\xe8\xe2\xe5\xf2 ok)' $'TRAYSAY(\xa8\xb8)'
    play 10 --play s.mvs --dry-run
    want_rc 0
    want_out 'SetThreadPriority priority=-2' \
        'Balloon title=Morvane Привет, мир!' \
        'Balloon title=Morvane приветOK' \
        'Balloon title=Morvane Ёё'
}
check "TRAYSAY prints Windows-1251 text as UTF-8" traysay_cp1251

start_stop_balloons() {
    printf '[window]\r\nhints=1\r\n' >config.ini
    script s.mvs 'MOVE(1,2)'
    play 10 --play s.mvs --dry-run
    want_rc 0
    has_line 'Balloon title=Morvane Выполнение сценария запущено'
    has_line 'Balloon title=Morvane Выполнение сценария остановлено'
}
check "hints=1 shows readable start and stop balloons" start_stop_balloons

# ---------------------------------------------------------------- sounds

# sounds VALUE: config.ini with [window] sound=VALUE.
sounds() {
    printf '[window]\r\nsound=%s\r\n' "$1" >config.ini
    script s.mvs 'SOUND(ding.wav)' 'SOUND'
    play 10 --play s.mvs --dry-run
    want_rc 0
    if [[ $1 == 1 ]]; then
        local d
        d=$(diff <(printf 'PlaySound %s\n' "$H/sound/play.wav" "$H/sound/DING.WAV" "$H/sound/beep.wav" \
            "$H/sound/stop.wav") <(grep '^PlaySound' out)) || die "sounds differ: $d"
    else
        has_line 'SetThreadPriority priority=-2'  # the script did run
        lacks PlaySound
    fi
}
check "sound=1 plays start, script and stop sounds" sounds 1
check "sound=0 plays nothing" sounds 0
check "sound=2 plays nothing" sounds 2

# ---------------------------------------------------------------- log.txt

log_file() {
    local today_before today_after line i=0
    script s.mvs 'SETVAR($N,5)' 'LOGWRITE("total: ",$N)' 'LOGWRITE(done)'
    today_before=$(date +%d.%m.%Y)
    play 10 --play s.mvs --dry-run
    want_rc 0
    play 10 --play s.mvs --dry-run
    want_rc 0
    today_after=$(date +%d.%m.%Y)
    [[ -f log.txt ]] || die "no log.txt"
    [[ $(wc -l <log.txt) == 6 ]] || die "log.txt has $(wc -l <log.txt) lines, wanted 6"
    [[ $(grep -c $'\r$' log.txt) == 6 ]] || die "not every line of log.txt ends in CR LF"
    [[ $(tail -c 2 log.txt | xxd -p) == 0d0a ]] || die "log.txt does not end in CR LF"
    local -a want=(
        '^----- Begin session ([0-9]{2}\.[0-9]{2}\.[0-9]{4}), [0-2][0-9]:[0-5][0-9]:[0-5][0-9] -----$'
        '^[0-2][0-9]:[0-5][0-9]:[0-5][0-9] total: 5$'
        '^[0-2][0-9]:[0-5][0-9]:[0-5][0-9] DONE$'
    )
    while IFS= read -r line; do
        line=${line%$'\r'}
        [[ $line =~ ${want[i % 3]} ]] || die "log line $((i + 1)) is '$line'"
        if ((i % 3 == 0)) && [[ ${BASH_REMATCH[1]} != "$today_before" && ${BASH_REMATCH[1]} != "$today_after" ]]; then
            die "session date ${BASH_REMATCH[1]} is not today ($today_before)"
        fi
        ((++i))
    done <log.txt
}
check "log.txt: a header per start, LOGWRITE lines in CR LF" log_file

# ---------------------------------------------------------------- screen

make_screen() {
    # green 64x48 with red pixels at (40,7) and (3,8)
    convert -size 64x48 xc:'#00FF00' -fill '#FF0000' -draw 'point 40,7' -draw 'point 3,8' screen.png ||
        die "convert failed"
    convert screen.png -type TrueColor BMP3:screen.bmp || die "convert failed"
}

pixel_tests() {
    make_screen
    script s.mvs \
        'IF_PIXEL(10,10,#FFFFFF)' 'TRAYSAY(empty snapshot reads white)' 'END_IF' \
        'GETSCREEN' \
        'IF_PIXEL(5,5,#00FF00)' 'TRAYSAY(green)' 'END_IF' \
        'IF_PIXEL(5,5,00ff00)' 'TRAYSAY(unquoted lower case)' 'END_IF' \
        'IF_PIXEL(5,5,"00ff00")' 'TRAYSAY(never: quoted lower case)' 'END_IF' \
        'IF_NOT_PIXEL(40,7,#FF0000)' 'TRAYSAY(never: red)' 'END_IF' \
        'IF_PIXEL(64,0,#FFFFFF)' 'TRAYSAY(outside reads white)' 'END_IF' \
        'IF_PIXEL_IN(0,0,63,47,#FF0000)' 'MOVE($_RETURN1,$_RETURN2)' 'END_IF' \
        'IF_PIXEL_IN(0,8,63,47,FF0000)' 'MOVE($_RETURN1,$_RETURN2)' 'END_IF' \
        'IF_PIXEL_IN(0,0,63,47,#0000FF)' 'TRAYSAY(never: blue)' 'END_IF' \
        'IF_PIXEL_IN(63,0,0,47,#00FF00)' 'TRAYSAY(never: x2 < x1)' 'END_IF' \
        'TRAYSAY(end)'
    play 10 --play s.mvs --dry-run --screen "screen.$1"
    want_rc 0
    want_out 'SetThreadPriority priority=-2' \
        'Balloon title=Morvane EMPTYSNAPSHOTREADSWHITE' \
        'CaptureScreen -> 64x48' \
        'Balloon title=Morvane GREEN' \
        'Balloon title=Morvane UNQUOTEDLOWERCASE' \
        'Balloon title=Morvane OUTSIDEREADSWHITE' \
        'GetCursorPos -> 0 0' \
        'SetCursorPos x=40 y=7' \
        'GetCursorPos -> 40 7' \
        'SetCursorPos x=3 y=8' \
        'Balloon title=Morvane END'
}
check "pixel tests decide on a PNG screen" pixel_tests png
check "pixel tests decide on a BMP screen" pixel_tests bmp

screenshot() {
    make_screen
    script s.mvs 'SCREENSHOT' 'SCREENSHOT'
    play 10 --play s.mvs --dry-run --screen screen.png
    want_rc 0
    [[ -f screens/shot1.bmp && -f screens/shot2.bmp ]] || die "screens holds: $(ls screens 2>&1)"
    local size colours
    size=$(identify -format '%w x %h' screens/shot1.bmp 2>&1) || die "identify fails: $size"
    [[ $size == '64 x 48' ]] || die "shot1.bmp is $size"
    colours=$(convert screens/shot1.bmp -format '%[hex:p{5,5}] %[hex:p{40,7}] %[hex:p{3,8}] %[hex:p{63,47}]' info:)
    [[ $colours == '00FF00 FF0000 FF0000 00FF00' ]] || die "shot1.bmp pixels: $colours"
    cmp -s screens/shot1.bmp screens/shot2.bmp || die "shot2.bmp differs from shot1.bmp"
}
check "SCREENSHOT writes screens/shot1.bmp and shot2.bmp" screenshot

# ---------------------------------------------------------------- bad input

# survives SECONDS MAKE...: the file made by MAKE (written to in.mvs) is played
# without a crash or a hang.
survives() {
    local t=$1
    shift
    "$@" >in.mvs
    play "$t" --play in.mvs --dry-run
    no_crash
}
random_bytes() {
    # fixed bytes, so that a failure can be repeated
    head -c 100000 < <(openssl enc -aes-128-ctr -nosalt -K 00112233445566778899aabbccddeeff \
        -iv 0 -in /dev/zero 2>/dev/null)
}
nul_bytes() { printf 'MOVE(1,2)\0\0\r\nMOVE(\0003,4)\r\n\0\0\0TRAYSAY(a\0b)\r\n\0'; }
long_line() {
    printf 'LOGWRITE('
    head -c 1000000 /dev/zero | tr '\0' 'a'
    printf ')\r\nTRAYSAY("'
    head -c 1000000 /dev/zero | tr '\0' ' '
    printf '")\r\n'
}
many_lines() { yes 'SETVAR($A,1)' | head -n 100000; }
unclosed_quote() { printf 'TRAYSAY("unclosed)\r\nMOVE(1,2)\r\nLOGWRITE("abc, def\r\nIF_VAR("$X,1)\r\nEND_IF\r\n'; }

check "bad input: 100 000 random bytes" survives 10 random_bytes
check "bad input: NUL bytes" survives 10 nul_bytes
check "bad input: 1 MB lines" survives 10 long_line
check "bad input: 100 000 lines of SETVAR" survives 40 many_lines
check "bad input: unclosed quotes" survives 10 unclosed_quote

# ---------------------------------------------------------------- messages

# Text quoted in a message is cut after 80 bytes, and NUL and control bytes
# are written as \xNN, so the message is one line that shows what was there.
quoted_in_errors() {
    printf 'MOVE(1,2)\r\nMOVE(a\000b\033,1)\r\nMOVE(55,55)\r\n' >nul.mvs
    play 10 --play nul.mvs --dry-run
    want_rc 1
    [[ $(cat err) == "line 2: 'A\\x00B\\x1B' is not a valid integer" ]] || die "stderr: $(cat -v err)"
    { printf 'MOVE('; head -c 10000000 /dev/zero | tr '\0' '7'; printf 'x,1)\r\n'; } >long.mvs
    play 20 --play long.mvs --dry-run
    want_rc 1
    (($(wc -c <err) < 200)) || die "stderr holds $(wc -c <err) bytes"
    [[ $(cat err) == "line 1: '$(printf '7%.0s' {1..80})'... is not a valid integer" ]] || die "stderr: $(head -c 300 err)"
    play 10 --play nul.mvs --dry-run "--$(printf '\001')$(head -c 100000 /dev/zero | tr '\0' 'x')"
    want_rc 2
    (($(head -n 1 err | wc -c) < 200)) || die "the first line of stderr holds $(head -n 1 err | wc -c) bytes"
    [[ $(head -n 1 err) == "morvane: unknown option '--\\x01$(printf 'x%.0s' {1..77})'..." ]] || die "stderr: $(head -n 1 err | head -c 300)"
}
check "messages quote at most 80 bytes, NUL and control bytes escaped" quoted_in_errors

# SCREENSHOT where screens is a file: the message gives the reason.
screenshot_blocked() {
    echo 'a file' >screens
    script s.mvs 'SCREENSHOT'
    play 10 --play s.mvs --dry-run
    want_rc 1
    [[ $(cat err) == "line 1: cannot create $H/screens: File exists" ]] || die "stderr: $(cat err)"
}
check "SCREENSHOT with a file named screens says why it failed" screenshot_blocked

nested_ifs() {
    {
        printf 'SETVAR($X,0)\r\n'
        for ((i = 0; i < 1000; i++)); do printf 'IF_VAR($X,1)\r\n'; done
        printf 'TRAYSAY(inner)\r\n'
        for ((i = 0; i < 1000; i++)); do printf 'END_IF\r\n'; done
        printf 'TRAYSAY(after)\r\n'
    } >s.mvs
    play 10 --play s.mvs --dry-run
    want_rc 0
    want_out 'SetThreadPriority priority=-2' 'Balloon title=Morvane AFTER'
}
check "bad input: 1 000 nested IF_VAR blocks are jumped over" nested_ifs

# ---------------------------------------------------------------- --schedule

# A START two seconds ahead plays the script once; the program keeps the
# schedule after the run and ends on SIGINT with status 0.
schedule_runs() {
    local at tpid pid= i
    at=$(date -d '+2 sec' +%-H:%M:%S)
    script s.mvs 'TRAYSAY(hello)'
    script s.sch "$at START" "$at stop"
    MORVANE_HOME="$H" timeout -k 2 120 "$M" --schedule s.sch --play s.mvs --dry-run >out 2>err &
    tpid=$!
    for ((i = 0; i < 600; i++)); do
        [[ -z $pid ]] && pid=$(pgrep -P "$tpid")
        [[ -n $pid ]] && grep -qxF 'Balloon title=Morvane HELLO' out && break
        sleep 0.1
    done
    [[ -n $pid ]] || die "the program did not start"
    kill -0 "$pid" 2>/dev/null || die "ended after the run: $(head -c 300 err)"
    kill -INT "$pid"
    wait "$tpid"
    RC=$?
    want_rc 0
    has_line 'Balloon title=Morvane HELLO'
    has_line "Event $at START"
    has_line "Event $at stop"
}
check "--schedule: START plays, the program stays until SIGINT" schedule_runs

echo "$passed passed, $failed failed"
((failed == 0))
