# Shared by the end-to-end scripts: one fresh folder per check, PASS/FAIL lines
# and counters, and running the program there. Source it after setting ROOT
# (a temporary folder) and M (the program). A script may define before_check
# and after_check to prepare and tidy the display around each check.

passed=0
failed=0
serial=0

# check NAME COMMAND...: runs COMMAND in a subshell inside a fresh folder $H.
# The command fails by printing its reason and exiting non-zero (see die).
check() {
    local name=$1 why rc
    shift
    H="$ROOT/$((++serial))"
    mkdir -p "$H"
    if declare -F before_check >/dev/null; then before_check; fi
    why=$(cd "$H" && "$@" 2>&1)
    rc=$?
    if declare -F after_check >/dev/null; then after_check; fi
    if ((rc == 0)); then
        echo "PASS $name"
        ((++passed))
    else
        why=$(printf '%s' "$why" | tr '\n\r\0' '   ' | cut -c1-"${WHY_WIDTH:-400}")
        echo "FAIL $name${why:+ -- $why}"
        ((++failed))
    fi
}

# until_true SECONDS COMMAND...: waits for COMMAND to succeed, checking often.
until_true() {
    local limit=$(($(date +%s) + $1))
    shift
    until "$@"; do
        (($(date +%s) < limit)) || return 1
        sleep 0.1
    done
}

die() {
    echo "$*"
    exit 1
}

# script FILE LINE...: writes the lines with CR LF ends, as the editor saves them.
script() {
    local f=$1
    shift
    printf '%s\r\n' "$@" >"$f"
}

# play SECONDS ARG...: runs the program in $H with MORVANE_HOME=$H; stdout goes
# to $H/out, stderr to $H/err and the exit status to RC. A hang ends as 124 (or
# 137 when the program ignores the first signal).
play() {
    local t=$1
    shift
    MORVANE_HOME="$H" timeout -k 2 "$t" "$M" "$@" >"$H/out" 2>"$H/err"
    RC=$?
}

want_rc() {
    [[ $RC == "$1" ]] || die "exit status $RC, wanted $1; stderr: $(head -c 300 "$H/err")"
}
