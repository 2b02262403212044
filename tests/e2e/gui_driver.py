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
import time

import pyatspi
from gi.repository import GLib

MORVANE = os.path.realpath(os.environ["MORVANE"])
PROBE = os.environ.get("PROBE", "")
WORK = os.environ["WORK"]
HOME = os.path.join(WORK, "home")
TITLE = "Morvane v3.1 final"
# Generous: a sanitizer build on a busy machine starts and answers slowly.
TIMEOUT = float(os.environ.get("GUI_TIMEOUT", "60"))

passed = 0
failed = 0


class Failure(Exception):
    pass


def wait_for(what, cond, timeout=TIMEOUT):
    """Polls cond until it gives a true value, which is returned; fails after timeout.
    Events from the bus are taken in meanwhile."""
    end = time.monotonic() + timeout
    context = GLib.MainContext.default()
    while True:
        while context.pending():
            context.iteration(False)
        try:
            value = cond()
        except Exception:  # an object may vanish while it is looked at: look again
            value = None
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.05)


def check(name, fn):
    global passed, failed
    try:
        fn()
        print("PASS " + name, flush=True)
        passed += 1
    except Exception as e:  # a check fails with its reason; the next one still runs
        print("FAIL %s -- %s" % (name, str(e)[:400].replace("\n", " ")), flush=True)
        failed += 1


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode("utf-8", "replace")
    except OSError:
        return ""


# ---------------------------------------------------------------- the accessibility tree

def showing(obj):
    return obj.getState().contains(pyatspi.STATE_SHOWING)


def descendants(obj):
    """Every object under obj (depth first), skipping children that vanish."""
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role=None, name=None, only_showing=True):
    """The first object under root with this role name and caption (spaces around
    the caption do not count), or None."""
    for obj in descendants(root):
        if role is not None and obj.getRoleName() != role:
            continue
        if name is not None and obj.name.strip() != name:
            continue
        if only_showing and not showing(obj):
            continue
        return obj
    return None


# Popup menus are no children of the application on the bus: they are seen
# when they show.
popups = []


def on_showing(event):
    try:
        if event.detail1 and event.source is not None and event.source.getRoleName() == "popup menu":
            popups.append(event.source)
    except Exception:  # gone again before it could be asked
        pass


pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")


def press(obj):
    action = obj.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    index = names.index("Press") if "Press" in names else 0
    if not action.doAction(index):
        raise Failure("'%s' did not take its action" % obj.name)


class Program:
    """The program started with MORVANE_HOME=HOME, and its application on the bus."""

    def __init__(self, *args):
        self.out = open(os.path.join(WORK, "out"), "ab")
        env = dict(os.environ, MORVANE_HOME=HOME, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.proc = subprocess.Popen([MORVANE, *args], env=env, stdout=self.out, stderr=subprocess.STDOUT)
        self.app = wait_for("the program on the accessibility bus", self._find_app)
        self.main = wait_for("the main window", lambda: self.window(TITLE))

    def _find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.proc.pid:
                return app
        return None

    def window(self, title):
        """The showing top-level window with this title, or None."""
        for i in range(self.app.childCount):
            w = self.app.getChildAtIndex(i)
            if w is not None and w.name == title and showing(w):
                return w
        return None

    def button(self, caption):
        """A button of the main window found by its caption or accessible name."""
        return wait_for("the button '%s'" % caption, lambda: find(self.main, "push button", caption))

    def labels(self):
        return [o.name for o in descendants(self.main) if o.getRoleName() == "label"]

    def running(self):
        return self.proc.poll() is None

    def x_window(self):
        """The X window of the main window (for the window manager)."""
        return wait_for("the X window of the main window", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), "--name", "^%s$" % TITLE],
            capture_output=True, text=True).stdout.split()[0])

    def close(self):
        """Closes the main window as a user does (the window manager asks it to
        close) and waits for the program to end."""
        if not self.running():
            return
        subprocess.run(["wmctrl", "-i", "-c", self.x_window()], check=False)
        try:
            self.proc.wait(TIMEOUT)
        except subprocess.TimeoutExpired:

            self.proc.kill()
            self.proc.wait()
            raise Failure("the program did not end when its window was closed")
        if self.proc.returncode != 0:
            raise Failure("the program ended with status %d: %s" % (
                self.proc.returncode, read(os.path.join(WORK, "out"))[-600:]))

    def kill(self):
        if self.running():
            self.proc.kill()
            self.proc.wait()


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
    passed += 1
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


def click_into_client():
    global program
    probe_log = os.path.join(WORK, "probe")
    with open(probe_log, "wb") as log:
        helpers.append(subprocess.Popen([PROBE, "--geometry", "200x150+700+500", "--title", "probe"], stdout=log,
                                        stderr=subprocess.STDOUT))
    ready = wait_for("the probe", lambda: re.search(r"^ready window=(\d+)", read(probe_log), re.M))
    # The window manager places the probe where it likes: click into its middle.
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", ready.group(1)], capture_output=True,
                              text=True).stdout
    g = dict(line.split("=", 1) for line in geometry.split())
    cx, cy = int(g["X"]) + 100, int(g["Y"]) + 75
    with open(os.path.join(HOME, "click.mvs"), "wb") as f:
        f.write(b"LCLICK(%d,%d)\r\nHALT\r\n" % (cx, cy))
    program.close()
    program = Program(os.path.join(HOME, "click.mvs"))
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
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "^%s$" % title],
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
    probe_log = os.path.join(WORK, "probe-editor")
    with open(probe_log, "wb") as log:
        helpers.append(subprocess.Popen([PROBE, "--geometry", "200x150+600+400", "--title", "probe-editor"],
                                        stdout=log, stderr=subprocess.STDOUT))
    ready = wait_for("the probe", lambda: re.search(r"^ready window=(\d+)", read(probe_log), re.M))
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
    press(program.button("ЗАПУСК СЦЕНАРИЯ"))
    try:
        wait_for("the probe's last key", lambda: re.search(r'^KeyRelease .* text="o"', read(probe_log), re.M))
    except Failure as e:
        raise Failure("%s; the probe saw: %s" % (e, " | ".join(read(probe_log).splitlines()[-12:])))
    if not re.search(r"^ButtonPress button=1 .* root=%d,%d .*send=0" % (cx, cy), read(probe_log), re.M):
        raise Failure("no click at %d,%d in the probe" % (cx, cy))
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


check("tray-menu-play", tray_menu_play)
check("tray-menu-exit", tray_menu_exit)

try:
    program.close()
except Exception as e:
    print("FAIL close -- %s" % e)
    failed += 1
for helper in helpers:
    helper.kill()
    helper.wait()
print("%d passed, %d failed" % (passed, failed))
sys.exit(0 if failed == 0 else 1)
