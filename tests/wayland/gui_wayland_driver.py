#!/usr/bin/python3
"""Drives the windows on a headless sway through the accessibility bus: they run
as a native Wayland client, grey out recording with its hint, play a script from
the start button into the probe client, and take the start and stop hotkeys as
sway key bindings pressed with wtype, which are given back when the program ends.

Run by gui_wayland_e2e.sh in the sway session, with a session bus and the
accessibility bus. Environment: MORVANE, PROBE, WORK (as a11y.py), SHOT (where
grim's capture of the session goes).
Prints one PASS/FAIL line per check and "N passed, M failed"; exits non-zero
when anything failed.
"""
import json
import os
import signal
import subprocess
import sys

import pyatspi

from a11y import (HOME, PROBE, TIMEOUT, WORK, Failure, Program, check, counts, descendants, find, press, read,
                  wait_for)

RECORD_HINT = "Запись недоступна: Wayland не показывает программам чужой ввод"
PROBE_OUT = os.path.join(WORK, "probe.out")
LOG_TXT = os.path.join(HOME, "log.txt")


def write(name, lines):
    with open(os.path.join(HOME, name), "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode())


os.makedirs(HOME, exist_ok=True)
write("config.ini", ["[hotkey]", "start=F8", "stop=F9", "record=F10", "ins1=F6", "cwnd=F7"])
# Every point lies on the probe, away from the windows floating in the middle.
write("probe.mvs", ["MOVE(200,150)", "LCLICK(220,170)", "MOVE(8,8)", "MOVE(7,7)", "HALT"])
write("endless.mvs", ['LOGWRITE("pass")', "WAITMS(50)"])


def sway(*args):
    return subprocess.run(["swaymsg", *args], capture_output=True, text=True)


def bound(key):
    """Whether sway has a binding for key (asking takes it away: only for the end of a check)."""
    return sway("unbindsym", key).returncode == 0


def enabled(obj):
    return obj.getState().contains(pyatspi.STATE_SENSITIVE)


def end_with_sigterm(program):
    """SIGTERM ends the windows as closing them does: status 0, every key binding given back."""
    program.proc.send_signal(signal.SIGTERM)
    try:
        program.proc.wait(TIMEOUT)
    except subprocess.TimeoutExpired:
        program.kill()
        raise Failure("the program did not end on SIGTERM")
    if program.proc.returncode != 0:
        raise Failure("status %d after SIGTERM: %s" % (program.proc.returncode, read(os.path.join(WORK, "out"))[-400:]))
    still = [k for k in ("F8", "F9") if bound(k)]
    if still:
        raise Failure("still bound in sway after the program ended: %s" % still)


# The probe fills the output, with a pointer and a keyboard of its own on the seat.
probe = subprocess.Popen([PROBE, "20C040", "--devices"], stdout=open(PROBE_OUT, "wb"), stderr=subprocess.STDOUT)
try:
    wait_for("the probe painted", lambda: "painted 1280x800" in read(PROBE_OUT).splitlines())
    program = Program(os.path.join(HOME, "probe.mvs"))
    print("PASS main-window", flush=True)
    counts["passed"] += 1
except Exception as e:
    print("FAIL main-window -- %s; output: %s" % (e, read(os.path.join(WORK, "out"))[:400]))
    print("0 passed, 1 failed")
    probe.kill()
    sys.exit(1)


def client_of(shell):
    """Fails unless sway shows every window of the program as a client of that kind."""
    def nodes(node):
        yield node
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            yield from nodes(child)
    tree = json.loads(sway("-t", "get_tree").stdout)
    ours = [n for n in nodes(tree) if n.get("pid") == program.proc.pid]
    if not ours or any(n.get("shell") != shell for n in ours):
        raise Failure("sway shows the program's windows as %s" % [(n.get("name"), n.get("shell")) for n in ours])


def record_greyed():
    button = program.button("ЗАПИСЬ СЦЕНАРИЯ")
    if enabled(button):
        raise Failure("the record button is enabled")
    if button.description != RECORD_HINT:
        raise Failure("its hint: %r" % button.description)
    if not enabled(program.button("ЗАПУСК СЦЕНАРИЯ")):
        raise Failure("the start button is greyed too")
    subprocess.run(["grim", os.environ["SHOT"]], check=True)


def play_from_button():
    start = len(read(PROBE_OUT).splitlines())
    press(program.button("ЗАПУСК СЦЕНАРИЯ"))
    # The first move may bring the pointer onto the probe from the windows: an enter, not a motion.
    events = lambda: [l.replace("enter", "motion") for l in read(PROBE_OUT).splitlines()[start:]
                      if l.startswith(("enter", "motion", "button"))]
    wait_for("the run's last move on the probe", lambda: "motion 7 7" in events())
    wanted = ["motion 200 150", "motion 220 170", "button 272 pressed", "button 272 released", "motion 8 8",
              "motion 7 7"]
    if events() != wanted:
        raise Failure("the probe got %s" % events())
    # HALT ended the run: the controls come back, all but recording.
    wait_for("the start button enabled again", lambda: enabled(program.button("ЗАПУСК СЦЕНАРИЯ")))
    if enabled(program.button("ЗАПИСЬ СЦЕНАРИЯ")):
        raise Failure("the end of the run enabled the record button")


def keys_of_what_is_missing_unbound():
    # Recording, window mode and quick insert (a click where the pointer is) have no key.
    taken = [k for k in ("F10", "F7", "F6") if bound(k)]
    if taken:
        raise Failure("bound in sway: %s" % taken)


def settings_greyed():
    # On sway the hotkeys work, but not those of recording, window mode and quick insert.
    press(program.button("Настройки программы"))
    dialog = wait_for("the settings dialog", lambda: program.window("Morvane - Настройки"))
    boxes = wait_for("its key boxes", lambda: [o for o in descendants(dialog) if o.getRoleName() == "combo box"])
    greyed = sorted(o.description for o in boxes if not enabled(o))
    wanted = sorted([RECORD_HINT, "Оконный режим недоступен: Wayland не даёт слать ввод окну без фокуса",
                     "Wayland не сообщает программам, где указатель"])
    if greyed != wanted:
        raise Failure("greyed key boxes say %s" % greyed)
    moves = find(dialog, "check box", "Записывать движения мыши")
    if moves is None or enabled(moves) or moves.description != RECORD_HINT:
        raise Failure("the recording of moves is not greyed with its hint")
    subprocess.run(["grim", os.environ["SHOT"].replace(".png", "-settings.png")], check=True)
    press(program.button("Настройки программы"))
    wait_for("the dialog to go", lambda: program.window("Morvane - Настройки") is None)


def editor_readouts_greyed():
    # The editor's place, colour and window under the pointer would be those of
    # the last point a script moved to: greyed out, with why. (The main window hides.)
    press(program.button("Редактор сценария"))
    editor = wait_for("the editor", lambda: program.window("Morvane - Редактор сценария"))
    readout = wait_for("its pointer readout", lambda: next(
        (o for o in descendants(editor) if o.getRoleName() == "label" and o.name.startswith("X,Y:")), None))
    if enabled(readout) or readout.description != "Wayland не сообщает программам, где указатель":
        raise Failure("the pointer readout %r is not greyed with its hint: %r" % (readout.name, readout.description))


check("native-wayland-client", lambda: client_of("xdg_shell"))
check("record-greyed-with-its-hint", record_greyed)
check("play-from-button-into-the-probe", play_from_button)
check("settings-greyed-with-their-hints", settings_greyed)
check("no-keys-for-what-wayland-lacks", keys_of_what_is_missing_unbound)
check("editor-readouts-greyed", editor_readouts_greyed)
check("sigterm-gives-the-keys-back", lambda: end_with_sigterm(program))


def hotkeys_start_and_stop():
    global program
    program = Program(os.path.join(HOME, "endless.mvs"))
    start = program.button("ЗАПУСК СЦЕНАРИЯ")
    wait_for("the start hotkey bound", lambda: enabled(start) and "Всего строк: 2" in program.labels())
    subprocess.run(["wtype", "-k", "F8"], check=True)
    wait_for("the run started by F8", lambda: "pass" in read(LOG_TXT) and not enabled(start))
    subprocess.run(["wtype", "-k", "F9"], check=True)
    wait_for("the run stopped by F9", lambda: enabled(start))
    end_with_sigterm(program)


check("start-and-stop-hotkeys-through-sway", hotkeys_start_and_stop)

NO_KEYS = "Горячие клавиши недоступны: композитор не даёт их программам (sway даёт)"


def no_keys_without_sway():
    # Without sway's IPC (another wlroots compositor) no key can be bound: every
    # key box is greyed, and a note under them says why.
    global program
    sway_socket = os.environ.pop("SWAYSOCK")
    try:
        program = Program()
    finally:
        os.environ["SWAYSOCK"] = sway_socket
    press(program.button("Настройки программы"))
    dialog = wait_for("the settings dialog", lambda: program.window("Morvane - Настройки"))
    wait_for("the note", lambda: find(dialog, "label", NO_KEYS))
    boxes = [o for o in descendants(dialog) if o.getRoleName() in ("combo box", "check box")]
    greyed = [o.name or o.description for o in boxes if not enabled(o) and o.description == NO_KEYS]
    if len(greyed) != 7:  # the five keys, Ctrl and Alt
        raise Failure("greyed with the note's hint: %s" % greyed)
    subprocess.run(["grim", os.environ["SHOT"].replace(".png", "-nokeys.png")], check=True)
    end_with_sigterm(program)


check("no-keys-without-sway-and-a-note-why", no_keys_without_sway)


def xwayland_when_asked():
    # [core] backend=x11: the X11 backend, and the windows an X client under XWayland.
    global program
    if not os.environ.get("XWAYLAND"):
        raise Failure("sway has no XWayland here (package xwayland)")
    write("config.ini", ["[core]", "backend=x11"])
    os.environ["DISPLAY"] = os.environ["XWAYLAND"]
    try:
        program = Program()
    finally:
        del os.environ["DISPLAY"]
    wait_for("the X window mapped", lambda: client_of("xwayland") is None)
    if not enabled(program.button("ЗАПИСЬ СЦЕНАРИЯ")):
        raise Failure("the record button is greyed on X11")
    end_with_sigterm(program)


check("under-xwayland-when-asked", xwayland_when_asked)

program.kill()
probe.kill()
print("%d passed, %d failed" % (counts["passed"], counts["failed"]))
sys.exit(0 if counts["failed"] == 0 else 1)
