"""The accessibility bus (AT-SPI) as the end-to-end drivers use it: the program
started with a home folder of its own, its windows and controls found by caption
or accessible name, buttons pressed with their action, and waiting for conditions.

Environment: MORVANE (the program), PROBE (the probe client, optional), WORK (an
empty folder of this run's own), GUI_TIMEOUT (seconds, default 60).
"""
import os
import subprocess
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


counts = {"passed": 0, "failed": 0}


def check(name, fn):
    """Runs one check: PASS, or FAIL with its reason; the next check runs either way."""
    try:
        fn()
        print("PASS " + name, flush=True)
        counts["passed"] += 1
    except Exception as e:
        print("FAIL %s -- %s" % (name, str(e)[:400].replace("\n", " ")), flush=True)
        counts["failed"] += 1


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
        """The X window of the main window (for the window manager). Every condition
        must hold (--all): by default xdotool takes windows that meet any, such as the tray icon."""
        return wait_for("the X window of the main window", lambda: subprocess.run(
            ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.proc.pid), "--name", "^%s$" % TITLE],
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


def press_detached(program, window_title, name):
    """Presses a button of a window from a process of its own and returns that
    process. A button whose click runs a modal dialog answers the press only once
    the dialog is closed, and the dialog is answered from here meanwhile."""
    return subprocess.Popen(["/usr/bin/python3", os.path.abspath(__file__), "press", str(program.proc.pid),
                             window_title, name])


if __name__ == "__main__":  # press PID WINDOW-TITLE BUTTON-NAME
    import sys

    _, _, pid, title, button = sys.argv

    def window():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == int(pid):
                for j in range(app.childCount):
                    w = app.getChildAtIndex(j)
                    if w is not None and w.name == title and showing(w):
                        return w
        return None
    try:
        press(wait_for("the button '%s'" % button, lambda: find(window(), "push button", button)))
    except Exception as e:  # a press still waiting when the program ends
        print("press %s: %s" % (button, e))
