#!/usr/bin/python3
"""Drives the windowed program the way a screen reader does: controls are found
on the accessibility bus (AT-SPI) by caption or hint, buttons are pressed with
their action, and labels are read back. What the program does is also judged
from the files it writes and from a probe client that logs the input it gets.

Run by gui_e2e.sh inside an X server with a window manager, a tray, a session
bus and the accessibility bus. Environment: MORVANE (the program), PROBE (the
probe client, optional), WORK (an empty folder of this run's own).
Prints one PASS/FAIL line per check and "N passed, M failed"; exits non-zero
when anything failed.
"""
import os
import re
import subprocess
import sys

import pyatspi

from a11y import (HOME, PROBE, TIMEOUT, TITLE, WORK, Failure, Program, check, counts, descendants, find, popups, press,
                  read, showing, wait_for)

# ---------------------------------------------------------------- the checks

os.makedirs(HOME, exist_ok=True)
LOG_TXT = os.path.join(HOME, "log.txt")
with open(os.path.join(HOME, "log.mvs"), "wb") as f:
    f.write(b'LOGWRITE("played",$N)\r\nSETVAR($N,7)\r\nLOGWRITE("played",$N)\r\nHALT\r\n')

helpers = []  # clients started beside the program
program = None
try:
    program = Program()
    print("PASS main-window", flush=True)
    counts["passed"] += 1
except Exception as e:
    print("FAIL main-window -- %s; output: %s" % (e, read(os.path.join(WORK, "out"))[:400]))
    print("0 passed, 1 failed")
    if program:
        program.kill()
    sys.exit(1)


def empty_script_message():
    # Nothing is loaded: the start is refused with a message box, answered with its button.
    press(program.button("ЗАПУСК СЦЕНАРИЯ"))
    text = "Запуск невозможен! Загрузите или запишите сценарий."
    box = wait_for("the message box", lambda: program.window("Morvane"))
    wait_for("the text '%s' in the box" % text, lambda: find(box, "label", text))
    press(wait_for("its OK button", lambda: find(box, "push button", "OK")))
    wait_for("the box to go", lambda: program.window("Morvane") is None)


def toggles_window(button, title):
    def run():
        press(program.button(button))
        wait_for("the window '%s'" % title, lambda: program.window(title))
        press(program.button(button))  # the same button puts it away again
        wait_for("the window '%s' to go" % title, lambda: program.window(title) is None)
    return run


def position_saved():
    program.close()
    ini = read(os.path.join(HOME, "config.ini"))
    if not (re.search(r"^top=", ini, re.M) and re.search(r"^left=", ini, re.M)):
        raise Failure("config.ini: " + ini)


check("empty-script-message", empty_script_message)
check("log-window", toggles_window("Лог", "Morvane - Log"))
check("settings-window", toggles_window("Настройки программы", "Morvane - Настройки"))
check("position-saved", position_saved)


def play_from_button():
    # A script given on the command line is loaded, and the start button plays it
    # once: it ends in HALT, which stops the run as the stop button does.
    global program
    program.kill()
    program = Program(os.path.join(HOME, "log.mvs"))
    wait_for("'Всего строк: 4'", lambda: "Всего строк: 4" in program.labels())
    press(program.button("ЗАПУСК СЦЕНАРИЯ"))
    wait_for("played7 in log.txt", lambda: "played7" in read(LOG_TXT))
    if "played0" not in read(LOG_TXT):
        raise Failure("log.txt: " + read(LOG_TXT))
    wait_for("the line count back in the status bar", lambda: "Всего строк: 4" in program.labels())


check("play-from-button", play_from_button)


# ---------------------------------------------------------------- where the main window goes

def frame_position(xid):
    """The top-left corner of a window's frame (title bar included), once the window
    manager has framed it and it is on the screen: the client's place on the root
    less the frame's left and top extents. None before that."""
    info = subprocess.run(["xwininfo", "-id", xid], capture_output=True, text=True).stdout
    if "IsViewable" not in info:
        return None
    extents = subprocess.run(["xprop", "-id", xid, "_NET_FRAME_EXTENTS"], capture_output=True, text=True).stdout
    m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", extents)
    if not m:
        return None
    x = int(re.search(r"Absolute upper-left X:\s*(-?\d+)", info).group(1))
    y = int(re.search(r"Absolute upper-left Y:\s*(-?\d+)", info).group(1))
    return (x - int(m.group(1)), y - int(m.group(3)))


def write_config(text):
    with open(os.path.join(HOME, "config.ini"), "wb") as f:
        f.write(text.encode())


def stored_position():
    ini = read(os.path.join(HOME, "config.ini"))
    left = re.findall(r"^left=(-?\d+)", ini, re.M)
    top = re.findall(r"^top=(-?\d+)", ini, re.M)
    return (int(left[0]), int(top[0])) if len(left) == 1 and len(top) == 1 else ini


def placed_at(where):
    """Waits until the main window's frame is at where."""
    try:
        wait_for("the frame at %s" % (where,), lambda: frame_position(program.x_window()) == where)
    except Failure:
        raise Failure("the frame is at %s, not at %s" % (frame_position(program.x_window()), where))


def same_place_over_starts(ontop):
    # Each start puts the frame where the last exit left it, and the exit writes
    # that same place: three sessions in a row do not move the window.
    def run():
        global program
        program.close()
        write_config("[window]\r\nontop=%d\r\nleft=300\r\ntop=250\r\n" % ontop)
        for start in range(3):
            program = Program()
            placed_at((300, 250))
            program.close()
            if stored_position() != (300, 250):
                raise Failure("start %d wrote %s" % (start + 1, stored_position()))
    return run


def tray_restore_keeps_place():
    # Moved by the user, minimised into the tray and brought back by the tray
    # icon, the window's frame returns to the stored place (not its client area).
    # Ended while in the tray, the program stores where the frame was.
    global program
    program.close()
    write_config("[window]\r\nleft=300\r\ntop=250\r\n")
    program = Program()
    placed_at((300, 250))
    xid = program.x_window()

    def moved_to_tray():
        subprocess.run(["wmctrl", "-i", "-r", xid, "-e", "1,500,400,-1,-1"], check=False)  # the frame, as a drag moves it
        placed_at((500, 400))
        subprocess.run(["xdotool", "windowminimize", xid], check=False)
        wait_for("the window to go into the tray", lambda: program.window(TITLE) is None)

    for _ in range(2):
        moved_to_tray()
        icon = wait_for("the tray icon in the tray", tray_icon)
        subprocess.run(["xdotool", "mousemove", "--window", icon, "5", "5", "click", "1"], check=False)
        wait_for("the window back from the tray", lambda: program.window(TITLE))
        placed_at((300, 250))
    moved_to_tray()
    press(tray_menu_item("Выход"))
    program.proc.wait(TIMEOUT)
    if stored_position() != (500, 400):
        raise Failure("the exit from the tray wrote %s" % (stored_position(),))
    program = Program()
    placed_at((500, 400))


def lost_window_is_centred():
    # Stored far off every screen, or at the ends of the 32-bit range, the window
    # is centred on the screen instead.
    global program
    w, h = map(int, subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True).stdout.split())
    for left, top in ((-3000, 5000), (2147483647, -2147483648)):
        program.close()
        write_config("[window]\r\nleft=%d\r\ntop=%d\r\n" % (left, top))
        program = Program()
        xid = program.x_window()
        where = wait_for("the window on the screen", lambda: frame_position(xid))
        if not (0 <= where[0] < w // 2 < where[0] + 440 and 0 <= where[1] < h // 2 < where[1] + 254):
            raise Failure("stored at %d,%d the frame is at %s on a %dx%d screen" % (left, top, where, w, h))
    program.close()


check("same-place-over-starts", same_place_over_starts(0))
check("same-place-over-starts-on-top", same_place_over_starts(1))


def probe_on_top_at(ready, x, y):
    """Raises the probe until it is the window under the point (x, y): the window
    manager may still be stacking a window that just came back over it."""
    ids, xid = {ready.group(2)}, int(ready.group(1))
    while xid:  # the probe and the window manager's frames around it
        ids.add(str(xid))
        tree = subprocess.run(["xwininfo", "-tree", "-id", str(xid)], capture_output=True, text=True).stdout
        parent = re.search(r"Parent window id: (0x[0-9a-f]+)(.*)", tree)
        xid = int(parent.group(1), 16) if parent and "(the root window)" not in parent.group(2) else 0

    def on_top():
        subprocess.run(["xdotool", "windowactivate", "--sync", ready.group(1)], check=False, timeout=30)
        subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=False, timeout=30)
        where = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True).stdout
        return dict(line.split("=", 1) for line in where.split()).get("WINDOW") in ids
    wait_for("the probe on top at %d,%d" % (x, y), on_top)


def click_into_client():
    global program
    probe_log = os.path.join(WORK, "probe")
    with open(probe_log, "wb") as log:
        helpers.append(subprocess.Popen([PROBE, "--geometry", "200x150+700+500", "--title", "probe"], stdout=log,
                                        stderr=subprocess.STDOUT))
    ready = wait_for("the probe", lambda: re.search(r"^ready window=(\d+) child=(\d+)", read(probe_log), re.M))
    # The window manager places the probe where it likes: click into its middle.
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", ready.group(1)], capture_output=True,
                              text=True).stdout
    g = dict(line.split("=", 1) for line in geometry.split())
    cx, cy = int(g["X"]) + 100, int(g["Y"]) + 75
    with open(os.path.join(HOME, "click.mvs"), "wb") as f:
        f.write(b"LCLICK(%d,%d)\r\nHALT\r\n" % (cx, cy))
    program.close()
    program = Program(os.path.join(HOME, "click.mvs"))
    probe_on_top_at(ready, cx, cy)
    press(program.button("ЗАПУСК СЦЕНАРИЯ"))
    wait_for("the probe's button release", lambda: re.search(r"^ButtonRelease button=1", read(probe_log), re.M))
    want = r"^ButtonPress button=1 .* root=%d,%d .*send=0" % (cx, cy)
    if not re.search(want, read(probe_log), re.M):
        raise Failure("wanted %d,%d; probe saw: %s" % (
            cx, cy, " ".join(l for l in read(probe_log).splitlines() if "Button" in l)[:300]))


if PROBE:
    check("click-into-client", click_into_client)


EDITOR = "Morvane - Редактор сценария"


def x_window_of(pid, title):
    out = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", "^%s$" % title],
                         capture_output=True, text=True).stdout.split()
    return out[0] if out else None


def editor_into_client():
    # The editor from the main window's button: text typed into it, a template
    # from its keyboard menu, applied, and played into a probe client.
    global program
    for helper in helpers:  # an earlier probe could lie over this one's middle
        helper.kill()
        helper.wait()
    helpers.clear()
    # Away from the main window, which earlier checks leave at 300,250.
    probe_log = os.path.join(WORK, "probe-editor")
    with open(probe_log, "wb") as log:
        helpers.append(subprocess.Popen([PROBE, "--geometry", "200x150+800+600", "--title", "probe-editor"],
                                        stdout=log, stderr=subprocess.STDOUT))
    ready = wait_for("the probe", lambda: re.search(r"^ready window=(\d+) child=(\d+)", read(probe_log), re.M))
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", ready.group(1)], capture_output=True,
                              text=True).stdout
    g = dict(line.split("=", 1) for line in geometry.split())
    cx, cy = int(g["X"]) + 100, int(g["Y"]) + 75
    program.close()
    program = Program()
    press(program.button("Редактор сценария"))
    editor = wait_for("the editor window", lambda: program.window(EDITOR))
    wait_for("the main window to hide", lambda: program.window(TITLE) is None)
    text = wait_for("the editor's text on the bus", lambda: next(
        (o for o in descendants(editor) if o.getRoleName() in ("text", "entry") and showing(o)), None))
    content = text.queryText()
    subprocess.run(["xdotool", "windowactivate", "--sync", wait_for("the editor's X window", lambda: x_window_of(
        program.proc.pid, EDITOR))], check=False)
    text.queryComponent().grabFocus()
    wait_for("the focus in the editor's text", lambda: text.getState().contains(pyatspi.STATE_FOCUSED))
    # Escape puts away the completion list that the first letters of a command open.
    subprocess.run(["xdotool", "type", "--delay", "30", "LCLICK(%d, %d)" % (cx, cy)], check=False)
    subprocess.run(["xdotool", "key", "Escape", "Return"], check=False)
    subprocess.run(["xdotool", "type", "--delay", "30", "HALT"], check=False)
    subprocess.run(["xdotool", "key", "Escape"], check=False)
    wait_for("the typed text readable on the bus", lambda: content.getText(0, -1).endswith("HALT"))
    # The keyboard menu pops up at the pointer; its item goes in above the caret's line.
    popups.clear()
    press(wait_for("the button 'клавиатура'", lambda: find(editor, "push button", "клавиатура")))
    item = wait_for("the menu item KEYSTRING", lambda: next(
        (find(m, "menu item", 'KEYSTRING ("string")') for m in popups if showing(m)), None))
    press(item)
    subprocess.run(["xdotool", "key", "Escape"], check=False)  # a menu item pressed over the bus leaves its menu open
    want = 'LCLICK(%d, %d)\nKEYSTRING("Hello")\nHALT' % (cx, cy)
    wait_for("the template in the text", lambda: "KEYSTRING" in content.getText(0, -1))
    if content.getText(0, -1) != want:
        raise Failure("the editor holds %r, wanted %r" % (content.getText(0, -1), want))
    shots = os.environ.get("MORVANE_SHOTS")
    if shots:
        subprocess.run(["import", "-window", "root", os.path.join(shots, "editor.png")], check=False)
    press(find(editor, "push button", "ПРИМЕНИТЬ"))
    subprocess.run(["wmctrl", "-i", "-c", x_window_of(program.proc.pid, EDITOR)], check=False)
    program.main = wait_for("the main window back", lambda: program.window(TITLE))
    wait_for("'Всего строк: 3'", lambda: "Всего строк: 3" in program.labels())
    # The probe on top of every other window (the main window came back over the
    # screen), so that the click lands in it and the letters follow it.
    probe_on_top_at(ready, cx, cy)
    press(program.button("ЗАПУСК СЦЕНАРИЯ"))
    try:
        wait_for("the probe's last key", lambda: re.search(r'^KeyRelease .* text="o"', read(probe_log), re.M))
    except Failure as e:
        print("probe log:\n" + read(probe_log) + "\nprogram output:\n" + read(os.path.join(WORK, "out"))[-2000:], flush=True)
        raise Failure("%s; the probe saw: %s" % (e, " | ".join(read(probe_log).splitlines()[-12:])))
    if not re.search(r"^ButtonPress button=1 .* root=%d,%d .*send=0" % (cx, cy), read(probe_log), re.M):
        raise Failure("no click at %d,%d in the probe; it saw: %s" % (
            cx, cy, " | ".join(l for l in read(probe_log).splitlines() if "Button" in l or "Enter" in l)[:400]))
    typed = "".join(re.findall(r'^KeyPress .* text="([^"]*)"', read(probe_log), re.M))
    if "hello" not in typed.lower():  # the letters; KEYSTRING presses no Shift for capitals
        raise Failure("the probe got %r" % typed)


if PROBE:
    check("editor-into-client", editor_into_client)


def tray_icon():
    """The X window of the program's icon in the tray (a small window named Morvane)."""
    ids = subprocess.run(["xdotool", "search", "--pid", str(program.proc.pid), "--name", "^Morvane$"],
                         capture_output=True, text=True).stdout.split()
    for w in ids:
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", w], capture_output=True,
                                  text=True).stdout
        g = dict(line.split("=", 1) for line in geometry.split())
        if 10 <= int(g.get("WIDTH", 0)) <= 48:
            return w
    return None


def tray_menu_item(caption):
    """The item of the tray icon's menu; the menu is opened with a right click on
    the icon unless it is open already (an item pressed through the bus leaves it open)."""
    def item():
        return next((find(m, "menu item", caption) for m in popups if showing(m)), None)
    if item() is None:
        icon = wait_for("the tray icon in the tray", tray_icon)
        popups.clear()
        subprocess.run(["xdotool", "mousemove", "--window", icon, "5", "5", "click", "3"], check=False)
    return wait_for("the tray menu's item '%s'" % caption, item)


def tray_menu_play():
    # The tray icon's menu: "Запуск" plays the script.
    global program
    program.close()
    program = Program(os.path.join(HOME, "log.mvs"))
    before = read(LOG_TXT).count("played7")
    press(tray_menu_item("Запуск"))
    wait_for("another run from the tray menu", lambda: read(LOG_TXT).count("played7") > before)


def tray_menu_exit():
    # "Выход" ends the program.
    press(tray_menu_item("Выход"))
    try:
        program.proc.wait(TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure("still running after 'Выход'")
    if program.proc.returncode != 0:
        raise Failure("'Выход' ended the program with status %d" % program.proc.returncode)


check("tray-restore-keeps-place", tray_restore_keeps_place)
check("lost-window-is-centred", lost_window_is_centred)
check("tray-menu-play", tray_menu_play)
check("tray-menu-exit", tray_menu_exit)

try:
    program.close()
except Exception as e:
    print("FAIL close -- %s" % e)
    counts["failed"] += 1
for helper in helpers:
    helper.kill()
    helper.wait()
print("%d passed, %d failed" % (counts["passed"], counts["failed"]))
sys.exit(0 if counts["failed"] == 0 else 1)
