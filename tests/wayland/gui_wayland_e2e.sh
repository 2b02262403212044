#!/usr/bin/env bash
# The windows as a native Wayland client of a headless sway, driven through the
# accessibility bus (AT-SPI works over D-Bus on Wayland as on X11) by
# gui_wayland_driver.py: what Wayland cannot give is greyed out with why, the
# start button plays into mrv_wayland_probe, and the global hotkeys are sway's
# key bindings, pressed with wtype.
#
# Sway does not run as root: as root the compositor, the session bus, the probe,
# the program and the driver run as an unprivileged user (tests/lib/sway_session.sh).
#
# Usage: MORVANE=/path/to/morvane PROBE=/path/to/mrv_wayland_probe [SHOT=FILE.png] bash tests/wayland/gui_wayland_e2e.sh
# morvane-gui must lie beside morvane. SHOT: where grim's capture of the session goes
# (and of the settings dialog, beside it as NAME-settings.png and NAME-nokeys.png).
# Prints one PASS/FAIL line per check and "N passed, M failed"; exits non-zero
# when anything failed.
set -u
export LC_ALL=C.UTF-8
here=$(cd "$(dirname "$0")" && pwd)

for v in MORVANE PROBE; do
    if [[ -z "${!v:-}" || ! -x "${!v}" ]]; then
        echo "$v must name the program" >&2
        exit 2
    fi
done
for tool in sway swaymsg grim wtype dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps installs it)" >&2; exit 2; }
done
ROOT=$(mktemp -d)
chmod 755 "$ROOT"
# Copies the session's user can run and read wherever the build and the tree are.
mkdir -m 755 "$ROOT/bin"
install -m 755 "$MORVANE" "$(dirname "$MORVANE")/morvane-gui" "$PROBE" "$ROOT/bin/" || exit 2
install -m 644 "$here/gui_wayland_driver.py" "$here/../e2e/a11y.py" "$ROOT/bin/" || exit 2
# shellcheck source=../lib/sway_session.sh
source "$here/../lib/sway_session.sh"
trap 'stop_sway; rm -rf "$ROOT"' EXIT
# The windows float where sway puts them, the probe fills the rest of the output.
start_sway "output HEADLESS-1 resolution 1280x800 position 0 0 bg #3366CC solid_color
default_border none
focus_follows_mouse no
for_window [title=\"^Morvane\"] floating enable"
WORK=$ROOT/work
mkdir -m 700 "$WORK"
[[ -z $SWAY_USER ]] || chown "$SWAY_USER" "$WORK"
# The X display of sway's XWayland, as sway hands it to what it starts (none without xwayland).
XWAYLAND=
if command -v Xwayland >/dev/null; then
    run swaymsg exec "echo \$DISPLAY >$WORK/xdisplay" >/dev/null
    for ((i = 0; i < 50; i++)); do [[ -s $WORK/xdisplay ]] && break; sleep 0.1; done
    XWAYLAND=$(cat "$WORK/xdisplay" 2>/dev/null)
fi

# shellcheck disable=SC2016
run env HOME="$WORK" WORK="$WORK" MORVANE="$ROOT/bin/morvane" PROBE="$ROOT/bin/$(basename "$PROBE")" \
    SHOT="$WORK/shot.png" XWAYLAND="$XWAYLAND" dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    launcher=$!
    /usr/bin/python3 "$1"
    rc=$?
    kill $launcher 2>/dev/null
    exit $rc' bash "$ROOT/bin/gui_wayland_driver.py"
rc=$?
if [[ -n ${SHOT:-} ]]; then
    for f in "$WORK"/shot*.png; do [[ -f $f ]] && cp "$f" "${SHOT%.png}${f#"$WORK"/shot}"; done
fi
exit $rc
