#!/usr/bin/env python3
"""Drives the real program on a real X server with a window manager, as a
teacher would, with keys and clicks made by the X server itself (xdotool),
and reads back what reached the stand-in service, which windows are on the
screen and what the program asked the desktop to open. Each road starts the
program afresh against a freshly seeded demo school.

    tests/desktop/keyboard_roads.py BUILD_DIR [ROAD...]

The window sweep takes a sample of the shared window list each run, drawn
with a seed it prints: QM_SWEEP_SEED repeats a run's sample, QM_SWEEP_WINDOWS
sets its size (0: every window). The click sweep takes the same points every
run unless QM_SWEEP_SEED names others ("random": a new draw, its seed printed).

Needs Xvfb, openbox and xdotool (scripts/deps.sh). Prints one line per road
and a closing "N passed, N failed" line; exits 1 when any road failed.
"""

import base64
import functools
import json
import os
import random
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen_reading  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PASSWORD = "Bluebell2024"

# Places on the main window as openbox shows it maximised on a 1600x1000
# screen, in screen pixels.
SAVE_BUTTON = (326, 80)
QUIT_BUTTON = (666, 80)
ADMIN_BUTTON = (580, 80)
BACKUPS_BUTTON = (529, 80)
LEGACY_ENTRY = (585, 218)  # "Legacy past reports" in the Backups menu
CURRICULUM_BUTTON = (242, 779)
PUPIL_LIST_EMPTY = (300, 650)  # below the rows of the demo class
STATEMENT_AREA = (900, 880)
BATCHSCRIBE_BUTTON = (264, 80)
BATCHSCRIBE_ADD = (1281, 713)
BATCHSCRIBE_EXIT = (1424, 713)
EDIT_ATTENDANCE = (741, 169)  # "Finish editing" while editing
ATTENDED_COLUMN = 590
# The Admin menu's entries under ADMIN_BUTTON, by their height.
ADMIN_MENU = {"Images": 327, "Grades": 350, "Reports": 374, "Subjects": 396, "Layouts": 418, "Classes": 440,
              "Teachers": 462, "Pupils": 484, "Statement banks": 506, "Documents": 528}
ADMIN_MENU_X = 608
# Over the main window, where the program puts them the first time.
LAYOUTS_HELP = (356, 670)
PUPILS_ROW_LEO = (461, 549)
PUPILS_DELETE = (844, 675)
# Inside windows, from the place xdotool gives for them.
CONFLICT_USE_OTHERS = (611, 263)
LEGACY_VIEW = (454, 311)
# The program's own windows and messages are titled with its name alone.
OWN_WINDOW = "^Quillmark$"
CONFLICT_WIDTH = 944
LEGACY_WIDTH = 944
USE_YOUR_TEXT = (612, 624)
# The login window, centred on the screen.
LOGIN_OPTIONS = (611, 774)
LOGIN_HEADER = (806, 236)  # in the conflict window, centred on the main window
# The copy offer's first choice, "Copy to Applications.", inside its window,
# and the colour of the ring around a button with the keys.
OFFER_FIRST_CHOICE = (4, 60, 466, 83)
OFFER_RING = "#308cc6"


def pupil_row(index):
    return (160, 299 + 27 * index)


class Failure(Exception):
    pass


class Timeout(Failure):
    """Something awaited did not come in time."""


class Desktop:
    """An X server, a window manager and the stand-in, for the whole run."""

    def __init__(self, build):
        self.build = os.path.abspath(build)
        self.work = tempfile.mkdtemp(prefix="qm-desktop-")
        self.procs = []
        self.programs = []
        self.display = self._start_x()
        self._start_hub()

    def _spawn(self, args, **kw):
        p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True, **kw)
        self.procs.append(p)
        return p

    def _start_x(self):
        for n in range(171, 190):
            if os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
                continue
            self._spawn(["Xvfb", f":{n}", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"])
            for _ in range(100):
                if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                    break
                time.sleep(0.05)
            display = f":{n}"
            self.env = dict(os.environ, DISPLAY=display)
            self.env.pop("QT_QPA_PLATFORM", None)
            self.env.pop("WAYLAND_DISPLAY", None)
            self._spawn(["openbox"], env=self.env)
            time.sleep(1.0)
            return display
        raise RuntimeError("no free X display")

    def _start_hub(self):
        tls = os.path.join(self.work, "tls")
        os.makedirs(tls, mode=0o700)
        out = open(os.path.join(self.work, "hub.out"), "w")
        p = subprocess.Popen([os.path.join(self.build, "tools/localhub/localhub"), "--db",
                              os.path.join(self.work, "hub.sqlite"), "--fixture",
                              os.path.join(ROOT, "tools/localhub/demo_school.json"), "--tls-dir", tls],
                             stdout=out, stderr=subprocess.DEVNULL, start_new_session=True)
        self.procs.append(p)
        line = ""
        for _ in range(200):
            with open(os.path.join(self.work, "hub.out")) as f:
                line = f.readline()
            if line.startswith("primary="):
                break
            time.sleep(0.05)
        ports = dict(part.split("=") for part in line.split())
        self.hosts = f"127.0.0.1:{ports['primary']},127.0.0.1:{ports['secondary']}"
        self.control = int(ports["control"])

    def hub(self, path, body=None):
        data = json.dumps(body).encode() if body is not None else (b"{}" if path != "/__standin/log" else None)
        req = urllib.request.Request(f"http://127.0.0.1:{self.control}{path}", data=data)
        with urllib.request.urlopen(req, timeout=10) as r:
            return json.loads(r.read() or b"null")

    def close(self):
        for p in reversed(self.procs):
            try:
                os.killpg(p.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for p in self.procs:
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)
        shutil.rmtree(self.work, ignore_errors=True)


class Program:
    """One start of the program, signed in as `user` or at its login window."""

    def __init__(self, desk, user=None, data=None, executable=None, extra_env=None):
        self.desk = desk
        self.data = data or tempfile.mkdtemp(prefix="data-", dir=desk.work)
        folder = os.path.join(self.data, "Quillmark")
        os.makedirs(folder, mode=0o700, exist_ok=True)
        with open(os.path.join(folder, "proxy.txt"), "w") as f:
            f.write("ServerSSL=0\nUseProxy=0\n")
        for login in ("jpatel", "larkspur"):
            user_folder = os.path.join(folder, "LARKSPUR", login)
            os.makedirs(user_folder, mode=0o700, exist_ok=True)
            personal = os.path.join(user_folder, "personal.txt")
            if not os.path.exists(personal):
                with open(personal, "w") as f:
                    f.write("[Settings]\nSeenTerms=1\nSeenNewsletter=1\n")
        env = dict(desk.env, QUILLMARK_HOSTS=desk.hosts, **(extra_env or {}))
        args = [executable or os.path.join(desk.build, "Quillmark")]
        if user:
            env["QUILLMARK_SIGNIN_PASSWORD"] = PASSWORD
            args += ["-licence", "larkspur", "-username", user]
        args += ["-path", self.data + "/"]
        self.proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
        desk.programs.append(self)

    def running(self):
        return self.proc.poll() is None

    def stop(self):
        if self.running():
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)


def xdo(desk, *args):
    subprocess.run(["xdotool", *[str(a) for a in args]], env=desk.env, check=True, capture_output=True)


def key(desk, *keys):
    for k in keys:
        xdo(desk, "key", "--clearmodifiers", k)
        time.sleep(0.25)


def type_text(desk, text):
    xdo(desk, "type", "--delay", 60, text)
    time.sleep(0.3)


def click(desk, at):
    xdo(desk, "mousemove", at[0], at[1])
    time.sleep(0.15)
    xdo(desk, "click", 1)
    time.sleep(0.4)


def windows_named(desk, part):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", part], env=desk.env,
                       capture_output=True, text=True)
    return r.stdout.split()


def geometry(desk, window):
    """The window's place and size as xdotool gives them under openbox."""
    shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=desk.env,
                           capture_output=True, text=True).stdout
    return {k: int(v) for k, v in (line.split("=") for line in shell.split()) if k != "WINDOW"}


def window_named(desk, part, timeout=30, width=None):
    """A window whose title matches `part`; with `width`, only one that wide
    (the program's own windows and messages share one title)."""
    end = time.time() + timeout
    while time.time() < end:
        for window in windows_named(desk, part):
            if width is None or geometry(desk, window).get("WIDTH") == width:
                return window
        time.sleep(0.2)
    raise Timeout(f"no window named like {part!r}{f' {width} wide' if width else ''} came")


def click_in(desk, window, at):
    place = geometry(desk, window)
    click(desk, (place["X"] + at[0], place["Y"] + at[1]))


def came(condition, timeout):
    """Whether `condition` holds within `timeout` seconds."""
    end = time.time() + timeout
    while time.time() < end:
        if condition():
            return True
        time.sleep(0.2)
    return False


def wait_for(what, condition, timeout=30):
    if not came(condition, timeout):
        raise Timeout(f"waited in vain for {what}")


def wait_quiet(desk, command, quiet=3.0, timeout=60):
    """Until no request of `command` has come for `quiet` seconds."""
    end = time.time() + timeout
    count, since = -1, time.time()
    while time.time() < end:
        now = len(requests_of(desk, command))
        if now != count:
            count, since = now, time.time()
        elif time.time() - since >= quiet:
            return
        time.sleep(0.2)
    raise Timeout(f"{command} requests never stopped")


def requests_of(desk, command):
    return [e for e in desk.hub("/__standin/log") if e.get("command") == command]


def saved_texts(desk):
    texts = []
    for e in requests_of(desk, "saveparagraph"):
        body = json.loads(e.get("body") or "{}")
        text = body.get("body", "")
        text = text.replace("-", "+").replace("_", "/").replace(" ", "+")
        text += "=" * (-len(text) % 4)
        texts.append((int(body.get("student", "0")), base64.b64decode(text).decode("utf-8", "replace")))
    return texts


def settle(seconds=1.0):
    time.sleep(seconds)


def signed_in_main_window(desk, user, extra_env=None):
    program = Program(desk, user, extra_env=extra_env)
    window_named(desk, f"Logged in as {user}")
    settle(3)  # the administration message comes over the window
    return program


def expect(condition, message):
    if not condition:
        raise Failure(message)


def save(desk):
    """Save clicked: the texts the service receives for it."""
    before = len(requests_of(desk, "saveparagraph"))
    click(desk, SAVE_BUTTON)
    wait_for("a save", lambda: len(requests_of(desk, "saveparagraph")) > before)
    return [t for _, t in saved_texts(desk)[before:]]


def expect_saved(desk, words):
    """Save clicked: the service receives a new text holding `words`. Returns
    the texts this save sent."""
    sent = save(desk)
    expect(any(words in t for t in sent), f"saved: {sent}")
    return sent


def admin_window(desk, entry):
    """Admin -> `entry`: the window it opens."""
    click(desk, ADMIN_BUTTON)
    click(desk, (ADMIN_MENU_X, ADMIN_MENU[entry]))
    return window_named(desk, OWN_WINDOW)


def until_closed(desk, window, what):
    wait_for(f"{what} to close", lambda: window not in windows_named(desk, OWN_WINDOW), 10)


def recording_opener(desk):
    """An opener first on the program's PATH that writes down what the
    program asks the desktop to open (help pages go through it) instead of
    starting a browser. Returns the program's environment and the record."""
    folder = os.path.join(desk.work, "opener")
    record = os.path.join(folder, "opened.txt")
    os.makedirs(folder, exist_ok=True)
    if os.path.exists(record):
        os.remove(record)
    with open(os.path.join(folder, "xdg-open"), "w") as f:
        f.write(f'#!/bin/sh\necho "$@" >> "{record}"\n')
    os.chmod(os.path.join(folder, "xdg-open"), 0o755)
    return {"PATH": folder + os.pathsep + desk.env.get("PATH", "")}, record


def opened(record):
    if not os.path.exists(record):
        return []
    with open(record) as f:
        return f.read().split()


def empty_home(desk):
    """A home folder of its own, so nothing of the machine's is found."""
    home = tempfile.mkdtemp(prefix="home-", dir=desk.work)
    return {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local/share")}



# ---- the screen as the X server holds it ------------------------------------

def screen_pixels(desk, x, y, w, h):
    """The screen's pixels in the rectangle, read from the X server: rows of
    (r, g, b), or None when the rectangle is not on the screen."""
    x, y = max(0, x), max(0, y)
    w, h = min(w, 1600 - x), min(h, 1000 - y)
    if w <= 0 or h <= 0:
        return None
    try:
        screen = screen_reading.Screen(desk.display)
    except RuntimeError:
        return None
    try:
        grab = screen.grab((x, y, w, h))
    except RuntimeError:
        return None
    finally:
        screen.close()
    return [[grab.rgb(px, py) for px in range(x, x + w)] for py in range(y, y + h)]


def content_origin(desk, window):
    """Where the window's content starts on the screen, as the X server
    places it (xdotool's geometry is off by the frame under openbox)."""
    screen = screen_reading.Screen(desk.display)
    try:
        return screen.place(window)[:2]
    finally:
        screen.close()


def ring_shown(desk, x, y, w, h, colour):
    """Whether a ring in `colour` ("#rrggbb") runs around the rectangle: along
    each edge, within a few pixels of it, most steps find that colour."""
    band = 4
    rows = screen_pixels(desk, x - band, y - band, w + 2 * band, h + 2 * band)
    if rows is None:
        return False
    want = tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))

    def near(p):
        return sum(abs(a - b) for a, b in zip(p, want)) < 90

    height, width = len(rows), len(rows[0])
    hits = steps = 0
    for cx in range(band + 4, width - band - 4, 4):  # top and bottom edges
        for edge in (band, height - band - 1):
            steps += 1
            hits += any(near(rows[yy][cx]) for yy in range(max(0, edge - band), min(height, edge + band + 1)))
    for cy in range(band + 4, height - band - 4, 4):  # left and right edges
        for edge in (band, width - band - 1):
            steps += 1
            hits += any(near(rows[cy][xx]) for xx in range(max(0, edge - band), min(width, edge + band + 1)))
    return steps > 0 and hits >= 0.8 * steps


class WindowOpener:
    """The test program that opens the shared window list's windows on this
    X server when told (tests/handlers/desktop_windows_test.cpp)."""

    def __init__(self, desk, extra_env):
        # On this X server: the test program would take the offscreen platform.
        env = dict(desk.env, QM_DESKTOP_WINDOWS="1", QT_QPA_PLATFORM="xcb", **extra_env)
        self.proc = subprocess.Popen([os.path.join(desk.build, "test_handlers"),
                                      "--gtest_filter=DesktopWindows.OpenWhatTheSweepNames"],
                                     env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
        self.buffer = b""
        self.answer(120)  # "ready", once signed in at its stand-in

    def answer(self, timeout=60):
        end = time.time() + timeout
        while True:
            while b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                if line.startswith(b"@@ "):
                    return line[3:].decode()
            left = end - time.time()
            if left <= 0 or self.proc.poll() is not None:
                raise Timeout("the window opener did not answer")
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 4096)
                if not chunk:
                    raise Failure("the window opener ended")
                self.buffer += chunk

    def ask(self, line, timeout=60):
        self.proc.stdin.write((line + "\n").encode())
        self.proc.stdin.flush()
        return self.answer(timeout)

    def open(self, name):
        """Opens the window and waits for it to have the keys: where they are."""
        words = self.ask(f"open {name}", 90).split()
        if words[0] != "focus":
            raise Failure(f"{name}: {' '.join(words)}")
        return {"control": int(words[1]), "kind": words[2], "rect": tuple(int(v) for v in words[3:7]),
                "colour": words[7]}

    def requests(self):
        return self.ask("log").split()[1:]

    def stop(self):
        if self.proc.poll() is None:
            try:
                self.ask("quit", 10)
                self.proc.wait(timeout=20)
            except (Failure, subprocess.TimeoutExpired):
                os.killpg(self.proc.pid, signal.SIGKILL)


def sweep_sample(names):
    asked = os.environ.get("QM_SWEEP_SEED", "random")
    seed = random.SystemRandom().randrange(1 << 30) if asked in ("", "random") else int(asked)
    size = int(os.environ.get("QM_SWEEP_WINDOWS", "14"))
    rng = random.Random(seed)
    chosen = names if size <= 0 or size >= len(names) else rng.sample(names, size)
    print(f"window sweep: seed {seed}, {len(chosen)} of {len(names)} windows: {' '.join(chosen)}", flush=True)
    return rng, chosen

# ---- the roads --------------------------------------------------------------

def road_message_keeps_the_keys_over_a_clicked_owner(desk):
    """While a message is up a click on the main window leaves the keys with
    the message: Return answers it and the typing after it reaches the page."""
    program = signed_in_main_window(desk, "jpatel")
    click(desk, PUPIL_LIST_EMPTY)
    key(desk, "Return")
    settle()
    type_text(desk, "Alpha")
    expect_saved(desk, "Alpha")
    program.stop()


def road_bank_view_button_leaves_the_keys_in_the_text(desk):
    """A click on a bank view button leaves the keys in the text with the caret."""
    program = signed_in_main_window(desk, "jpatel")
    key(desk, "Return")
    settle()
    click(desk, CURRICULUM_BUTTON)
    type_text(desk, "Bravo")
    expect_saved(desk, "Bravo")
    program.stop()


def login_window_with_teachers(desk):
    """The program at its login window, the account's teachers listed."""
    program = Program(desk)
    window_named(desk, "Quillmark")
    settle(2)
    type_text(desk, "larkspur")
    key(desk, "Return")  # searches the account's teachers
    wait_for("the teachers", lambda: requests_of(desk, "getusernames"))
    settle(1)
    return program


def road_keyboard_only(desk):
    """Sign in, open the second pupil, type a sentence, save and make the
    report as PDF, with no pointer event."""
    program = login_window_with_teachers(desk)
    # The search leaves the keys in the list, the administrator chosen: Down
    # chooses the next teacher, Tab goes on to the password.
    key(desk, "Down", "Tab")
    type_text(desk, PASSWORD)
    key(desk, "Return")
    wait_for("the sign-in", lambda: requests_of(desk, "validate"))
    signed = [json.loads(e.get("body") or "{}").get("username") for e in requests_of(desk, "validate")]
    expect(signed == ["jpatel"], f"signed in as {signed}, not the teacher chosen with Down")
    try:
        window_named(desk, "Logged in as", timeout=12)
    except Failure:
        key(desk, "Return")  # the terms, the first time on this computer
        window_named(desk, "Logged in as")
    settle(3)
    key(desk, "Return")  # the administration message
    settle()
    key(desk, "F6", "F6")  # page -> statements -> pupil list
    key(desk, "Down")  # the second pupil
    wait_for("the second pupil's report", lambda: len(requests_of(desk, "downloaddocument")) >= 2, 20)
    settle(1)
    key(desk, "Return")  # on to the page
    type_text(desk, " Charlie works well.")
    key(desk, "ctrl+s")
    wait_for("a save", lambda: requests_of(desk, "saveparagraph"))
    saved = saved_texts(desk)
    opened = [json.loads(e.get("body") or "{}").get("student") for e in requests_of(desk, "downloaddocument")]
    expect(any("Charlie works well." in t for _, t in saved), f"saved: {saved}")
    expect(all(str(s) == opened[-1] and str(s) != opened[0] for s, _ in saved),
           f"saved for {[s for s, _ in saved]}, opened {opened}: the second pupil's text")
    # Report as PDF: F10, Right to Backups, Down opens its menu, Up from its
    # end to "Report as PDF" (the administrator's menu has one entry more at
    # its top), Right to its "Selected" entry, Return.
    folder = os.path.join(desk.work, "pdf")
    os.makedirs(folder, exist_ok=True)
    key(desk, "F10", *["Right"] * 6, "Down")
    settle(1)
    key(desk, "Up", "Up", "Up", "Up", "Right", "Return")
    settle(2)
    type_text(desk, folder)
    key(desk, "Return")  # the folder chosen
    settle(2)
    key(desk, "Tab", "Return")  # "Change PDF filename?" No
    wait_for("the report as PDF", lambda: any(n.endswith(".pdf") for n in os.listdir(folder)), 30)
    pdf = os.path.join(folder, [n for n in os.listdir(folder) if n.endswith(".pdf")][0])
    settle(1)
    if shutil.which("pdfinfo"):
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
        expect("Pages:" in info, f"the PDF reads as one: {info}")
    program.stop()


def road_message_after_a_file_dialog_goes_back_to_its_window(desk):
    """Layouts -> Export -> a file name -> "Layout exported." -> Return: the
    keys are Layouts' again, so typing does not reach the page behind it and
    Escape closes Layouts."""
    program = signed_in_main_window(desk, "larkspur")
    key(desk, "Return")
    settle()
    admin_window(desk, "Layouts")
    settle()
    click(desk, (365, 394))  # Standard KS2
    click(desk, (723, 670))  # Export
    settle(2)
    target = os.path.join(desk.work, "exported.pfl")
    type_text(desk, target)
    key(desk, "Return")
    wait_for("the exported file", lambda: os.path.exists(target))
    settle(1)
    key(desk, "Return")  # "Layout exported."
    settle(1)
    type_text(desk, "qq")
    key(desk, "Escape")  # closes Layouts
    settle(1)
    click(desk, SAVE_BUTTON)
    settle(2)
    saved = saved_texts(desk)
    expect(not any("qq" in t for _, t in saved), f"typed into the page behind Layouts: {saved}")
    program.stop()


def type_while_the_second_pupil_fails_to_load(desk, text):
    """Every fetch of a text answered 503 from now on; the second pupil
    clicked and `text` typed while its fetch goes on, until the fetching
    stops. The faults stay set for the caller to clear."""
    desk.hub("/__standin/fault", {"endpoint": "downloaddocument", "host": "*", "mode": "http", "status": 503,
                                  "count": -1})
    click(desk, pupil_row(2))
    type_text(desk, text)
    wait_quiet(desk, "downloaddocument")


def road_words_typed_during_a_fetch_that_ends_in_a_message(desk):
    """A pupil held on this computer, fetched again: the fetch ends in its 503
    message, and the words typed meanwhile reach the page."""
    first = signed_in_main_window(desk, "jpatel")
    key(desk, "Return")
    click(desk, pupil_row(2))
    wait_for("the pupil's report", lambda: len(requests_of(desk, "downloaddocument")) >= 2)
    settle(2)
    click(desk, QUIT_BUTTON)
    wait_for("the program to end", lambda: not first.running(), 20)
    program = Program(desk, "jpatel", data=first.data)
    window_named(desk, "Logged in as")
    settle(3)
    key(desk, "Return")
    settle()
    type_while_the_second_pupil_fails_to_load(desk, " Delta")
    key(desk, "Return")  # the service's 503 message
    settle(2)
    desk.hub("/__standin/faults/clear")
    expect_saved(desk, "Delta")
    program.stop()


def road_words_typed_while_an_unheld_pupil_fails_to_load_are_named(desk):
    """A pupil never opened on this computer, fetched while " Quebec." is
    typed: the fetch ends in its 503 message, the page cannot be written, and
    a message names what was not kept instead of dropping it unseen."""
    program = signed_in_main_window(desk, "jpatel")
    key(desk, "Return")
    settle()
    type_while_the_second_pupil_fails_to_load(desk, " Quebec.")
    window_named(desk, OWN_WINDOW)  # the service's 503 message
    settle()
    key(desk, "Return")
    settle(3)
    expect(windows_named(desk, OWN_WINDOW), "nothing said the words typed were not kept")
    key(desk, "Return")
    desk.hub("/__standin/faults/clear")
    settle()
    sent = saved_after_save(desk)
    expect(not any("Quebec" in t for t in sent), f"the words reached a text after all: {sent}")
    program.stop()


def road_run_location_offer_answers_clicks_not_focus(desk):
    """Started from a Downloads folder the program offers to copy itself:
    Tab moving over its buttons opens nothing, and a click on "Copy to your
    Desktop" copies it there and starts the copy."""
    env = empty_home(desk)
    home = env["HOME"]
    downloads = os.path.join(home, "Downloads")
    os.makedirs(downloads, exist_ok=True)
    shutil.copy2(os.path.join(desk.build, "Quillmark"), downloads)
    program = Program(desk, "jpatel", executable=os.path.join(downloads, "Quillmark"), extra_env=env)
    window = window_named(desk, "Quillmark")
    settle(2)
    key(desk, "Tab", "Tab", "Tab", "Tab")
    settle(1)
    click_in(desk, window, (237, 188))  # "Copy to your Desktop."
    copy = os.path.join(home, "Desktop", "Quillmark")
    wait_for("the copy on the Desktop", lambda: os.path.exists(copy) and
             os.path.getsize(copy) == os.path.getsize(os.path.join(downloads, "Quillmark")), 30)
    wait_for("this run to end, the copy started", lambda: not program.running(), 30)
    subprocess.run(["pkill", "-f", "--", copy], capture_output=True)


def road_words_typed_while_a_save_waits_survive_the_other_teachers_text(desk):
    """Another teacher has saved the paragraph; this teacher's Save waits on
    the service while more words are typed, the conflict comes, and "Use
    other teacher's text" keeps the words typed during the wait: they reach
    the page and the service with the next Save."""
    mine = signed_in_main_window(desk, "jpatel")
    key(desk, "Return")
    settle()
    other = signed_in_main_window(desk, "larkspur")
    key(desk, "Return")
    settle()
    type_text(desk, "Kilo from the head.")
    expect_saved(desk, "Kilo from the head.")
    other.stop()
    xdo(desk, "windowactivate", "--sync", window_named(desk, "Logged in as jpatel"))
    settle()
    type_text(desk, "Lima")
    desk.hub("/__standin/fault", {"endpoint": "saveparagraph", "host": "*", "mode": "delay", "delay_ms": 4000,
                                  "count": 1})
    before = len(requests_of(desk, "saveparagraph"))
    click(desk, SAVE_BUTTON)
    wait_for("the save on its way", lambda: len(requests_of(desk, "saveparagraph")) > before, 10)
    type_text(desk, " Mike")  # while the service holds the save
    conflict = window_named(desk, OWN_WINDOW, width=CONFLICT_WIDTH)
    settle()
    click_in(desk, conflict, CONFLICT_USE_OTHERS)
    until_closed(desk, conflict, "the conflict window")
    settle()
    type_text(desk, " November")
    sent = expect_saved(desk, "November")
    # The caret stood at the end of this teacher's text, so the words follow
    # the other teacher's.
    expect("Kilo from the head. Mike November" in sent,
           f"the other teacher's text with the words typed during the wait after it: {sent}")
    mine.stop()


def road_return_in_an_administration_window_opens_no_help(desk):
    """Each administration window takes a Return at once without opening the
    help page (its default happens, or nothing); Help itself still opens it."""
    env, record = recording_opener(desk)
    program = signed_in_main_window(desk, "larkspur", extra_env=env)
    key(desk, "Return")
    settle()
    opened_by_return = []
    for entry in ADMIN_MENU:
        window = admin_window(desk, entry)
        settle()
        before = len(opened(record))
        key(desk, "Return")
        settle()
        if window in windows_named(desk, OWN_WINDOW):
            key(desk, "Escape")
        until_closed(desk, window, entry)
        if len(opened(record)) > before:
            opened_by_return.append(entry)
    expect(not opened_by_return, f"Return opened {set(opened(record))} in {opened_by_return}")
    admin_window(desk, "Layouts")
    settle()
    click(desk, LAYOUTS_HELP)
    wait_for("Help to open its page", lambda: opened(record), 10)
    program.stop()


def road_tab_leaves_an_attendance_cell_with_its_figure(desk):
    """Edit Attendance, Oliver's Attended cell, 120, Tab, 3, Finish editing:
    the service receives 120."""
    program = signed_in_main_window(desk, "jpatel")
    key(desk, "Return")
    settle()
    click(desk, EDIT_ATTENDANCE)
    settle()
    click(desk, (ATTENDED_COLUMN, pupil_row(1)[1]))
    type_text(desk, "120")
    key(desk, "Tab")
    type_text(desk, "3")
    click(desk, EDIT_ATTENDANCE)  # Finish editing
    window_named(desk, OWN_WINDOW)  # "Are you sure you want to save 1 change(s)"
    settle()
    key(desk, "Return")
    wait_for("the attendance at the service", lambda: requests_of(desk, "updatedocument"), 15)
    sent = [json.loads(e.get("body") or "{}") for e in requests_of(desk, "updatedocument")]
    expect([b.get("attended") for b in sent] == ["120"], f"attendance sent: {sent}")
    program.stop()


def road_legacy_view_leaves_tab_and_escape_to_its_window(desk):
    """Legacy past reports, a click on its report view, Tab, Escape: the
    window closes."""
    program = signed_in_main_window(desk, "jpatel", extra_env=empty_home(desk))
    key(desk, "Return")
    settle()
    click(desk, BACKUPS_BUTTON)
    click(desk, LEGACY_ENTRY)
    window_named(desk, OWN_WINDOW)  # "No 'legacy' past reports found."
    settle()
    key(desk, "Return")
    legacy = window_named(desk, OWN_WINDOW, width=LEGACY_WIDTH)
    settle()
    click_in(desk, legacy, LEGACY_VIEW)
    key(desk, "Tab", "Escape")
    expect(came(lambda: legacy not in windows_named(desk, OWN_WINDOW), 5), "Escape left Legacy past reports open")
    program.stop()


def road_alt_chord_types_nothing(desk):
    """Alt+F in the report types nothing."""
    program = signed_in_main_window(desk, "jpatel")
    key(desk, "Return")
    settle()
    type_text(desk, "Echo")
    key(desk, "alt+f")
    type_text(desk, "Golf")
    sent = expect_saved(desk, "Golf")
    expect(any("EchoGolf" in t for t in sent), f"saved: {sent}")
    program.stop()


def road_return_answers_no_to_a_question_that_loses_work(desk):
    """The pupil delete question and "Leave Batchscribe?" open on No: Return
    keeps the pupil at the service and the text in Batchscribe."""
    program = signed_in_main_window(desk, "larkspur")
    key(desk, "Return")
    settle()
    pupils = admin_window(desk, "Pupils")
    settle()
    click(desk, PUPILS_ROW_LEO)
    click(desk, PUPILS_DELETE)
    wait_for("the delete question", lambda: len(windows_named(desk, OWN_WINDOW)) == 2, 10)
    settle()
    key(desk, "Return")
    wait_for("the question to go", lambda: windows_named(desk, OWN_WINDOW) == [pupils], 10)
    settle(2)
    deleted = requests_of(desk, "deletestudent")
    key(desk, "Escape")
    until_closed(desk, pupils, "Pupils")
    click(desk, BATCHSCRIBE_BUTTON)
    settle(2)
    type_text(desk, "Oscar")
    click(desk, BATCHSCRIBE_EXIT)
    question = window_named(desk, OWN_WINDOW)  # "Leave Batchscribe?"
    settle()
    key(desk, "Return")
    until_closed(desk, question, "the question")
    type_text(desk, " Papa")
    click(desk, BATCHSCRIBE_ADD)  # to the pupil chosen, Grace
    settle(2)
    sent = save(desk)
    expect(not deleted and any("Oscar Papa" in t for t in sent),
           f"deleted: {[e.get('body') for e in deleted]}; saved from Batchscribe: {sent}")
    program.stop()


def road_conflict_keeps_the_words_typed_while_the_save_waited(desk):
    """Another teacher saves Oliver's English first; this teacher's Save waits
    on the service and the teacher types on: the conflict comes with those
    words in the teacher's text, and "Use your text" sends them."""
    head = signed_in_main_window(desk, "larkspur")
    key(desk, "Return")
    teacher = signed_in_main_window(desk, "jpatel")
    key(desk, "Return")
    settle()
    click(desk, pupil_row(1))  # Oliver, the caret at the end of his English
    settle(2)
    type_text(desk, " Reads daily.")
    xdo(desk, "windowactivate", "--sync", window_named(desk, "Logged in as larkspur"))
    settle()
    click(desk, pupil_row(2))  # Oliver in the list of every class
    settle(2)
    type_text(desk, " Written by the head.")
    click(desk, SAVE_BUTTON)
    wait_for("the head's save", lambda: any("Written by the head." in t for _, t in saved_texts(desk)))
    desk.hub("/__standin/log/clear")
    desk.hub("/__standin/fault", {"endpoint": "saveparagraph", "host": "*", "mode": "delay", "count": 1,
                                  "delay_ms": 4000})
    xdo(desk, "windowactivate", "--sync", window_named(desk, "Logged in as jpatel"))
    settle()
    click(desk, SAVE_BUTTON)
    type_text(desk, " Typed in wait.")
    wait_for("the save", lambda: requests_of(desk, "saveparagraph"), 15)
    settle(6)  # the reply's 4 s, then the conflict window
    click(desk, USE_YOUR_TEXT)
    wait_for("the text sent again", lambda: len(requests_of(desk, "saveparagraph")) >= 2)
    texts = [t for _, t in saved_texts(desk)]
    expect(texts[-1].endswith("Reads daily. Typed in wait."), f"saved: {texts}")
    teacher.stop()
    head.stop()


def road_login_window_takes_no_focus_or_pointer_passing_as_use(desk):
    """The login window with its options open: Tab over every control, a
    click on its header and the pointer over the teacher list change no
    setting, so closing it asks nothing: the program ends and leaves the
    connection settings as they were."""
    program = login_window_with_teachers(desk)
    proxy = os.path.join(program.data, "Quillmark", "proxy.txt")
    with open(proxy) as f:
        before = f.read()
    click(desk, LOGIN_OPTIONS)
    key(desk, *["Tab"] * 24)
    click(desk, LOGIN_HEADER)
    for y in (310, 350, 400):
        xdo(desk, "mousemove", 800, y)
        time.sleep(0.2)
    settle()
    key(desk, "alt+F4")
    wait_for("the program to end without a question", lambda: not program.running(), 15)
    with open(proxy) as f:
        expect(f.read() == before, "the connection settings were written again")


def road_second_start_on_the_same_folder_brings_the_first_forward(desk):
    """An icon clicked twice: the second start on the first's data folder
    says the program is already running with that folder and ends, and the
    first's main window, minimised, comes back; a start on a folder of its
    own runs beside it. A lock left by a killed program blocks nothing. At
    the login window, kept above other windows, the message still shows on
    top of it, where the keys go."""
    at_login = Program(desk)
    login = window_named(desk, r"^Quillmark .*release")
    settle(2)
    second = Program(desk, data=at_login.data)
    message = None
    end = time.time() + 30
    while message is None and time.time() < end:
        message = next((w for w in windows_named(desk, "^Quillmark$") if w != login), None)
        time.sleep(0.2)
    expect(message is not None, "the second start showed no message")
    settle(1)
    stacking = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=desk.env,
                              capture_output=True, text=True).stdout
    order = [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", stacking)]
    expect(int(message) in order and int(login) in order and order.index(int(message)) > order.index(int(login)),
           "the second start's message is under the login window")
    key(desk, "Return")
    wait_for("the second start to end", lambda: not second.running(), 20)
    expect(at_login.running(), "the program at its login window ended")
    at_login.stop()
    first = signed_in_main_window(desk, "jpatel")
    main = window_named(desk, "Logged in as jpatel")
    xdo(desk, "windowminimize", main)
    wait_for("the main window to go", lambda: main not in windows_named(desk, "Logged in as jpatel"), 15)
    second = Program(desk, "jpatel", data=first.data)
    window_named(desk, "^Quillmark$")  # the message, under the program's name
    wait_for("the first window back", lambda: main in windows_named(desk, "Logged in as jpatel"), 15)
    key(desk, "Return")
    wait_for("the second start to end", lambda: not second.running(), 20)
    expect(second.proc.returncode == 0, f"the second start ended with {second.proc.returncode}")
    expect(first.running(), "the first program ended")
    other = Program(desk)
    window_named(desk, "^Quillmark$")  # its login window
    settle(2)
    expect(other.running(), "a start on another folder ended")
    other.stop()
    # Killed without letting go: the next start takes the folder over.
    os.killpg(first.proc.pid, signal.SIGKILL)
    first.proc.wait(timeout=10)
    again = Program(desk, "jpatel", data=first.data)
    window_named(desk, "Logged in as jpatel")
    expect(again.running(), "a lock left by a killed program blocked the start")
    again.stop()
# ---- sweeps: where the keys go, read from the screen -------------------------

# The parts of the main window the sweeps click on and read, in screen pixels
# (maximised on 1600x1000 as above), as x, y, width and height.
PAGE_AREA = (897, 154, 608, 575)  # what the page shows through, inside its frame: the sheet, its boxes, the grey
# around it; a caret at its very edge is cut by the grab and read as a box side
PUPIL_GRID = (80, 186, 787, 544)  # the pupil list's canvas, its column header with it
STATEMENT_PART = (372, 738, 1125, 186)  # the statement area: heading tabs and options and the list
SEARCH_HISTORY = (84, 828, 276, 94)  # the list of past searches beside it
STATEMENT_LIST = (370, 790, 1130, 136)  # the statement list's canvas, under its scroll bar at the right
TOOLBAR_GAPS = [(800, 70), (1200, 60), (1480, 90), (500, 136), (800, 136), (1490, 136)]
CARET_HEIGHT = 14  # a caret of the page's text is at least this tall, and less than twice it
RING_COLOUR = (48, 140, 198)  # the ring of a part that has the keys
GRID_STEP = 28
MARKERS = ["Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel", "India", "Juliet", "Kilo",
           "Lima", "Mike", "November", "Oscar", "Papa", "Quebec", "Romeo", "Sierra", "Tango", "Uniform",
           "Victor", "Whiskey", "Xray", "Yankee", "Zulu"]


# The click sweep's sample in CI: one that every run takes alike, so that a
# run fails for the program, not for the draw. QM_SWEEP_SEED=random draws a
# new one (printed), to look further.
CLICK_SWEEP_SEED = 449767084


def sweep_random():
    """A generator of the click sweep's points, its seed printed so that a
    failing sample can be run again (QM_SWEEP_SEED)."""
    asked = os.environ.get("QM_SWEEP_SEED") or str(CLICK_SWEEP_SEED)
    seed = random.SystemRandom().randrange(1 << 31) if asked == "random" else int(asked)
    print(f"  sweep seed {seed} (QM_SWEEP_SEED={seed} runs the same sample)", flush=True)
    return random.Random(seed)


def grid(box, step=GRID_STEP):
    x, y, w, h = box
    return [(px, py) for py in range(y + step // 2, y + h, step) for px in range(x + step // 2, x + w, step)]


def page_caret(screen):
    """A grab of the page area, once the program has finished drawing it (an
    opening pupil's page scrolls and is drawn after its document came), and
    the caret it shows there, or None."""
    shot = screen.settled(PAGE_AREA)
    found = screen_reading.carets(shot, PAGE_AREA, CARET_HEIGHT)
    expect(len(found) <= 1, f"more than one caret on the page: {found}")
    return shot, (found[0] if found else None)


def after_caret(caret):
    """The stretch of the caret's line where typing at the caret shows."""
    x, top, bottom = caret
    left = max(PAGE_AREA[0], x - 4)
    return (left, top, min(PAGE_AREA[0] + PAGE_AREA[2], left + 120) - left, bottom - top)


def program_windows(desk, program):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(program.proc.pid)], env=desk.env,
                       capture_output=True, text=True)
    return set(r.stdout.split())


def saved_after_save(desk):
    """Save clicked: every text the service has received, once no more come."""
    click(desk, SAVE_BUTTON)
    wait_quiet(desk, "saveparagraph", quiet=3)
    return [t for _, t in saved_texts(desk)]


def road_sweep_clicks_leave_the_keys_where_the_caret_shows(desk):
    """Clicks at a seeded sample of a grid over the page side (boxes, the gaps
    between them, the sheet's margins, the grey around it), the pupil list,
    the statement area and the toolbars' gaps, a marker word typed after each:
    where the grab shows a caret the marker appears there and reaches the
    service; where it shows none, the marker reaches no text."""
    rng = sweep_random()
    program = signed_in_main_window(desk, "jpatel")
    key(desk, "Return")
    settle()
    points = (rng.sample(grid(PAGE_AREA), 10) + rng.sample(grid(PUPIL_GRID), 3) + rng.sample(grid(STATEMENT_PART), 2) +
              rng.sample(grid(SEARCH_HISTORY), 1) + rng.sample(TOOLBAR_GAPS, 2))
    rng.shuffle(points)
    screen = screen_reading.Screen(desk.display)
    at_caret, nowhere, faults, clicked = [], [], [], []
    try:
        windows = program_windows(desk, program)
        for marker, at in zip(MARKERS, points):
            clicked.append(f"{marker} {at}")
            click(desk, at)
            wait_quiet(desk, "downloaddocument", quiet=1.0)
            if program_windows(desk, program) != windows:
                key(desk, "Escape")  # a click that opened a window or a menu: not this sweep's part
                settle()
                continue
            before, caret = page_caret(screen)
            type_text(desk, " " + marker)
            settle(0.5)
            if caret is None:
                nowhere.append((marker, at))
                continue
            at_caret.append((marker, at))
            if not screen_reading.changed(before, screen.grab(PAGE_AREA), after_caret(caret)):
                faults.append(f"{marker} clicked at {at}: typed where no caret showed (the caret at {caret[:2]})")
    finally:
        screen.close()
    sent = saved_after_save(desk)

    def reached(marker):
        # A later click may put the caret inside an earlier marker ("Lim Mikea").
        others = [m for m in MARKERS if m != marker]
        return any(marker in functools.reduce(lambda t, m: t.replace(" " + m, ""), others, text) for text in sent)

    for marker, at in at_caret:
        if not reached(marker):
            faults.append(f"{marker} clicked at {at}: typed at the caret, not saved")
    for marker, at in nowhere:
        if reached(marker):
            faults.append(f"{marker} clicked at {at}: no caret showed, yet it reached a text")
    expect(not faults, "; ".join(faults) + f" (clicked in turn: {', '.join(clicked)})")
    expect(len(at_caret) >= 3, f"too few clicks left a caret to type at: {at_caret}")
    program.stop()


def road_sweep_f6_keys_land_where_the_caret_or_the_ring_shows(desk):
    """F6 and Shift+F6 around the main window, keys typed at each stop: each
    stop shows the page's caret or one ring (the statement list's, the pupil
    list's), and the keys land there: a marker at the caret appears and is
    saved; Down at the ringed pupil list opens the next pupil, a marker at a
    ringed list leaves the page as it was and reaches no text. Then F6 from
    the page to the statements, Down, Return: the chosen statement goes in
    at the page's caret, and so does what is typed next."""
    program = signed_in_main_window(desk, "jpatel")
    key(desk, "Return")
    settle()
    screen = screen_reading.Screen(desk.display)
    at_caret, nowhere, faults = [], [], []
    try:
        for marker, stroke in zip(MARKERS, ["F6", "F6", "F6", "shift+F6", "shift+F6", "shift+F6", "F6"]):
            key(desk, stroke)
            settle(1)
            before, caret = page_caret(screen)
            whole = screen.grab((0, 0, 1600, 1000))
            rings = [name for name, box in (("statements", STATEMENT_LIST), ("pupils", PUPIL_GRID))
                     if screen_reading.ringed(whole, box, RING_COLOUR)]
            if len(rings) + (caret is not None) != 1:
                faults.append(f"{marker} after {stroke}: the caret {caret} and the rings {rings}")
                continue
            if caret is not None:
                type_text(desk, " " + marker)
                settle(0.5)
                at_caret.append(marker)
                if not screen_reading.changed(before, screen.grab(PAGE_AREA), after_caret(caret)):
                    faults.append(f"{marker} after {stroke}: typed where no caret showed")
                continue
            if rings == ["pupils"]:
                key(desk, "Down")  # the next pupil
                wait_quiet(desk, "downloaddocument", quiet=1.0)
                if not screen_reading.changed(whole, screen.grab((0, 0, 1600, 1000)), PUPIL_GRID):
                    faults.append(f"Down after {stroke}: the ringed pupil list did not change")
            before = screen.grab(PAGE_AREA)
            type_text(desk, marker)
            settle(0.5)
            nowhere.append(marker)
            if screen_reading.changed(before, screen.grab(PAGE_AREA), PAGE_AREA):
                faults.append(f"{marker} after {stroke}: typed at the ringed {rings[0]} list, the page changed")
        # The statement list at the keyboard: from the page, F6 reaches it.
        for _ in range(3):
            if page_caret(screen)[1] is not None:
                break
            key(desk, "F6")
            settle(1)
        key(desk, "F6")
        settle(1)
        expect(screen_reading.ringed(screen.grab(STATEMENT_LIST), STATEMENT_LIST, RING_COLOUR),
               "F6 from the page did not ring the statement list")
        key(desk, "Down", "Return")
        settle(1)
        type_text(desk, " Zulu")
    finally:
        screen.close()
    sent = saved_after_save(desk)
    for marker in at_caret:
        if not any(marker in t for t in sent):
            faults.append(f"{marker}: typed at the caret, not saved")
    for marker in nowhere:
        if any(marker in t for t in sent):
            faults.append(f"{marker}: typed at a ringed list, yet it reached a text")
    expect(any("reads with expression." in t and t.rstrip().endswith("Zulu") for t in sent),
           f"the statement chosen and Zulu after it: {sent[-2:]}")
    expect(not faults, "; ".join(faults))
    program.stop()


def road_every_window_opens_again_on_its_first_entry(desk):
    """Each window of the shared window list (a seeded sample): opened, Tab
    pressed a few times, Escape, opened again: the keys are where they were
    at the first opening, on a field or list ringed on the screen, and Return
    opens no help page and sends nothing."""
    env, record = recording_opener(desk)
    env.update(empty_home(desk))
    opener = WindowOpener(desk, env)
    try:
        names = opener.ask("list").split()[1:]
        rng, chosen = sweep_sample(names)
        problems = []
        for name in chosen:
            opener.ask("reset")
            first = opener.open(name)
            tabs = rng.randint(1, 6)
            key(desk, *["Tab"] * tabs, "Escape")
            if not came(lambda: opener.ask(f"visible {name}") == "visible 0", 10):
                problems.append(f"{name}: Escape after {tabs} Tab left it open")
                continue
            again = opener.open(name)
            # A field or list, else the view that takes the keys ("other": a
            # canvas); a window with nothing that takes keys ("none") has no ring.
            if again["control"] != first["control"] or again["kind"] == "button":
                problems.append(f"{name}: opened again on {again['kind']} {again['control']} after {tabs} Tab, "
                                f"first on {first['kind']} {first['control']}")
            elif again["kind"] != "none" and not came(lambda: ring_shown(desk, *again["rect"], again["colour"]), 5):
                problems.append(f"{name}: no ring around {again['kind']} {again['control']} at {again['rect']}")
            before_pages, before_sent = len(opened(record)), len(opener.requests())
            key(desk, "Return")
            settle(1.5)
            if len(opened(record)) > before_pages:
                problems.append(f"{name}: Return opened {opened(record)[before_pages:]}")
            sent = opener.requests()[before_sent:]
            if sent:
                problems.append(f"{name}: Return sent {sent}")
        expect(not problems, "; ".join(problems))
    finally:
        opener.stop()


def offer_answered(desk, env, keys, ring_at):
    """The program started from a Downloads folder: the copy offer's first
    choice is ringed, then `keys` are pressed. Returns the program."""
    downloads = os.path.join(env["HOME"], "Downloads")
    os.makedirs(downloads, exist_ok=True)
    program_file = os.path.join(downloads, "Quillmark")
    if not os.path.exists(program_file):
        shutil.copy2(os.path.join(desk.build, "Quillmark"), downloads)
    program = Program(desk, "jpatel", executable=program_file, extra_env=env)
    window = window_named(desk, OWN_WINDOW)
    left, top = content_origin(desk, window)
    x, y, w, h = ring_at
    expect(came(lambda: ring_shown(desk, left + x, top + y, w, h, OFFER_RING), 10),
           "the offer's first choice is not ringed")
    key(desk, *keys)
    return program


def processes_of(path):
    """The processes running the program file at `path`."""
    found = []
    for pid in os.listdir("/proc"):
        if pid.isdigit():
            try:
                if os.readlink(f"/proc/{pid}/exe") == path:
                    found.append(int(pid))
            except OSError:
                pass
    return found


def road_copy_offer_opens_on_its_first_choice(desk):
    """The copy offer opens with its first choice ringed; Tab, Escape
    continues from the Downloads folder to the main window; the offer made
    again on the next start takes Return as that first choice: no help page
    opens and nothing reaches the service."""
    env, record = recording_opener(desk)
    env.update(empty_home(desk))
    home = env["HOME"]
    program = offer_answered(desk, env, ["Tab", "Tab", "Tab", "Escape"], OFFER_FIRST_CHOICE)
    window_named(desk, "Logged in as jpatel")
    expect(program.running(), "Escape ended the program")
    program.stop()
    expect(not os.path.exists(os.path.join(home, "Desktop", "Quillmark")) and
           not os.path.exists(os.path.join(home, "Applications", "Quillmark")), "Escape copied the program")
    desk.hub("/__standin/log/clear")
    program = offer_answered(desk, env, ["Return"], OFFER_FIRST_CHOICE)
    copy = os.path.join(home, "Applications", "Quillmark")
    wait_for("the copy in Applications", lambda: os.path.exists(copy), 30)
    wait_for("this run to end, the copy started", lambda: not program.running(), 30)
    for pid in processes_of(copy):
        os.kill(pid, signal.SIGTERM)
    expect(not opened(record), f"opened {opened(record)}")
    sent = [e.get("command") for e in desk.hub("/__standin/log")]
    expect(not sent, f"sent {sent}")


ROADS = [
    road_message_keeps_the_keys_over_a_clicked_owner,
    road_bank_view_button_leaves_the_keys_in_the_text,
    road_keyboard_only,
    road_message_after_a_file_dialog_goes_back_to_its_window,
    road_words_typed_during_a_fetch_that_ends_in_a_message,
    road_words_typed_while_an_unheld_pupil_fails_to_load_are_named,
    road_run_location_offer_answers_clicks_not_focus,
    road_words_typed_while_a_save_waits_survive_the_other_teachers_text,
    road_return_in_an_administration_window_opens_no_help,
    road_tab_leaves_an_attendance_cell_with_its_figure,
    road_legacy_view_leaves_tab_and_escape_to_its_window,
    road_alt_chord_types_nothing,
    road_return_answers_no_to_a_question_that_loses_work,
    road_conflict_keeps_the_words_typed_while_the_save_waited,
    road_login_window_takes_no_focus_or_pointer_passing_as_use,
    road_second_start_on_the_same_folder_brings_the_first_forward,
    road_sweep_clicks_leave_the_keys_where_the_caret_shows,
    road_sweep_f6_keys_land_where_the_caret_or_the_ring_shows,
    road_copy_offer_opens_on_its_first_choice,
    road_every_window_opens_again_on_its_first_entry,
]


def fresh_school(desk):
    desk.hub("/__standin/reset")
    desk.hub("/__standin/faults/clear")
    desk.hub("/__standin/log/clear")


def stop_programs(desk):
    for program in desk.programs:
        program.stop()
    desk.programs.clear()


def run_road(desk, road):
    """A road whose awaited window or request did not come is tried once
    more from the start: a window manager on a loaded machine may take longer
    than the road waits. A wrong result fails at once."""
    for attempt in (1, 2):
        fresh_school(desk)
        try:
            road(desk)
            return
        except Failure as e:
            if attempt == 2 or not isinstance(e, Timeout):
                shot = os.path.join(desk.build, f"desktop_{road.__name__[len('road_'):]}.png")
                screen = screen_reading.Screen(desk.display)
                screen_reading.save_png(screen.grab((0, 0, 1600, 1000)), shot)
                screen.close()
                raise Failure(f"{e} (screen: {shot})") from e
            print(f"tried again: {road.__name__[len('road_'):]}: {e}", flush=True)
        finally:
            stop_programs(desk)


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    chosen = sys.argv[2:]
    for tool in ("Xvfb", "openbox", "xdotool"):
        if shutil.which(tool) is None:
            print(f"keyboard_roads: {tool} is missing (scripts/deps.sh installs it)", file=sys.stderr)
            return 1
    # A run stopped from outside (a CI time limit) still ends its X server,
    # stand-in and programs, which run in sessions of their own.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("keyboard_roads: stopped"))
    desk = Desktop(sys.argv[1])
    passed = failed = 0
    try:
        for road in ROADS:
            name = road.__name__[len("road_"):]
            if chosen and name not in chosen:
                continue
            start = time.time()
            try:
                run_road(desk, road)
                passed += 1
                print(f"passed: {name} ({time.time() - start:.0f} s)", flush=True)
            except Failure as e:
                failed += 1
                print(f"FAILED: {name}: {e}", flush=True)
    finally:
        desk.close()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
