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

import ctypes
import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # the checkout stays clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import keyboard_roads as kr  # noqa: E402

# The pictures the guide names, each with the road that shows its window.
PICTURES = []


def picture(function):
    PICTURES.append(function)
    return function


# ---- grabbing ---------------------------------------------------------------

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


def xlib(desk):
    """Xlib with the few functions used here, and the display opened."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                          ctypes.c_int, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_ulong)]
    x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
        [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(desk.display.encode())
    if not display:
        raise kr.Failure(f"cannot open display {desk.display}")
    return x11, display


def place_of(desk, window):
    """The window's inside on the screen: x, y, width, height. (xdotool's
    place of a window that openbox framed is off by the frame.)"""
    x11, display = xlib(desk)
    try:
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        root = x11.XDefaultRootWindow(display)
        x11.XTranslateCoordinates(display, int(window), root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                                  ctypes.byref(child))
        r, gx, gy = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        x11.XGetGeometry(display, int(window), ctypes.byref(r), ctypes.byref(gx), ctypes.byref(gy), ctypes.byref(w),
                         ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth))
        return x.value, y.value, w.value, h.value
    finally:
        x11.XCloseDisplay(display)


def grab(desk, x, y, width, height):
    """The screen's pixels in the rectangle, as rows of RGB bytes."""
    x11, display = xlib(desk)
    try:
        image = x11.XGetImage(display, x11.XDefaultRootWindow(display), x, y, width, height, 0xFFFFFFFF, 2)
        if not image:
            raise kr.Failure("the X server gave no image")
        info = image.contents
        if info.bits_per_pixel != 32:
            raise kr.Failure(f"a screen of {info.bits_per_pixel} bits a pixel")
        raw = ctypes.string_at(info.data, info.bytes_per_line * height)
    finally:
        x11.XCloseDisplay(display)
    rows = []
    for r in range(height):
        line = raw[r * info.bytes_per_line:r * info.bytes_per_line + 4 * width]
        rgb = bytearray(3 * width)
        rgb[0::3] = line[2::4]
        rgb[1::3] = line[1::4]
        rgb[2::3] = line[0::4]
        rows.append(bytes(rgb))
    return rows


def median_cut(counts, size=256):
    """A palette of at most `size` colours for the colours counted: the box
    of colours with the most pixels is cut at its median along its longest
    side until there are enough boxes; each box gives its weighted mean."""
    boxes = [list(counts.items())]

    while len(boxes) < size:
        # Colours are distinct, so any box of two or more can be cut.
        candidates = [b for b in boxes if len(b) > 1]
        if not candidates:
            break
        box = max(candidates, key=lambda b: sum(n for _, n in b))
        boxes.remove(box)
        side = max(range(3), key=lambda i: max(c[0][i] for c in box) - min(c[0][i] for c in box))
        box.sort(key=lambda c: c[0][side])
        total, half, cut = sum(n for _, n in box), 0, 1
        for cut, (_, n) in enumerate(box, 1):
            half += n
            if half * 2 >= total:
                break
        cut = min(max(cut, 1), len(box) - 1)
        boxes += [box[:cut], box[cut:]]
    palette, index = [], {}
    for box in boxes:
        total = sum(n for _, n in box)
        mean = bytes(round(sum(c[i] * n for c, n in box) / total) for i in range(3))
        for colour, _ in box:
            index[colour] = len(palette)
        palette.append(mean)
    return palette, index


def png(rows, path):
    """Writes the rows as a PNG with a palette: a window's own colours when
    it has at most 256, otherwise 256 chosen by median cut, which keeps
    flat windows and their anti-aliased text close to the screen at a
    third of an RGB file's size."""
    width = len(rows[0]) // 3
    counts = {}
    for row in rows:
        for i in range(0, len(row), 3):
            colour = row[i:i + 3]
            counts[colour] = counts.get(colour, 0) + 1
    palette, index = median_cut(counts)
    data = bytearray()
    for row in rows:
        data += b"\0" + bytes(index[row[i:i + 3]] for i in range(0, len(row), 3))
    header = struct.pack(">IIBBBBB", width, len(rows), 8, 3, 0, 0, 0)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path + ".part", "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", b"".join(palette)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(data), 9)) + chunk(b"IEND", b""))
    os.replace(path + ".part", path)


def window_picture(desk, window, path, crop=None):
    """The window without openbox's frame; `crop` (x, y, width, height in
    the window) keeps a part of it."""
    x, y, w, h = place_of(desk, window)
    if crop:
        x, y, w, h = x + crop[0], y + crop[1], crop[2], crop[3]
    png(grab(desk, x, y, w, h), path)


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
