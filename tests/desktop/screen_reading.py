"""Reads the X server's screen for the desktop roads: a grab of part of the
root window (libX11 through ctypes, nothing to install), where a text's caret
is drawn in it, whether a part is ringed as having the keys, and whether a
part changed between two grabs."""

import ctypes
import ctypes.util
import struct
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
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._x = x
        self._display = x.XOpenDisplay(display.encode())
        if not self._display:
            raise RuntimeError(f"cannot open X display {display}")
        self._root = x.XDefaultRootWindow(self._display)

    def grab(self, box):
        """The pixels of `box` (x, y, width, height) in screen pixels."""
        x, y, w, h = box
        image = self._x.XGetImage(self._display, self._root, x, y, w, h, 0xFFFFFFFF, _ZPIXMAP)
        if not image:
            raise RuntimeError(f"no grab of {box}")
        fields = image.contents
        data = ctypes.string_at(fields.data, fields.bytes_per_line * h)
        stride = fields.bytes_per_line
        _DESTROY(fields.f.destroy_image)(image)
        return Grab(box, stride, data)

    def close(self):
        self._x.XCloseDisplay(self._display)


class Grab:
    def __init__(self, box, stride, data):
        self.box = box
        self._stride = stride
        self._data = data

    def rgb(self, x, y):
        """The colour at screen point (x, y)."""
        i = (y - self.box[1]) * self._stride + 4 * (x - self.box[0])
        return self._data[i + 2], self._data[i + 1], self._data[i]

    def inside(self, x, y):
        bx, by, bw, bh = self.box
        return bx <= x < bx + bw and by <= y < by + bh


def _dark(colour):
    # The caret is opaque black but thinner than a pixel at the page's zoom:
    # it shows as a grey column, tinted where it meets a coloured word.
    return max(colour) <= 150 and max(colour) - min(colour) <= 80


def carets(grab, box, least_height):
    """Where a caret stands in `box` of the grab: a bar of grey pixels at most
    4 wide, at least `least_height` tall and less than twice that, with light
    pixels beside it all along and at its ends (not the side of a box), as
    (x, top, bottom). Glyph strokes as tall as a line's whole height are rare
    in a report's text, so the caller also checks a found bar is the only
    one."""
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
        for top, bottom in runs[x]:
            if any(abs(t - top) <= 1 and abs(b - bottom) <= 1 for t, b in runs.get(x - 1, [])):
                continue  # the bar's first column was met already
            width = 1
            while width <= 5 and any(abs(t - top) <= 1 and abs(b - bottom) <= 1 for t, b in runs.get(x + width, [])):
                width += 1
            if width > 4:
                continue
            left, right = x - 1, x + width
            beside = [(left, y) for y in range(top, bottom)] + [(right, y) for y in range(top, bottom)]
            dark_beside = sum(1 for px, py in beside if grab.inside(px, py) and _dark(grab.rgb(px, py)))
            ends = [(px, py) for px in (left, right) for py in (top, bottom - 1)]
            if dark_beside <= len(beside) // 4 and not any(grab.inside(px, py) and _dark(grab.rgb(px, py))
                                                           for px, py in ends):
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


def save_png(grab, path):
    """Writes the grab as a PNG file, for a failing road's record."""
    x, y, w, h = grab.box
    rows = bytearray()
    for py in range(y, y + h):
        rows.append(0)
        for px in range(x, x + w):
            rows.extend(grab.rgb(px, py))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
