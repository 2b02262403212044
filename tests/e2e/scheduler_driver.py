#!/usr/bin/python3
"""The scheduler end to end: a schedule whose START comes two seconds ahead
plays a script into a probe client and its STOP stops it, once through the
scheduler window (loaded with its load button and the file dialog, switched on
with the main window's check box) and once with `morvane --schedule` and no
windows. Whether input still arrives after the stop is judged between two
pointer marks that the test itself moves over the probe: X delivers in order,
so the presses logged between them came after the first mark.

Run by gui_e2e.sh (see there). Environment as gui_driver.py; SHOT, when set,
is where a screenshot of the scheduler window is written.
Prints one PASS/FAIL line per check and "N passed, M failed".
"""
import datetime
import os
import re
import signal
import subprocess
import sys

import pyatspi
from a11y import (HOME, MORVANE, PROBE, TIMEOUT, WORK, Failure, Program, check, counts, find, press,
                  press_detached, read, wait_for)

helpers = []


def time_text(seconds_ahead):
    """The local time so many seconds from now, as the scheduler writes it (9:05:00)."""
    t = datetime.datetime.now() + datetime.timedelta(seconds=seconds_ahead)
    return "%d:%02d:%02d" % (t.hour, t.minute, t.second)


def write_schedule(path, events):
    with open(path, "wb") as f:
        for t, text in events:
            f.write(("%s %s\r\n" % (t, text)).encode("cp1251"))


class Probe:
    """The probe client in a window of its own, logging every event it gets."""

    def __init__(self, name):
        self.log = os.path.join(WORK, name)
        with open(self.log, "wb") as out:
            self.proc = subprocess.Popen([PROBE, "--geometry", "200x150+700+500", "--title", name], stdout=out,
                                         stderr=subprocess.STDOUT)
        helpers.append(self.proc)
        ready = wait_for("the probe", lambda: re.search(r"^ready window=(\d+)", read(self.log), re.M))
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", ready.group(1)], capture_output=True,
                                  text=True).stdout
        g = dict(line.split("=", 1) for line in geometry.split())
        self.x, self.y = int(g["X"]), int(g["Y"])
        self.marks = 0

    def script(self, path):
        """A script that clicks into the probe ten times a second until stopped."""
        with open(path, "wb") as f:
            f.write(b"LCLICK(%d,%d)\r\nWAITMS(100)\r\n" % (self.x + 100, self.y + 75))

    def presses(self):
        return len(re.findall(r"^ButtonPress button=1 ", read(self.log), re.M))

    def mark(self):
        """Moves the pointer to a spot of the probe no script clicks, and waits
        until the probe has seen it; returns its place in the log."""
        self.marks += 1
        x, y = self.x + 20 + self.marks, self.y + 110
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=False)
        return wait_for("the mark", lambda: re.search(r"^MotionNotify .* root=%d,%d " % (x, y), read(self.log),
                                                       re.M)).end()

    def presses_between(self, a, b):
        return len(re.findall(r"^ButtonPress button=1 ", read(self.log)[a:b], re.M))


def answer_file_dialog(program, path, before_answer=None):
    """Types path into the program's open-file dialog and accepts it."""
    def dialog():
        for i in range(program.app.childCount):
            w = program.app.getChildAtIndex(i)
            if w is not None and w.getRoleName() == "dialog" and w.getState().contains(pyatspi.STATE_SHOWING):
                return w
        return None
    box = wait_for("the file dialog", dialog)
    name = wait_for("its file name field", lambda: next(
        (o for o in [find(box, "text", "File name:"), find(box, "text")] if o is not None), None))
    if before_answer:
        before_answer()
    name.queryEditableText().setTextContents(path)
    wait_for("the name in the field", lambda: name.queryText().getText(0, -1) == path)
    # Qt's own texts are Russian where its translation is installed.
    press(wait_for("its Open button", lambda: find(box, "push button", "Открыть") or find(box, "push button", "Open")))
    wait_for("the dialog to go", lambda: dialog() is None)


def scheduler_window():
    probe = Probe("probe-window")
    clicks = os.path.join(HOME, "clicks.mvs")
    probe.script(clicks)
    schedule = os.path.join(HOME, "window.sch")
    program = Program(clicks)
    try:
        drive_scheduler_window(program, probe, schedule)
    except Exception:
        program.kill()
        raise
    program.close()


def drive_scheduler_window(program, probe, schedule):
    check_box = wait_for("the scheduler switch", lambda: find(program.main, "check box"))
    if check_box.name != "Планировщик неактивен":
        raise Failure("the switch reads " + check_box.name)
    press(program.button("Планировщик задач"))
    window = wait_for("the scheduler window", lambda: program.window("Morvane - Планировщик"))
    presser = press_detached(program, "Morvane - Планировщик", "Загрузить расписание")

    def write():  # written as the dialog asks for it, so that two seconds are left
        write_schedule(schedule, [(time_text(2), "START"), (time_text(5), "STOP"), (time_text(7), "")])
    answer_file_dialog(program, schedule, write)
    presser.wait(TIMEOUT)
    wait_for("'Событий: 3'", lambda: find(window, "label", "Событий: 3"))
    press(check_box)

    wait_for("'Выполнено: 1 из 3'", lambda: check_box.name == "Выполнено: 1 из 3")
    wait_for("a click in the probe", lambda: probe.presses() > 0)
    wait_for("'Выполнено: 2 из 3'", lambda: check_box.name == "Выполнено: 2 из 3")
    start = program.button("ЗАПУСК СЦЕНАРИЯ")
    wait_for("the start button enabled again", lambda: start.getState().contains(pyatspi.STATE_ENABLED))
    first = probe.mark()
    wait_for("'Выполнено: 3 из 3'", lambda: check_box.name == "Выполнено: 3 из 3")
    late = probe.presses_between(first, probe.mark())
    if late:
        raise Failure("%d clicks after the stop" % late)
    # The fired rows carry their mark.
    marks = [c.name for c in (find(window, "table").queryTable().getAccessibleAt(r, 0) for r in range(3))]
    if marks != ["x", "x", "x"]:
        raise Failure("done marks " + repr(marks))
    if os.environ.get("SHOT"):
        subprocess.run(["import", "-window", "root", os.environ["SHOT"]], check=False)
    press(check_box)
    wait_for("the switch off again", lambda: check_box.name == "Планировщик неактивен")


def schedule_option():
    probe = Probe("probe-option")
    clicks = os.path.join(HOME, "option.mvs")
    probe.script(clicks)
    schedule = os.path.join(HOME, "option.sch")
    missing = os.path.join(HOME, "no such.mvs")
    write_schedule(schedule, [(time_text(2), "START"), (time_text(5), "STOP"), (time_text(7), "OPEN " + missing)])
    out_path = os.path.join(WORK, "option.out")
    with open(out_path, "wb") as out:
        proc = subprocess.Popen([MORVANE, "--schedule", schedule, "--play", clicks, "--repeat"],
                                env=dict(os.environ, MORVANE_HOME=HOME), stdout=out, stderr=subprocess.STDOUT)
    helpers.append(proc)
    event = r"^Event \d{1,2}:\d\d:\d\d %s"
    wait_for("the START event", lambda: re.search(event % "START$", read(out_path), re.M))
    wait_for("a click in the probe", lambda: probe.presses() > 0)
    wait_for("the STOP event", lambda: re.search(event % "STOP$", read(out_path), re.M))
    first = probe.mark()
    wait_for("the OPEN event", lambda: re.search(event % re.escape("OPEN " + missing), read(out_path), re.M))
    late = probe.presses_between(first, probe.mark())
    if late:
        raise Failure("%d clicks after the stop" % late)
    if proc.poll() is not None:
        raise Failure("the program ended with the run: " + read(out_path))
    proc.send_signal(signal.SIGINT)
    try:
        proc.wait(TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure("still running after SIGINT")
    if proc.returncode != 0:
        raise Failure("status %d: %s" % (proc.returncode, read(out_path)[-400:]))
    if "cannot read " + missing not in read(out_path):
        raise Failure("no word of the missing file: " + read(out_path)[-400:])


os.makedirs(HOME, exist_ok=True)
check("scheduler-window", scheduler_window)
check("schedule-option", schedule_option)
for helper in helpers:
    if helper.poll() is None:
        helper.kill()
    helper.wait()
print("%d passed, %d failed" % (counts["passed"], counts["failed"]))
sys.exit(0 if counts["failed"] == 0 else 1)
