#!/usr/bin/env python3
"""Makes the user guide's pictures from the real program: the demo school on
the stand-in, the program on Xvfb under openbox, driven by xdotool as the
desktop roads drive it (keyboard_roads.py), each window grabbed from the X
server and written as a PNG.

    tests/desktop/guide_pictures.py BUILD_DIR [OUT_DIR]

OUT_DIR is docs/guide/pictures unless given; ./test.sh gives a temporary
folder, so that a window that no longer opens the way the guide shows it
fails the tests while the pictures in docs/ change only when made on purpose.
Exits 1, naming the picture, when one could not be made.
"""

import os
import sys

sys.dont_write_bytecode = True  # the checkout stays clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import keyboard_roads as kr  # noqa: E402
import screen_reading  # noqa: E402

# The pictures the guide names, each with the road that shows its window.
PICTURES = []


def picture(function):
    PICTURES.append(function)
    return function


# ---- grabbing ---------------------------------------------------------------

def on_screen(desk, read):
    """`read(screen)` with the desk's X screen open; what the X server
    refuses fails the picture, not the whole run."""
    try:
        screen = screen_reading.Screen(desk.display)
        try:
            return read(screen)
        finally:
            screen.close()
    except RuntimeError as e:
        raise kr.Failure(str(e)) from e


def place_of(desk, window):
    """The window's inside on the screen: x, y, width, height."""
    return on_screen(desk, lambda screen: screen.place(window))


def window_picture(desk, window, path, crop=None):
    """The window without openbox's frame; `crop` (x, y, width, height in
    the window) keeps a part of it."""
    def take(screen):
        x, y, w, h = screen.place(window)
        if crop:
            x, y, w, h = x + crop[0], y + crop[1], crop[2], crop[3]
        screen_reading.save_png(screen.grab((x, y, w, h)), path, palette=True)
    on_screen(desk, take)


# ---- the pictures -----------------------------------------------------------

def main_window(desk, user):
    program = kr.signed_in_main_window(desk, user)
    kr.key(desk, "Return")  # the administration message
    kr.settle(2)
    return program, kr.window_named(desk, f"Logged in as {user}")


@picture
def teachers_windows(desk, out):
    """jpatel's class with Oliver's report open and Literacy's curriculum
    statements listed: the main window, the statement list under the page,
    then Batchscribe with a text written for two more pupils."""
    program, window = main_window(desk, "jpatel")
    kr.click(desk, kr.pupil_row(1))
    kr.wait_for("Oliver's report", lambda: len(kr.requests_of(desk, "downloaddocument")) >= 2, 20)
    kr.click(desk, kr.CURRICULUM_BUTTON)
    kr.settle(2)
    window_picture(desk, window, os.path.join(out, "main-window.png"))
    x, y, w, h = place_of(desk, window)
    top = kr.CURRICULUM_BUTTON[1] - 40 - y
    window_picture(desk, window, os.path.join(out, "statement-list.png"), crop=(0, top, w, h - top))
    kr.click(desk, kr.BATCHSCRIBE_BUTTON)
    kr.settle(2)
    kr.type_text(desk, "Oliver has worked hard this term, and he reads every day.")
    kr.click(desk, kr.pupil_row(2))
    kr.click(desk, kr.pupil_row(3))
    kr.settle(1)
    window_picture(desk, window, os.path.join(out, "batchscribe.png"))
    program.stop()


@picture
def administrators_windows(desk, out):
    """Admin, Layouts with the school's layouts listed; then Admin, Pupil
    wizard, the fourth entry of the administrator's Admin menu."""
    program, _ = main_window(desk, "larkspur")
    layouts = kr.admin_window(desk, "Layouts")
    kr.settle(2)
    window_picture(desk, layouts, os.path.join(out, "layouts.png"))
    kr.key(desk, "Escape")
    kr.until_closed(desk, layouts, "Layouts")
    kr.click(desk, kr.ADMIN_BUTTON)
    kr.key(desk, "Down", "Down", "Down", "Down", "Return")
    wizard = kr.window_named(desk, kr.OWN_WINDOW)
    kr.settle(2)
    window_picture(desk, wizard, os.path.join(out, "pupil-wizard.png"))
    program.stop()


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(kr.ROOT, "docs", "guide", "pictures")
    os.makedirs(out, exist_ok=True)
    desk = kr.Desktop(sys.argv[1])
    failed = 0
    try:
        for make in PICTURES:
            try:
                def road(d, make=make):
                    make(d, out)
                road.__name__ = "road_guide_" + make.__name__
                kr.run_road(desk, road)
                print(f"made: {make.__name__}", flush=True)
            except kr.Failure as e:
                failed += 1
                print(f"FAILED: {make.__name__}: {e}", flush=True)
    finally:
        desk.close()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
