# A headless sway of the caller's own, for the Wayland tests and benchmarks.
# Source it, then call start_sway with the lines of sway's config. Sway does
# not run as root: as root, the compositor and everything started with run
# belong to an unprivileged user (morvane-wl, created when missing).
#
#   start_sway CONFIG     starts sway (no input devices, pixman rendering); sets
#                         RUNTIME (its XDG_RUNTIME_DIR), SOCKET, SWAYSOCK and SWAY_USER
#                         (empty when not root); exits 2 when it cannot
#   run ARG...            runs a program in the session, as the session's user
#   stop_sway             ends it and removes RUNTIME (call it from the caller's EXIT trap)

SWAY_PID=
SWAY_USER=
as_user=()
sanitizer_env=()

start_sway() {
    local i s
    RUNTIME=$(mktemp -d)
    if [[ $(id -u) == 0 ]]; then
        SWAY_USER=morvane-wl
        id "$SWAY_USER" >/dev/null 2>&1 || useradd -m -s /usr/sbin/nologin "$SWAY_USER" ||
            { echo "cannot add the user $SWAY_USER" >&2; exit 2; }
        chown "$SWAY_USER" "$RUNTIME"
        as_user=(runuser -u "$SWAY_USER" --)
    fi
    chmod 700 "$RUNTIME"
    printf '%s\n' "$1" >"$RUNTIME/config"
    # Under the sanitizers: the leak suppressions where the session's user can
    # read them, and whole stacks, so that a library's leak is told from ours.
    if [[ ${LSAN_OPTIONS:-} =~ suppressions=([^:]*) && -r ${BASH_REMATCH[1]} ]]; then
        cp "${BASH_REMATCH[1]}" "$RUNTIME/lsan.supp" && chmod 644 "$RUNTIME/lsan.supp"
        sanitizer_env=(LSAN_OPTIONS="${LSAN_OPTIONS/${BASH_REMATCH[1]}/$RUNTIME/lsan.supp}"
                       ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0")
    fi
    "${as_user[@]}" env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$RUNTIME" WLR_BACKENDS=headless \
        WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$RUNTIME/config" >"$RUNTIME/sway.log" 2>&1 &
    SWAY_PID=$!
    SOCKET= SWAYSOCK=
    for ((i = 0; i < 100; i++)); do
        for s in "$RUNTIME"/wayland-*; do [[ -S $s ]] && SOCKET=$(basename "$s"); done
        for s in "$RUNTIME"/sway-ipc.*.sock; do [[ -S $s ]] && SWAYSOCK=$s; done
        [[ -n $SOCKET && -n $SWAYSOCK ]] && return 0
        sleep 0.1
    done
    echo "sway did not start: $(tail -c 500 "$RUNTIME/sway.log")" >&2
    exit 2
}

run() {
    "${as_user[@]}" env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$RUNTIME" WAYLAND_DISPLAY="$SOCKET" \
        SWAYSOCK="$SWAYSOCK" "${sanitizer_env[@]}" "$@"
}

stop_sway() {
    [[ -n $SWAY_PID ]] && kill "$SWAY_PID" 2>/dev/null && wait "$SWAY_PID" 2>/dev/null
    SWAY_PID=
    [[ -n ${RUNTIME:-} ]] && rm -rf "$RUNTIME"
}
