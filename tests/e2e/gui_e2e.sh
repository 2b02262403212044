#!/usr/bin/env bash
# The windowed program under a real X server with a window manager and a tray,
# driven through the accessibility bus by gui_driver.py: its controls are found
# by caption or hint and pressed, and what it does is read back from its labels,
# the files it writes, the windows it opens and a probe client that logs input.
#
# Usage (inside an X server): MORVANE=... PROBE=... bash tests/e2e/gui_e2e.sh [DRIVER]
# DRIVER is a driver of this folder, gui_driver.py unless given.
# Needs openbox, trayer, wmctrl, xdotool, dbus, at-spi2-core and python3-pyatspi.
set -u
here=$(cd "$(dirname "$0")" && pwd)
driver=${1:-gui_driver.py}
WORK=$(mktemp -d)
export WORK
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# wait_for SECONDS COMMAND...: runs COMMAND until it succeeds.
wait_for() {
    local end=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < end)) || return 1
        sleep 0.1
    done
}

openbox >/dev/null 2>&1 & pids+=($!)
trayer --edge top --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 & pids+=($!)
wait_for 60 wmctrl -m || { echo "FAIL window-manager -- openbox did not start"; exit 1; }
wait_for 60 xdotool search --classname '^trayer$' || { echo "FAIL tray -- trayer did not start"; exit 1; }

# A session bus of this test's own, with the accessibility bus on it.
# shellcheck disable=SC2016
dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    launcher=$!
    /usr/bin/python3 "$1/$2"
    rc=$?
    kill $launcher 2>/dev/null
    exit $rc' bash "$here" "$driver"
