"""Reads the X server's screen for the desktop roads and the guide's
pictures: where a window's inside is, a grab of part of the root window
(libX11 through ctypes, nothing to install), where a text's caret is drawn in
it, whether a part is ringed as having the keys, whether a part changed
between two grabs, and a grab written as a PNG file."""

import ctypes
import ctypes.util
import os
import struct
import time
import zlib


class _Funcs(ctypes.Structure):
    _fields_ = [(name, ctypes.c_void_p) for name in
                ("create_image", "destroy_image", "get_pixel", "put_pixel", "sub_image", "add_pixel")]


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("f", _Funcs)]


_ZPIXMAP = 2
_DESTROY = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(_XImage))


class Screen:
    """One connection to the X server `display`, for grabs of its root window
    (24-bit TrueColor, as Xvfb gives it)."""

    def __init__(self, display):
        x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(_XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                            ctypes.c_int, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_ulong)]
        x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
            [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._x = x
        self._display = x.XOpenDisplay(display.encode())
        if not self._display:
            raise RuntimeError(f"cannot open X display {display}")
        self._root = x.XDefaultRootWindow(self._display)

    def place(self, window):
        """The inside of `window` (an X window id) on the screen: x, y, width,
        height. (xdotool's place of a window that openbox framed is off by the
        frame.)"""
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self._x.XTranslateCoordinates(self._display, int(window), self._root, 0, 0, ctypes.byref(x),
                                      ctypes.byref(y), ctypes.byref(child))
        root, gx, gy = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        self._x.XGetGeometry(self._display, int(window), ctypes.byref(root), ctypes.byref(gx), ctypes.byref(gy),
                             ctypes.byref(w), ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth))
        return x.value, y.value, w.value, h.value

    def grab(self, box):
        """The pixels of `box` (x, y, width, height) in screen pixels."""
        x, y, w, h = box
        image = self._x.XGetImage(self._display, self._root, x, y, w, h, 0xFFFFFFFF, _ZPIXMAP)
        if not image:
            raise RuntimeError(f"no grab of {box}")
        fields = image.contents
        if fields.bits_per_pixel != 32:
            _DESTROY(fields.f.destroy_image)(image)
            raise RuntimeError(f"a screen of {fields.bits_per_pixel} bits a pixel")
        data = ctypes.string_at(fields.data, fields.bytes_per_line * h)
        stride = fields.bytes_per_line
        _DESTROY(fields.f.destroy_image)(image)
        return Grab(box, stride, data)

    def settled(self, box, timeout=15.0, pause=0.4):
        """A grab of `box` once the program has stopped drawing there: two
        grabs a pause apart alike (the last grab when that does not come
        within `timeout` seconds, as on a screen that keeps moving)."""
        end = time.time() + timeout
        last = self.grab(box)
        while time.time() < end:
            time.sleep(pause)
            now = self.grab(box)
            if now.same_as(last):
                return now
            last = now
        return last

    def close(self):
        self._x.XCloseDisplay(self._display)


class Grab:
    def __init__(self, box, stride, data):
        self.box = box
        self._stride = stride
        self._data = data

    def same_as(self, other):
        return self.box == other.box and self._data == other._data

    def rgb(self, x, y):
        """The colour at screen point (x, y)."""
        i = (y - self.box[1]) * self._stride + 4 * (x - self.box[0])
        return self._data[i + 2], self._data[i + 1], self._data[i]

    def inside(self, x, y):
        bx, by, bw, bh = self.box
        return bx <= x < bx + bw and by <= y < by + bh

    def rows(self):
        """The grab as rows of RGB bytes, top to bottom."""
        w, h = self.box[2], self.box[3]
        rows = []
        for r in range(h):
            line = self._data[r * self._stride:r * self._stride + 4 * w]
            rgb = bytearray(3 * w)
            rgb[0::3] = line[2::4]
            rgb[1::3] = line[1::4]
            rgb[2::3] = line[0::4]
            rows.append(bytes(rgb))
        return rows


def _dark(colour):
    # The caret is opaque black, two whole pixels wide; its foot may end in a
    # grey row, and it is tinted where it meets a coloured word.
    return max(colour) <= 150 and max(colour) - min(colour) <= 80


def _light_at(grab, x, y):
    return not (grab.inside(x, y) and _dark(grab.rgb(x, y)))


def _light_side(grab, x, top, bottom):
    """Whether column x beside a bar is light along it and at its ends."""
    beside = [(x, y) for y in range(top, bottom)]
    dark = sum(1 for px, py in beside if grab.inside(px, py) and _dark(grab.rgb(px, py)))
    ends = [(x, top), (x, bottom - 1)]
    return dark <= len(beside) // 4 and not any(grab.inside(px, py) and _dark(grab.rgb(px, py)) for px, py in ends)


def carets(grab, box, least_height):
    """Where a caret stands in `box` of the grab: a bar of grey pixels at most
    4 wide, at least `least_height` tall and less than twice that, with light
    pixels along one side of it and at its ends there, or at its top on both
    sides and its foot on one (not the side of a box), as (x, top, bottom).
    Glyph strokes as tall as a line's whole height are rare in a report's
    text, so the caller also checks a found bar is the only one."""
    bx, by, bw, bh = box
    runs = {}
    for x in range(bx, bx + bw):
        top = None
        for y in range(by, by + bh + 1):
            dark = y < by + bh and _dark(grab.rgb(x, y))
            if dark and top is None:
                top = y
            elif not dark and top is not None:
                if least_height <= y - top < 2 * least_height:
                    runs.setdefault(x, []).append((top, y))
                top = None
    found = []
    for x in sorted(runs):
        for first_top, bottom in runs[x]:
            # The bar's columns end together; a stroke of the line above may
            # touch the top of some of them ("History" over "Charlie|").
            if any(abs(b - bottom) <= 1 for t, b in runs.get(x - 1, [])):
                continue  # the bar's first column was met already
            tops = [first_top]
            while len(tops) <= 5:
                beside = [t for t, b in runs.get(x + len(tops), []) if abs(b - bottom) <= 1]
                if not beside:
                    break
                tops.append(beside[0])
            width, top = len(tops), max(tops)
            if width > 4 or bottom - top < least_height:
                continue
            # Light along one side; the other may be a letter's stroke the
            # caret stands against ("Hotel|"), which ends at the baseline,
            # above the caret's foot (a box's edge does not).
            if top == by or bottom == by + bh:
                continue  # cut by the grab's edge: a box's side, not a caret
            left, right = x - 1, x + width
            # Inside a word ("Lim|a") both sides are letters, which stand
            # below the line's top where the caret reaches, and at most one
            # of them reaches its foot ("Pa|pa"); a status box's edge has
            # nothing dark outside it.
            letters = all(any(not _light_at(grab, side, y) for y in range(top, bottom)) for side in (left, right))
            inside_word = (letters and _light_at(grab, left, top) and _light_at(grab, right, top) and
                           (_light_at(grab, left, bottom - 1) or _light_at(grab, right, bottom - 1)))
            if inside_word or any(_light_side(grab, one, top, bottom) and _light_at(grab, other, bottom - 1)
                                  for one, other in ((left, right), (right, left))):
                found.append((x, top, bottom))
    return found


def ringed(grab, box, colour, share=0.6):
    """Whether `box` is framed in `colour`: a row near its top and bottom and
    a column near its left or right (a scroll bar may stand over the other),
    each mostly of that colour."""
    bx, by, bw, bh = box

    def row(y):
        return sum(1 for x in range(bx, bx + bw) if grab.rgb(x, y) == colour) >= share * bw

    def column(x):
        return sum(1 for y in range(by, by + bh) if grab.rgb(x, y) == colour) >= share * bh

    edge = 4
    return (any(row(y) for y in range(by, by + edge)) and any(row(y) for y in range(by + bh - edge, by + bh)) and
            (any(column(x) for x in range(bx, bx + edge)) or any(column(x) for x in range(bx + bw - edge, bx + bw))))


def changed(before, after, box):
    """Whether any pixel of `box` differs between two grabs holding it."""
    bx, by, bw, bh = box
    return any(before.rgb(x, y) != after.rgb(x, y) for y in range(by, by + bh) for x in range(bx, bx + bw))


def _median_cut(counts, size=256):
    """A palette of at most `size` colours for the colours counted: the box
    of colours with the most pixels is cut at its median along its longest
    side until there are enough boxes; each box gives its weighted mean.
    Returns the palette and each colour's index in it."""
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


def save_png(grab, path, palette=False):
    """Writes the grab as a PNG file: every pixel as shown (a failing road's
    record), or with `palette` (the guide's pictures, kept in the repository)
    at most 256 colours: the window's own when it has no more, otherwise 256
    chosen by median cut, which keeps flat windows and their anti-aliased
    text close to the screen at a third of an RGB file's size."""
    rows = grab.rows()
    if palette:
        counts = {}
        for row in rows:
            for i in range(0, len(row), 3):
                colour = row[i:i + 3]
                counts[colour] = counts.get(colour, 0) + 1
        colours, index = _median_cut(counts)
        data = b"".join(b"\0" + bytes(index[row[i:i + 3]] for i in range(0, len(row), 3)) for row in rows)
        kind, level = 3, 9
    else:
        data = b"".join(b"\0" + row for row in rows)
        kind, level = 2, 6

    def chunk(name, body):
        return struct.pack(">I", len(body)) + name + body + struct.pack(">I", zlib.crc32(name + body))

    header = chunk(b"IHDR", struct.pack(">IIBBBBB", grab.box[2], grab.box[3], 8, kind, 0, 0, 0))
    if palette:
        header += chunk(b"PLTE", b"".join(colours))
    with open(path + ".part", "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + header + chunk(b"IDAT", zlib.compress(data, level)) + chunk(b"IEND", b""))
    os.replace(path + ".part", path)
