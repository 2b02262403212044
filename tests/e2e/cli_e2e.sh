#!/usr/bin/env bash
# End-to-end checks of the command line outside playback: --check, --help,
# --version and bad usage. The real program is started as a user would.
#
# Usage: MORVANE=/path/to/morvane bash tests/e2e/cli_e2e.sh

set -u

if [[ -z "${MORVANE:-}" || ! -x "$MORVANE" ]]; then
    echo "MORVANE must name the morvane program" >&2
    exit 2
fi
M=$(realpath "$MORVANE")
ROOT=$(mktemp -d)
trap 'chmod -R u+rwX "$ROOT" 2>/dev/null; rm -rf "$ROOT"' EXIT
EXAMPLES=$(realpath "$(dirname "$0")/../../examples")

# shellcheck source=../lib/harness.sh
source "$(dirname "$0")/../lib/harness.sh"

want_out() {
    local d
    d=$(diff <(printf '%s\n' "$@") "$H/out") || die "stdout differs (< wanted, > got): $(head -c 600 <<<"$d")"
}
no_crash() {
    [[ $RC == 0 || $RC == 1 || $RC == 2 ]] || die "exit status $RC (crash, signal or hang); stderr: $(head -c 200 "$H/err")"
}

# ---------------------------------------------------------------- --check

check_findings() {
    script bad.mvs 'MOVE(1,2)' 'LCLIK(1,2)' 'LCLICK(100)' 'KEYPRESS(#XYZ)' 'IF_VAR($A,1)' 'GOTO(99)' \
        $'TRAYSAY("\xcf\xf0\xe8)'
    script good.mvs 'MOVE(1,2)' 'WAITMS(R6:1)'
    play 10 --check good.mvs bad.mvs
    want_rc 1
    want_out "good.mvs:2: warning: reversed random range 'R6:1': it draws from 1 to 6" \
        "bad.mvs:2: error: unknown keyword 'LCLIK': the line does nothing" \
        "bad.mvs:3: error: LCLICK takes 2 or 3 arguments, not 1: the line does nothing" \
        "bad.mvs:4: error: '#XYZ' is not a named constant: the run stops at this line" \
        "bad.mvs:5: error: IF without END_IF: when it is false, the lines after it run anyway" \
        "bad.mvs:6: error: GOTO to line 99 is outside the script (7 lines): it ends the pass" \
        "bad.mvs:7: error: unpaired quote: everything after it, ')' and ',' included, is one argument"
    [[ ! -s err ]] || die "stderr not empty: $(head -c 200 err)"
}
check "--check lists findings as FILE:LINE: severity: message, status 1" check_findings

check_clean() {
    script ok.mvs 'MOVE(1,2)' 'WAITMS(R6:1)'
    play 10 --check ok.mvs "$EXAMPLES"/*.mvs
    want_rc 0
    [[ $(grep -c ': error: ' out) == 0 ]] || die "errors: $(cat out)"
    play 10 --check "$EXAMPLES"/*.mvs
    want_rc 0
    [[ ! -s out && ! -s err ]] || die "the examples are not clean: $(head -c 400 out)"
}
check "--check: warnings alone and the examples give status 0" check_clean

check_unreadable() {
    script bad.mvs 'LCLIK(1,2)'
    mkdir dir.mvs
    play 10 --check bad.mvs missing.mvs dir.mvs
    want_rc 2
    want_out "bad.mvs:1: error: unknown keyword 'LCLIK': the line does nothing"
    grep -q "^morvane: cannot read 'missing.mvs': " err || die "stderr: $(cat err)"
    grep -q "^morvane: cannot read 'dir.mvs': is a directory" err || die "stderr: $(cat err)"
}
check "--check: an unreadable file or a directory gives status 2, the rest still checked" check_unreadable

check_bad_input() {
    local what=$1
    case $what in
    binary) # fixed bytes, so that a failure can be repeated
        head -c 100000 < <(openssl enc -aes-128-ctr -nosalt -K 00112233445566778899aabbccddeeff \
            -iv 0 -in /dev/zero 2>/dev/null) >in.mvs ;;
    long) { printf 'LOGWRITE('; head -c 1000000 /dev/zero | tr '\0' 'a'; printf ')\r\nMOVE(%s,1)\r\n' "$(head -c 1000000 /dev/zero | tr '\0' '7')"; } >in.mvs ;;
    many) yes 'MOVE(1,2)' | head -n 1000000 >in.mvs ;;
    nested) { for ((i = 0; i < 1000; i++)); do echo 'IF_VAR($X,1)'; done; echo 'TRAYSAY(inner)'; } >in.mvs ;;
    device) ln -s /dev/zero in.mvs ;;
    esac
    play 60 --check in.mvs
    no_crash
    case $what in
    binary) want_rc 1; grep -q '^in.mvs: error: binary data' out || die "stdout: $(head -c 300 out)" ;;
    long) want_rc 1; [[ $(wc -c <out) -lt 2000 ]] || die "$(wc -c <out) bytes of findings for two lines" ;;
    many) want_rc 0 ;;
    nested)
        want_rc 1
        [[ $(grep -c 'IF without END_IF' out) == 200 ]] || die "$(grep -c 'IF without END_IF' out) findings listed"
        grep -qx 'in.mvs: note: 800 more findings not listed' out || die "no note: $(tail -n 1 out)"
        ;;
    device) want_rc 2; grep -q 'not a regular file' err || die "stderr: $(cat err)" ;;
    esac
}
check "--check bad input: random bytes" check_bad_input binary
check "--check bad input: 1 MB lines" check_bad_input long
check "--check bad input: 1 000 000 lines" check_bad_input many
check "--check bad input: 1 000 unclosed IFs" check_bad_input nested
check "--check bad input: a device" check_bad_input device

# check_and_play SETUP WANT_RC_CHECK: --check and a dry run judge the same file
# alike: the checker's status 0, 1 or 2 and the player's refusal (status 2 with
# the same English words) go together.
check_and_play() {
    eval "$1"
    play 10 --check s.mvs
    want_rc "$2"
    cp out check.out
    cp err check.err
    play 10 --play s.mvs --dry-run
    want_rc 2
    [[ ! -s out ]] || die "something was played: $(head -c 200 out)"
    LC_ALL=C grep -q '[^ -~]' err && die "the player's message is not plain English: $(cat err)"
    case $2 in
    1) grep -qx "s.mvs: error: the script is empty: there is nothing to play" check.out || die "--check: $(cat check.out)"
       grep -qx "morvane: 's.mvs' is empty: there is nothing to play" err || die "--play: $(cat err)" ;;
    2) [[ ! -s check.out ]] || die "--check stdout: $(cat check.out)"
       diff check.err err >/dev/null || die "--check says $(cat check.err), --play says $(cat err)" ;;
    esac
}
check "--check and --play: an empty file is refused by both" check_and_play ': >s.mvs' 1
check "--check and --play: one 64 MB limit, one message" check_and_play 'truncate -s 65M s.mvs' 2

check_quotes_script_text() {
    script s.mvs $'X1\e[2J\e]0;T\a(1)' $'WAIT(1)\e]0;T\a' $'IF_PIXEL(1,1,\e[2J)' 'END_IF' "$(printf 'Q%.0s' {1..100})(1)"
    play 10 --check s.mvs
    want_rc 1
    LC_ALL=C grep -q $'[\x01-\x1f]' out && die "control bytes reach the terminal: $(od -c out | head -5)"
    want_out "s.mvs:1: error: unknown keyword 'X1\x1B[2J\x1B]0;T\x07': the line does nothing" \
        "s.mvs:2: warning: text after ')' is ignored: '\x1B]0;T\x07'" \
        "s.mvs:3: error: colour '\x1B[2J' never matches: a colour is six upper-case hexadecimal digits RRGGBB, as #FF8000" \
        "s.mvs:5: error: unknown keyword '$(printf 'Q%.0s' {1..80})'...: the line does nothing"
    play 10 --play s.mvs --dry-run --stop-key $'\e[2J'
    want_rc 2
    grep -qF -- "--stop-key names no key: '\x1B[2J'" err || die "stderr: $(head -c 300 err)"
}
check "--check and --stop-key quote the script's text and the argument, control bytes escaped" check_quotes_script_text

# ---------------------------------------------------------------- --help, --version, usage

help_and_version() {
    play 10 --help
    want_rc 0
    grep -q -- '--check FILE' out || die "--help does not list --check"
    grep -q -- '--play FILE' out || die "--help does not list --play"
    [[ ! -s err ]] || die "stderr: $(cat err)"
    play 10 --version
    want_rc 0
    grep -qxE 'morvane [0-9]+\.[0-9]+(\.[0-9]+)?' out || die "--version says: $(cat out)"
}
check "--help on stdout with status 0; --version" help_and_version

# usage ARG...: status 2, the usage on stderr, nothing on stdout.
usage() {
    script s.mvs 'MOVE(1,2)'
    play 10 "$@"
    want_rc 2
    grep -q '^Usage: morvane' err || die "no usage on stderr: $(head -c 300 err)"
    [[ ! -s out ]] || die "stdout: $(head -c 300 out)"
}
check "usage: unknown option" usage --frobnicate
check "usage: --check without files" usage --check
check "usage: --check with --play" usage --check s.mvs --play s.mvs
check "usage: --play with --check" usage --play s.mvs --check s.mvs
check "usage: --check with an unknown option" usage --check --dry-run s.mvs
check "usage: --version with more" usage --version --play s.mvs
check "usage: --times -5" usage --play s.mvs --dry-run --times -5
check "usage: --times without a value" usage --play s.mvs --dry-run --times
check "usage: --every 0s" usage --play s.mvs --dry-run --every 0s
check "usage: --window notanumber" usage --play s.mvs --dry-run --window notanumber
check "usage: --play and --record" usage --play s.mvs --record r.mvs
check "usage: two script files for the windows" usage a.mvs b.mvs

# ---------------------------------------------------------------- conventions

# convention RC MESSAGE ARG...: with s.mvs, -x.mvs and ok.mvs at hand, ARG gives
# exit status RC, and the first line of stderr is MESSAGE (empty: nothing on stderr).
convention() {
    local rc=$1 message=$2 first
    shift 2
    script s.mvs 'MOVE(1,2)'
    script -x.mvs 'MOVE(3,4)'
    script ok.mvs 'MOVE(5,6)'
    play 10 "$@"
    want_rc "$rc"
    first=$(head -n 1 err)
    [[ $first == "$message" ]] || die "stderr begins '$first', wanted '$message'"
    if ((rc == 2)); then grep -q '^Usage: morvane' err || die "no usage on stderr"; fi
    if [[ $* == *x.mvs* && $rc == 0 && $* != *--check* ]]; then
        grep -qx 'SetCursorPos x=3 y=4' out || die "-x.mvs was not played: $(head -c 300 out)"
    fi
}
check "-- ends the options: a dry run plays -x.mvs" convention 0 '' --dry-run -- -x.mvs
check "-- ends the options: --check -x.mvs" convention 0 '' --check -- -x.mvs
check "-- with a second script" convention 2 "morvane: one script at a time: 'ok.mvs' is one too many" \
    --dry-run --play s.mvs -- ok.mvs
check "--play given twice" convention 2 'morvane: --play is given twice' --dry-run --play s.mvs --play ok.mvs
check "--times given twice" convention 2 'morvane: --times is given twice' --play s.mvs --dry-run --times 2 --times 3
check "--dry-run given twice" convention 2 'morvane: --dry-run is given twice' --play s.mvs --dry-run --dry-run
check "--window 0x-5 is refused" convention 2 'morvane: --window needs a handle in decimal or 0x hex' \
    --play s.mvs --dry-run --window 0x-5
check "--window '0x 5' is refused" convention 2 'morvane: --window needs a handle in decimal or 0x hex' \
    --play s.mvs --dry-run --window '0x 5'
check "a file before --check" convention 2 'morvane: --check comes first: morvane --check FILE...' ok.mvs --check
check "two scripts for the windows" convention 2 "morvane: one script at a time: 'ok.mvs' is one too many" s.mvs ok.mvs
check "a file before options" convention 2 \
    "morvane: 'ok.mvs' is not an option: a script to play goes after --play (or after --)" ok.mvs --dry-run
check "--stop-key ctrl+F5 warns that Alt stops it" convention 0 \
    "morvane: warning: --stop-key 'ctrl+F5' cannot stop a script that holds Alt (X takes Ctrl+Alt+F1...F12 to switch consoles)" \
    --play s.mvs --dry-run --stop-key ctrl+F5
check "--stop-key ctrl+F13 and F12 give no warning" convention 0 '' --play s.mvs --dry-run --stop-key ctrl+shift+F13
check "--stop-key F12 gives no warning" convention 0 '' --play s.mvs --dry-run --stop-key F12
check "--backend names x11 or wayland alone" convention 2 "morvane: --backend takes x11 or wayland, not 'mir'" \
    --play s.mvs --dry-run --backend mir
check "--desktop takes no file" convention 2 'morvane: --desktop takes no file' --desktop s.mvs
check "--desktop goes with --backend alone" convention 2 'morvane: --desktop takes only --backend' --desktop --play s.mvs

# backend CONFIG WANTED ARG...: with config.ini's [core] backend=CONFIG and no
# desktop at all, the run names the backend it tried: status 2 and WANTED.
backend() {
    local config=$1 wanted=$2
    shift 2
    script s.mvs 'MOVE(1,2)'
    [[ -z $config ]] || printf '[core]\r\nbackend=%s\r\n' "$config" >config.ini
    RC=0
    env -u DISPLAY -u WAYLAND_DISPLAY MORVANE_HOME="$H" timeout -k 2 10 "$M" "$@" >out 2>err || RC=$?
    want_rc 2
    [[ $(cat err) == "$wanted" ]] || die "stderr: $(head -c 300 err)"
}
check "[core] backend=wayland is the backend a run tries" backend wayland \
    'morvane: no Wayland compositor: WAYLAND_DISPLAY is not set; nothing was played (--dry-run shows what the script would do)' \
    --play s.mvs
check "--backend x11 overrides config.ini's backend" backend wayland 'morvane: no X display: DISPLAY is not set' \
    --desktop --backend x11
check "an unknown backend in config.ini is named" backend mir \
    "morvane: unknown backend \"mir\" (x11 or wayland); nothing was recorded" --record r.mvs

# full ARG...: the output goes to /dev/full: one line says so, status 1, and an
# endless dry run ends.
full() {
    script s.mvs 'MOVE(1,2)' 'TRAYSAY(x)' 'WAITMS(R6:1)'  # a warning for --check
    MORVANE_HOME="$H" timeout -k 2 10 "$M" "$@" >/dev/full 2>err
    RC=$?
    want_rc 1
    [[ $(wc -l <err) == 1 && $(cat err) == 'morvane: cannot write the output'* ]] || die "stderr: $(head -c 300 err)"
    if [[ $1 != --check ]]; then grep -q 'No space left on device' err || die "no reason given: $(cat err)"; fi
}
check "a dry run into /dev/full says so" full --play s.mvs --dry-run
check "an endless dry run into /dev/full ends" full --play s.mvs --dry-run --repeat
check "--help into /dev/full says so" full --help
check "--check into /dev/full says so" full --check s.mvs

# same_reason SETUP FILE: --play, --check and --schedule give the same reason for FILE.
same_reason() {
    local play_reason check_reason schedule_reason
    eval "$1"
    play 10 --play "$2" --dry-run
    want_rc 2
    play_reason=$(head -n 1 err)
    [[ $play_reason == "morvane: cannot read '$2': "* ]] || die "--play says: $play_reason"
    play 10 --check "$2"
    want_rc 2
    check_reason=$(head -n 1 err)
    play 10 --schedule "$2" --dry-run
    want_rc 2
    schedule_reason=$(head -n 1 err)
    [[ $schedule_reason == "morvane: cannot read the schedule '$2': "* ]] || die "--schedule says: $schedule_reason"
    [[ ${check_reason##*: } == "${play_reason##*: }" && ${schedule_reason##*: } == "${play_reason##*: }" ]] ||
        die "reasons differ: '$play_reason' / '$check_reason' / '$schedule_reason'"
}
check "same reason: a missing file" same_reason : missing.mvs
check "same reason: a directory" same_reason 'mkdir d.mvs' d.mvs
check "same reason: a FIFO" same_reason 'mkfifo f.mvs' f.mvs
check "same reason: over 64 MB" same_reason 'truncate -s 65M big.mvs' big.mvs

# ---------------------------------------------------------------- no Qt on the command line

no_qt() {
    local libs
    libs=$(ldd "$M") || die "ldd fails on $M"
    ! grep -qi 'libQt6' <<<"$libs" || die "morvane links Qt: $(grep -i libQt6 <<<"$libs" | head -3)"
    script s.mvs 'MOVE(1,2)'
    MORVANE_HOME="$H" LD_DEBUG=libs timeout 10 "$M" --play s.mvs --dry-run >out 2>err
    RC=$?
    want_rc 0
    ! grep -qi 'libQt6' err || die "--play loaded Qt: $(grep -i 'calling init:.*libQt6' err | head -2)"
    grep -q 'calling init' err || die "LD_DEBUG printed nothing to judge by"
}
check "--play loads no Qt library" no_qt

windows_program() {
    # Without a display the windows program says so: morvane did reach it.
    env -u DISPLAY MORVANE_HOME="$H" timeout 10 "$M" >out 2>err
    RC=$?
    want_rc 2
    grep -q 'the windows need an X display' err || die "stderr: $(head -c 300 err)"
}
check "morvane without options runs the windows program" windows_program

echo "$passed passed, $failed failed"
((failed == 0))
