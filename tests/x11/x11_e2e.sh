#!/usr/bin/env bash
# End-to-end checks of the player on a real X display: the real program plays
# scripts without --dry-run, and mrv_probe windows report every event that
# reaches them. Desktop mode must produce real input (send=0) through the
# server; window mode must send synthetic events (send=1) to one window and
# leave the real pointer alone; the pixel commands read the real screen.
#
# Usage, on a display of 1280x1024 at 24 bits with no window manager:
#   xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
#       env MORVANE=/path/to/morvane PROBE=/path/to/mrv_probe bash tests/x11/x11_e2e.sh
#
# Each check runs in a folder of its own, which is also MORVANE_HOME for every
# program start in it; the probes it starts are ended after it. Prints one
# PASS/FAIL line per check and a final "N passed, M failed"; exits non-zero
# when anything failed.

set -u
export LC_ALL=C.UTF-8  # key text is UTF-8; ${#text} counts characters

for v in MORVANE PROBE; do
    if [[ -z "${!v:-}" || ! -x "${!v}" ]]; then
        echo "$v must name the program" >&2
        exit 2
    fi
done
if [[ -z "${DISPLAY:-}" ]] || ! xdpyinfo >/dev/null 2>&1; then
    echo "no X display (run under xvfb-run)" >&2
    exit 2
fi
for tool in xdotool xsetroot xdpyinfo identify convert; do
    command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 2; }
done
M=$(realpath "$MORVANE")
PROBE=$(realpath "$PROBE")
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT

WHY_WIDTH=600
# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"

# Each check starts with the pointer parked at (1000,900) and the root grey,
# and ends with its probes gone.
before_check() {
    xsetroot -solid '#808080'
    xdotool mousemove 1000 900
}
after_check() { end_probes; }

# end_probes: ends the probes a check started (their pids are in $H/pids).
end_probes() {
    local pid i
    [[ -f $H/pids ]] || return 0
    while read -r pid; do kill "$pid" 2>/dev/null; done <"$H/pids"
    for ((i = 0; i < 50; i++)); do
        local alive=0
        while read -r pid; do kill -0 "$pid" 2>/dev/null && alive=1; done <"$H/pids"
        ((alive)) || break
        sleep 0.1
    done
}

has_line() { grep -qxF -- "$1" "$H/out" || die "no line '$1' in stdout: $(head -c 300 "$H/out")"; }
lacks() { ! grep -qF -- "$1" "$H/out" || die "stdout has '$1' but should not"; }

# probe NAME ARG...: starts a probe window (see probe.cpp for ARG) printing to
# $H/NAME.out and waits until it is mapped; sets WIN, CHILD and OUT.
probe() {
    local name=$1 i line
    shift
    OUT="$H/$name.out"
    timeout -k 2 200 "$PROBE" "$@" >"$OUT" 2>"$H/$name.err" &
    echo $! >>"$H/pids"
    for ((i = 0; i < 100; i++)); do
        line=$(head -n 1 "$OUT")
        if [[ $line == ready* ]]; then
            WIN=$(field window "$line")
            CHILD=$(field child "$line")
            return 0
        fi
        sleep 0.05
    done
    die "probe $name did not come up: $(head -c 200 "$H/$name.err")"
}

# field NAME LINE: the value of NAME=value in an event line.
field() {
    local w
    for w in $2; do
        [[ $w == "$1="* ]] && { printf '%s\n' "${w#*=}"; return; }
    done
}

# mark: the number of lines the probe has printed so far, for since.
mark() { wc -l <"$OUT"; }

# settle: waits until the probe has printed nothing new for 0.3 s (at most 5 s),
# so that every event already in the server has reached its output.
settle() {
    local n last=-1 quiet=0 i
    for ((i = 0; i < 50 && quiet < 3; i++)); do
        n=$(wc -l <"$OUT")
        if ((n == last)); then ((++quiet)); else quiet=0; fi
        last=$n
        sleep 0.1
    done
}

# since FROM TYPES FIELDS: the probe's lines after line FROM whose event type
# matches the regular expression TYPES, cut down to the type and FIELDS (a
# quoted text keeps its spaces).
since() {
    awk -v from="$1" -v types="$2" -v fields="$3" '
        function value(name,    at, rest, i, c) {
            at = index($0, " " name "=")
            if (!at) return ""
            rest = substr($0, at + 1)
            i = length(name) + 2
            if (substr(rest, i, 1) != "\"") {
                match(rest, /^[^ ]*/)
                return substr(rest, 1, RLENGTH)
            }
            for (i++; i <= length(rest); i++) {
                c = substr(rest, i, 1)
                if (c == "\\") i++
                else if (c == "\"") break
            }
            return substr(rest, 1, i)
        }
        NR > from && $1 ~ types {
            n = split(fields, want, " ")
            line = $1
            for (k = 1; k <= n; k++) {
                v = value(want[k])
                if (v != "") line = line " " v
            }
            print line
        }' "$OUT"
}

# want_events GOT LINE...: GOT (lines) must be exactly these lines.
want_events() {
    local got=$1 d
    shift
    d=$(diff <(printf '%s\n' "$@") <(printf '%s\n' "$got")) ||
        die "events differ (< wanted, > got): $(head -c 700 <<<"$d")"
}

# pointer_at: the real pointer as X,Y.
pointer_at() {
    xdotool getmouselocation --shell | awk -F= '$1 == "X" { x = $2 } $1 == "Y" { y = $2 } END { print x "," y }'
}

# typed FROM: the text of the key presses after line FROM, joined.
typed() {
    local t
    t=$(since "$1" '^KeyPress$' text | sed -e 's/^KeyPress text="//' -e 's/"$//' | tr -d '\n')
    printf '%s' "$t"
}

# ---------------------------------------------------------------- desktop mode

desktop_buttons() {
    probe p --geometry 300x200+100+50
    local m
    m=$(mark)
    script s.mvs 'LCLICK(110,70)' 'RCLICK(150,120)' 'DBLCLICK(200,150)' 'LDOWN(120,80)' 'LUP(130,90)' \
        'MOVE(321,123)'
    play 20 --play s.mvs
    want_rc 0
    settle
    want_events "$(since "$m" '^Button' 'button x y send window')" \
        "ButtonPress button=1 x=10 y=20 send=0 window=$WIN" \
        "ButtonRelease button=1 x=10 y=20 send=0 window=$WIN" \
        "ButtonPress button=3 x=50 y=70 send=0 window=$WIN" \
        "ButtonRelease button=3 x=50 y=70 send=0 window=$WIN" \
        "ButtonPress button=1 x=100 y=100 send=0 window=$WIN" \
        "ButtonRelease button=1 x=100 y=100 send=0 window=$WIN" \
        "ButtonPress button=1 x=100 y=100 send=0 window=$WIN" \
        "ButtonRelease button=1 x=100 y=100 send=0 window=$WIN" \
        "ButtonPress button=1 x=20 y=30 send=0 window=$WIN" \
        "ButtonRelease button=1 x=30 y=40 send=0 window=$WIN"
    [[ $(pointer_at) == 321,123 ]] || die "pointer at $(pointer_at) after MOVE(321,123)"
}
check "desktop: clicks, double click, drag and MOVE through the real pointer" desktop_buttons

# The button of a single click goes to the window under the point, here a
# child inside the probe, at coordinates of that child.
desktop_child() {
    probe p --geometry 300x200+100+50 --child 100x80+20+30
    local m
    m=$(mark)
    script s.mvs 'RCLICK(125,85)'
    play 20 --play s.mvs
    want_rc 0
    settle
    want_events "$(since "$m" '^Button' 'button x y send window')" \
        "ButtonPress button=3 x=5 y=5 send=0 window=$CHILD" \
        "ButtonRelease button=3 x=5 y=5 send=0 window=$CHILD"
}
check "desktop: a click lands in the child window under the point" desktop_child

desktop_keys() {
    probe p --geometry 300x200+100+50
    xdotool windowfocus --sync "$WIN" || die "cannot focus the probe"
    local m
    m=$(mark)
    script s.mvs 'KEYSTRING("Hello 123",0)' 'KEYPRESS(#ENTER)' 'KEYPRESS(#LEFT)' \
        'KEYDOWN(#SHIFT)' 'KEYPRESS(65)' 'KEYUP(#SHIFT)' 'KEYPRESS(66)'
    play 20 --play s.mvs
    want_rc 0
    settle
    local presses releases
    presses=$(since "$m" '^KeyPress$' 'keysym text send')
    want_events "$presses" \
        'KeyPress keysym=h text="h" send=0' 'KeyPress keysym=e text="e" send=0' \
        'KeyPress keysym=l text="l" send=0' 'KeyPress keysym=l text="l" send=0' \
        'KeyPress keysym=o text="o" send=0' 'KeyPress keysym=space text=" " send=0' \
        'KeyPress keysym=1 text="1" send=0' 'KeyPress keysym=2 text="2" send=0' \
        'KeyPress keysym=3 text="3" send=0' 'KeyPress keysym=Return text="\r" send=0' \
        'KeyPress keysym=Left text="" send=0' 'KeyPress keysym=Shift_L text="" send=0' \
        'KeyPress keysym=A text="A" send=0' 'KeyPress keysym=b text="b" send=0'
    # Every key pressed is released again: nothing stays held after the run.
    releases=$(since "$m" '^KeyRelease$' 'keycode' | sed 's/KeyRelease/KeyPress/' | sort)
    want_events "$releases" "$(since "$m" '^KeyPress$' 'keycode' | sort)"
}
check "desktop: KEYSTRING, KEYPRESS and Shift held by KEYDOWN type into the focused window" desktop_keys

# Bytes that name no key (a Cyrillic letter taken as a key code) type nothing,
# and the keys after them still arrive.
desktop_no_key() {
    probe p --geometry 300x200+100+50
    xdotool windowfocus --sync "$WIN" || die "cannot focus the probe"
    local m
    m=$(mark)
    script s.mvs "$(printf 'KEYSTRING("\xcf\xf0\xe8",0)')" 'KEYPRESS(207)' 'KEYPRESS(255)' 'KEYPRESS(0)' 'KEYPRESS(90)'
    play 20 --play s.mvs
    want_rc 0
    settle
    local t
    t=$(typed "$m")
    [[ $t == z ]] || die "typed '$t', wanted 'z'"
}
check "desktop: key codes without a key type nothing and do not stop the run" desktop_no_key

# ---------------------------------------------------------------- window mode

# window_mode HANDLE_FORM: HANDLE_FORM is dec or hex.
window_mode() {
    probe other --geometry 100x100+600+50
    local other=$OUT
    xdotool windowfocus --sync "$WIN" || die "cannot focus the other probe"
    probe p --geometry 300x200+100+50
    xdotool mousemove 700 600
    local m handle
    m=$(mark)
    [[ $1 == hex ]] && handle=$(printf '0x%x' "$WIN") || handle=$WIN
    script s.mvs 'LCLICK(10,20)' 'KEYPRESS(13)' 'KEYSTRING("He",0)' 'LUP(5,5)' 'MOVE(250,190)'
    play 20 --play s.mvs --window "$handle"
    want_rc 0
    settle
    want_events "$(since "$m" '^(Motion|Button|Key|Focus)' 'button keysym text x y send window')" \
        "MotionNotify x=10 y=20 send=1 window=$WIN" \
        "ButtonPress button=1 x=10 y=20 send=1 window=$WIN" \
        "ButtonRelease button=1 x=10 y=20 send=1 window=$WIN" \
        "KeyPress keysym=Return text=\"\\r\" send=1 window=$WIN" \
        "KeyRelease keysym=Return text=\"\\r\" send=1 window=$WIN" \
        "KeyPress keysym=H text=\"H\" send=1 window=$WIN" \
        "KeyRelease keysym=H text=\"H\" send=1 window=$WIN" \
        "KeyPress keysym=e text=\"e\" send=1 window=$WIN" \
        "KeyRelease keysym=e text=\"e\" send=1 window=$WIN" \
        "FocusIn send=1 window=$WIN" \
        "MotionNotify x=5 y=5 send=1 window=$WIN" \
        "ButtonRelease button=1 x=5 y=5 send=1 window=$WIN" \
        "MotionNotify x=250 y=190 send=1 window=$WIN"
    [[ $(pointer_at) == 700,600 ]] || die "the real pointer moved to $(pointer_at)"
    ! grep -qE '^(Key|Button)' "$other" || die "the focused window got input: $(grep -E '^(Key|Button)' "$other" | head -3)"
}
check "window mode: clicks, keys and FocusIn go to the window only (decimal handle)" window_mode dec
check "window mode: the same with a 0x hex handle" window_mode hex

# window_text BYTES WANTED: KEYSTRING of the script bytes (Windows-1251) types
# WANTED into the window, one press and one release for each character. The
# window belongs to a busy client that reads its events only after the player
# has ended: a character that the keymap lacks must still read right then.
window_text() {
    probe p --geometry 300x200+100+50 --busy 300
    xdotool mousemove 700 600
    local m t n
    m=$(mark)
    script s.mvs "$(printf 'KEYSTRING("%b",0)' "$1")" 'KEYPRESS(13)'
    play 20 --play s.mvs --window "$WIN"
    want_rc 0
    settle
    t=$(typed "$m")
    [[ $t == "$2"'\r' ]] || die "typed '$t', wanted '$2\\r'"
    n=$(since "$m" '^Key' send | grep -c 'send=1$')
    ((n == 2 * (${#2} + 1))) || die "$n synthetic key events, wanted $((2 * (${#2} + 1)))"
    ! since "$m" '^(Key|Button)' send | grep -q 'send=0$' || die "real key or button events arrived"
    [[ $(pointer_at) == 700,600 ]] || die "the real pointer moved to $(pointer_at)"
}
check "window mode: KEYSTRING keeps letter case and punctuation" window_text 'Hello, World! 42' 'Hello, World! 42'
check "window mode: KEYSTRING of Windows-1251 Cyrillic" window_text '\xcf\xf0\xe8\xe2\xe5\xf2 \xc0\xff\xb8\xa8' 'Привет АяёЁ'
check "window mode: KEYSTRING of signs missing from the keymap" window_text '\x88\xb9\xab\xa7\xb0' '€№«§°'

# ---------------------------------------------------------------- the screen

pixel_test() {
    xsetroot -solid '#102030'
    script s.mvs 'GETSCREEN' 'IF_PIXEL(5,5,#102030)' 'TRAYSAY("yes")' 'END_IF' \
        'IF_PIXEL(1279,1023,#102030)' 'TRAYSAY("corner")' 'END_IF' \
        'IF_PIXEL(5,5,#302010)' 'TRAYSAY("swapped")' 'END_IF'
    play 20 --play s.mvs
    want_rc 0
    has_line 'Balloon title=Morvane yes'
    has_line 'Balloon title=Morvane corner'
    lacks swapped
}
check "screen: IF_PIXEL reads the root colour after GETSCREEN" pixel_test

pixel_region() {
    probe p --geometry 80x60+400+300 --fill '#FF0000'
    # shellcheck disable=SC2016 # $_RETURN1 belongs to the script
    script s.mvs 'GETSCREEN' \
        'IF_PIXEL_IN(0,0,1279,1023,#FF0000)' 'LOGWRITE("x=",$_RETURN1)' 'LOGWRITE("y=",$_RETURN2)' 'END_IF' \
        'IF_PIXEL(479,359,#FF0000)' 'TRAYSAY("far corner")' 'END_IF' \
        'IF_PIXEL(399,300,#FF0000)' 'TRAYSAY("left of it")' 'END_IF' \
        'IF_PIXEL(400,299,#FF0000)' 'TRAYSAY("above it")' 'END_IF' \
        'IF_PIXEL(480,359,#FF0000)' 'TRAYSAY("right of it")' 'END_IF'
    play 20 --play s.mvs
    want_rc 0
    local got
    got=$(grep -oE ' [xy]=-?[0-9]+' log.txt | tr -d ' ' | tr '\n' ' ')
    [[ $got == 'x=400 y=300 ' ]] || die "log.txt gives '$got', wanted 'x=400 y=300'"
    has_line 'Balloon title=Morvane far corner'
    lacks 'of it'
}
check "screen: IF_PIXEL_IN finds a red window's top-left corner" pixel_region

screenshot() {
    xsetroot -solid '#102030'
    probe p --geometry 100x50+200+150 --fill '#00C080'
    script s.mvs 'SCREENSHOT'
    play 20 --play s.mvs
    want_rc 0
    [[ -f screens/shot1.bmp ]] || die "screens holds: $(ls screens 2>&1)"
    local size colours
    size=$(identify -format '%w x %h' screens/shot1.bmp 2>&1) || die "identify fails: $size"
    [[ $size == '1280 x 1024' ]] || die "shot1.bmp is $size"
    colours=$(convert screens/shot1.bmp -format '%[hex:p{5,5}] %[hex:p{200,150}] %[hex:p{299,199}] %[hex:p{199,150}] %[hex:p{1279,1023}]' info:)
    [[ $colours == '102030 00C080 00C080 102030 102030' ]] || die "shot1.bmp pixels: $colours"
}
check "screen: SCREENSHOT writes the whole screen to screens/shot1.bmp" screenshot

# ---------------------------------------------------------------- robustness

# A window that does not exist: every message is lost, the run goes on.
missing_window() {
    script s.mvs 'LCLICK(10,20)' 'RCLICK(1,1)' 'KEYPRESS(13)' 'KEYSTRING("ab",0)' "$(printf 'KEYSTRING("\xcf\x88",0)')" \
        'LUP(5,5)' 'MOVE(1,1)' 'TRAYSAY("end")'
    play 20 --play s.mvs --window 0x7ffffff0
    want_rc 0
    has_line 'Balloon title=Morvane end'
}
check "window mode: a window that does not exist" missing_window

# Characters that no key of the keymap makes, typed into a window that still
# answers afterwards.
window_odd_text() {
    probe p --geometry 300x200+100+50
    local m
    m=$(mark)
    script s.mvs 'KEYSTRING("éü€",0)' "$(printf 'KEYSTRING("\x01\x1b\x7f\x98\xff",0)')" 'KEYSTRING("ok",0)' 'TRAYSAY("end")'
    play 20 --play s.mvs --window "$WIN"
    want_rc 0
    has_line 'Balloon title=Morvane end'
    settle
    local t
    t=$(typed "$m")
    [[ $t == *ok ]] || die "typed '$t', wanted it to end in 'ok'"
}
check "window mode: KEYSTRING of UTF-8 bytes and control bytes" window_odd_text

# keymap_after_signals RUNS: € (Windows-1251 0x88) is on no key of the keymap,
# so typing it binds a spare keycode, which the program gives back as it ends
# (a second after the key's last use). Each run is sent SIGINT and SIGTERM over
# and over from a random moment until it has ended: during the run, as it stops
# and while it gives the key back. Every run must end with status 0 and leave
# the keymap as it was. Odd runs play one pass, so that most signals come
# during the shutdown; even runs play until stopped.
keymap_after_signals() {
    local before after n i pid args sigs
    printf '[window]\r\nhints=1\r\n' >config.ini
    script s.mvs "$(printf 'KEYSTRING("\x88",0)')" 'WAITMS(R1:30)'
    before=$(xmodmap -pke)
    for ((n = 0; n < $1; n++)); do
        args=--repeat
        ((n % 2)) && args="--times 1"
        # Emptied here, not by the background job's redirection: that may come
        # after the first look below, which would then find the last run's balloon.
        : >out
        : >err
        # shellcheck disable=SC2086
        MORVANE_HOME="$H" "$M" --play s.mvs $args >out 2>err &
        pid=$!
        # the start balloon: the run is under way
        for ((i = 0; i < 1200; i++)); do
            grep -qF 'запущено' out && break
            sleep 0.05
        done
        if ! grep -qF 'запущено' out; then
            local state="it had ended"
            kill -0 "$pid" 2>/dev/null && state="it was still running"
            kill -9 "$pid" 2>/dev/null
            die "run $n ($args) did not start within 60 s ($state); out: $(head -c 200 out); err: $(head -c 200 err)"
        fi
        sleep "$(printf '0.%03d' $((RANDOM % 200)))"
        sigs=0
        for ((i = 0; i < 600; i++)); do
            kill -"$( ((i % 2)) && echo TERM || echo INT)" "$pid" 2>/dev/null || break
            ((++sigs))
            sleep 0.05
        done
        kill -0 "$pid" 2>/dev/null && { kill -9 "$pid"; die "run $n ($args) did not end after $sigs signals"; }
        wait "$pid"
        RC=$?
        ((RC == 0)) || die "run $n ($args): exit status $RC after $sigs signals; stderr: $(head -c 200 err)"
        grep -qF 'остановлено' out || die "run $n ($args) has no stop balloon"
        after=$(xmodmap -pke)
        [[ $after == "$before" ]] || die "run $n ($args) left the keymap changed: $(diff <(echo "$before") <(echo "$after") | head -c 300)"
    done
}
check "signals at any moment, also during the shutdown, end in status 0 with the keymap as it was" \
    keymap_after_signals 6

# no_display ENV...: without a usable display the player refuses with status 2.
no_display() {
    script s.mvs 'MOVE(1,2)'
    MORVANE_HOME="$H" timeout -k 2 20 env "$@" "$M" --play s.mvs >out 2>err
    RC=$?
    want_rc 2
    grep -qi display err || die "stderr does not speak of the display: $(head -c 200 err)"
    [[ ! -s out ]] || die "something was played: $(head -c 200 out)"
}
check "no display: DISPLAY unset" no_display -u DISPLAY
check "no display: DISPLAY names no server" no_display DISPLAY=:999

echo "$passed passed, $failed failed"
((failed == 0))
