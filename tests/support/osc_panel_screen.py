"""The panel window of the simulated board on a private X server, for the end-to-end suites
that look at the real program as a user does: what the window shows, and the keyboard keys it
turns into front-panel keys."""
import ctypes
import os
import struct
import subprocess
import time
import zlib

from osc_program import ceiling


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class PanelScreen:
    W, H = 1024, 600

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        x, t = self.x11, self.xtst
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(_XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XStringToKeysym.restype = ctypes.c_ulong
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        t.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        read_end, write_end = os.pipe()
        # The server picks a free display number itself and reports it on the pipe.
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (self.W, self.H),
                                        "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            self.name = ":" + f.readline().strip()
        self.dpy = x.XOpenDisplay(self.name.encode())
        if not self.dpy:
            raise OSError("no X display")

    def pixels(self):
        """(bytes, bytes per line) of the whole screen, 4 bytes a pixel: blue, green, red, pad."""
        img = self.x11.XGetImage(self.dpy, self.x11.XDefaultRootWindow(self.dpy), 0, 0, self.W, self.H,
                                 0xFFFFFFFF, 2)
        if not img:
            return b"", 0
        raw = ctypes.string_at(img.contents.data, img.contents.bytes_per_line * img.contents.height)
        bpl = img.contents.bytes_per_line
        self.x11.XFree(img.contents.data)
        self.x11.XFree(img)
        return raw, bpl

    def _still_part(self, raw, bpl, box):
        """The bytes of box (x0, y0, x1, y1) of a capture, the status bar's clock left out."""
        x0, y0, x1, y1 = box
        sx0, sy0 = self.STATUS_BAR[0], self.STATUS_BAR[1]
        return b"".join(raw[y * bpl + 4 * x0:y * bpl + 4 * (min(x1, sx0) if y >= sy0 else x1)]
                        for y in range(y0, y1))

    def same(self, a, b, box):
        """Whether two pixels() captures show the same picture in box (the clock left out)."""
        return bool(a[1]) and bool(b[1]) and self._still_part(*a, box) == self._still_part(*b, box)

    def settle(self, seconds=120, quiet=1.0, box=None):
        """Waits until the program has drawn its window (anything but black) and the picture in
        box (the whole screen by default; the clock left out) has not changed for quiet seconds:
        the first pictures are drawn, or what a press opened has finished drawing. Only for a
        picture that does hold still (no running trace in box). False when it did not within
        seconds."""
        box = box or (0, 0, self.W, self.H)
        end = time.monotonic() + ceiling(seconds)
        last, since = None, None
        while time.monotonic() < end:
            raw, bpl = self.pixels()
            part = self._still_part(raw, bpl, box) if bpl else b""
            now = time.monotonic()
            if not part or not any(part):
                last, since = None, None
            elif part != last:
                last, since = part, now
            elif now - since >= quiet:
                return True
            time.sleep(0.1)
        return False

    # The timebase summary in the top bar.
    TIMEBASE_SUMMARY = (196, 2, 338, 22)

    def step_timebase(self, key, seconds=45):
        """One step of the timebase by its key, done once the top bar's timebase summary shows
        the new one; a press the loaded machine lost (the summary as it was) is made once more."""
        for _ in range(2):
            if self.changes(lambda: self.press(key), self.TIMEBASE_SUMMARY, seconds):
                return True
        return False

    def changes(self, action, box=None, seconds=60):
        """Does action (a tap, a key press) and waits until the picture in box (the whole screen
        by default; the clock left out) differs from the one before it. False when it did not
        within seconds (the action changed nothing there)."""
        box = box or (0, 0, self.W, self.H)
        raw, bpl = self.pixels()
        before = self._still_part(raw, bpl, box) if bpl else b""
        action()
        end = time.monotonic() + ceiling(seconds)
        while True:
            raw, bpl = self.pixels()
            if bpl and self._still_part(raw, bpl, box) != before:
                return True
            if time.monotonic() >= end:
                return False
            time.sleep(0.05)

    def after(self, action, box=None, seconds=60, quiet=1.0):
        """Does action and waits until the picture in box has changed and then held still for
        quiet seconds: what the action opened or changed has finished drawing. Only for a
        picture that holds still in box. False when nothing changed or it did not settle within
        the ceilings."""
        return self.changes(action, box, seconds) and self.settle(seconds, quiet, box)

    def press(self, key):
        code = self.x11.XKeysymToKeycode(self.dpy, self.x11.XStringToKeysym(key.encode()))
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, self.W // 2, self.H // 2, 0)  # focus follows the pointer
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        self.x11.XSync(self.dpy, 0)

    def drag(self, x0, y0, x1, y1, steps=15, pause=0.03, slow_end=0):
        """A left-button drag, which the window turns into a touch. With slow_end, the last
        slow_end pixels go one at a time: the finger comes to rest before it lifts, so scrolled
        content is not thrown on after the release (it stops where the drag left it)."""
        x, t = self.x11, self.xtst
        t.XTestFakeMotionEvent(self.dpy, -1, x0, y0, 0)
        t.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        x.XSync(self.dpy, 0)
        n = max(abs(x1 - x0), abs(y1 - y0))
        slow = min(slow_end, n)
        fast_x = x1 - (x1 - x0) * slow // n if n else x1
        fast_y = y1 - (y1 - y0) * slow // n if n else y1
        points = [(x0 + (fast_x - x0) * i // steps, y0 + (fast_y - y0) * i // steps) for i in range(1, steps + 1)]
        points += [(fast_x + (x1 - fast_x) * i // slow, fast_y + (y1 - fast_y) * i // slow) for i in range(1, slow + 1)]
        for px, py in points:
            time.sleep(pause)
            t.XTestFakeMotionEvent(self.dpy, -1, px, py, 0)
            x.XSync(self.dpy, 0)
        t.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        x.XSync(self.dpy, 0)

    def tap_until_logged(self, xy, out_path, line, seconds=60, tries=3):
        """Taps xy until the program logs line (bytes) in out_path after the tap: on a loaded
        machine a tap may land before what it is meant for can take it, so one without effect
        within seconds is made again."""
        def logged_after(mark):
            with open(out_path, "rb") as f:
                f.seek(mark)
                return line in f.read()
        for _ in range(tries):
            mark = os.path.getsize(out_path) if os.path.exists(out_path) else 0
            self.tap(*xy)
            end = time.monotonic() + ceiling(seconds)
            while time.monotonic() < end:
                if logged_after(mark):
                    return True
                time.sleep(0.5)
        return False

    # How the touch reader logs each report it takes ("state = 4" a press).
    REPORT_LOGGED, REPORT_PRESS_LOGGED = b"keys ID = ", b"), state = 4\n"

    def tap_for(self, xy, effect, seconds=20, tries=4, pid=None, what="tap"):
        """Taps xy until effect() holds (what the tap brings about: a window gone, a switch
        drawn on, a file written): on a loaded machine a tap may be lost, and one without effect
        within seconds is made again, up to tries taps in all. Each miss is reported: what the
        program took of the tap (where it logs its start-up, program_output: the touch reader's
        reports and presses, and the presses its touch layer took) and, with the program's pid,
        what each of its threads waits for. Whether the effect came."""
        for attempt in range(tries):
            mark = self.output_size()
            self.tap(*xy)
            end = time.monotonic() + ceiling(seconds)
            while time.monotonic() < end:
                if effect():
                    return True
                time.sleep(0.1)
            self.report_miss("%s %d of %d at %s" % (what, attempt + 1, tries, xy), mark, pid)
        return effect()

    def report_miss(self, what, mark, pid):
        line = "note %s had no effect" % what
        if self.program_output:
            try:
                with open(self.program_output, "rb") as f:
                    f.seek(mark)
                    since = f.read()
                line += (" (reports read: %d, presses among them: %d, presses taken by the touch layer: %d)"
                         % (since.count(self.REPORT_LOGGED), since.count(self.REPORT_PRESS_LOGGED),
                            since.count(self.PRESS_LOGGED)))
            except OSError:
                pass
        print(line, flush=True)
        if pid is not None:
            from osc_threads import thread_report
            print(thread_report(pid), flush=True)

    def tap(self, x, y, hold=0.12):
        """A left-button click at (x, y), which the window turns into a touch tap."""
        self._clicks(x, y, 1, hold, 0)

    # The program's output file while it runs on this screen with its start-up log ("uart"):
    # osc_program.launch names it. double_tap reads in it how the taps arrived.
    program_output = None
    # How the program logs what its touch layer took: each press, and a double tap recognised.
    PRESS_LOGGED = b"11 Record_Coordinates time gap"
    DOUBLE_TAP_LOGGED = b"gesture = 2"

    def double_tap(self, x, y, hold=0.06, gap=0.12, effect=None, seconds=30):
        """Two quick taps at one place, which the touch panel reports as a double tap.
        With effect (a condition the double tap brings about: a keypad showing, a value set) the
        double tap is confirmed by it: on a loaded machine the program may take the two taps as
        two single taps (the second too long after the first, as it reads them), and a double
        tap split so is made once more. Where the program logs its start-up (program_output), a
        split shows there (both presses taken, no double tap recognised) and the repeat comes at
        once; otherwise a double tap whose effect has not come within the ceiling of `seconds`
        counts as split. Whether the effect came (True without effect)."""
        if effect is None:
            self._clicks(x, y, 2, hold, gap)
            return True
        for _ in range(2):
            mark = self.output_size()
            self._clicks(x, y, 2, hold, gap)
            end = time.monotonic() + ceiling(seconds)
            split_seen = None
            while time.monotonic() < end:
                if effect():
                    return True
                if self._split_since(mark):
                    # The recognised double tap's line follows its second press at once: a split
                    # is one that still shows a moment later.
                    split_seen = split_seen or time.monotonic()
                    if time.monotonic() - split_seen >= 1.0:
                        break
                else:
                    split_seen = None
                time.sleep(0.1)
        return effect()

    def output_size(self):
        try:
            return os.path.getsize(self.program_output) if self.program_output else 0
        except OSError:
            return 0

    def _split_since(self, mark):
        """Whether the program took two presses since mark in its output without a double tap."""
        if not self.program_output:
            return False
        try:
            with open(self.program_output, "rb") as f:
                f.seek(mark)
                text = f.read()
        except OSError:
            return False
        return text.count(self.PRESS_LOGGED) >= 2 and self.DOUBLE_TAP_LOGGED not in text

    def _clicks(self, x, y, count, hold, gap):
        x11, t = self.x11, self.xtst
        # A real move first: a press without one after an earlier tap at the same place does
        # not reach the window.
        t.XTestFakeMotionEvent(self.dpy, -1, x + 3, y + 3, 0)
        x11.XSync(self.dpy, 0)
        time.sleep(0.03)
        t.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        x11.XSync(self.dpy, 0)
        time.sleep(0.05)
        for i in range(count):
            if i:
                time.sleep(gap)
            t.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
            x11.XSync(self.dpy, 0)
            time.sleep(hold)
            t.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
            x11.XSync(self.dpy, 0)

    def image(self):
        """The whole screen as a PIL RGB image (python3-pil)."""
        from PIL import Image
        raw, bpl = self.pixels()
        return Image.frombuffer("RGB", (self.W, self.H), raw, "raw", "BGRX", bpl, 1)

    # The status bar at the bottom right holds the clock: its minute can turn between two
    # captures, so a check that wants "what a press changed" leaves it out.
    STATUS_BAR = (868, 504, 1024, 600)

    @classmethod
    def without_clock(cls, img):
        """A copy of a PIL capture with the status bar blanked."""
        img = img.copy()
        img.paste((0, 0, 0), cls.STATUS_BAR)
        return img

    @staticmethod
    def rgb(raw, bpl, x, y):
        """(red, green, blue) of one pixel of a pixels() capture."""
        o = y * bpl + 4 * x
        return (raw[o + 2], raw[o + 1], raw[o])

    @classmethod
    def save_png(cls, raw, bpl, path):
        """A pixels() capture as an RGB PNG file (kept as a test artefact)."""
        import struct
        import zlib
        rows = b"".join(b"\x00" + bytes(c for px in range(cls.W) for c in (raw[y * bpl + px * 4 + 2],
                                                                           raw[y * bpl + px * 4 + 1],
                                                                           raw[y * bpl + px * 4]))
                        for y in range(cls.H))

        def chunk(t, d):
            return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", cls.W, cls.H, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))

    def close(self):
        self.x11.XCloseDisplay(self.dpy)
        self.server.terminate()
        self.server.wait()


class Shot:
    """One picture of the screen: 4 bytes a pixel, blue, green, red, pad."""

    def __init__(self, screen):
        self.w, self.h = screen.W, screen.H
        self.raw, self.bpl = screen.pixels()

    def rgb(self, x, y):
        i = y * self.bpl + 4 * x
        return self.raw[i + 2], self.raw[i + 1], self.raw[i]

    def changed_box(self, other, x0=0, y0=0, x1=None, y1=None):
        """(x0, y0, x1, y1) of the pixels that differ from `other` in the given area, or None."""
        x1, y1 = x1 or self.w, y1 or self.h
        rows = [y for y in range(y0, y1) if self.raw[y * self.bpl + 4 * x0:y * self.bpl + 4 * x1] !=
                other.raw[y * self.bpl + 4 * x0:y * self.bpl + 4 * x1]]
        if not rows:
            return None
        cols = [x for x in range(x0, x1) if any(self.rgb(x, y) != other.rgb(x, y) for y in range(rows[0], rows[-1] + 1))]
        return cols[0], rows[0], cols[-1] + 1, rows[-1] + 1

    def differs(self, other, box):
        """How many pixels of every second row and column in box = (x0, y0, x1, y1) differ from `other`."""
        x0, y0, x1, y1 = box
        return sum(1 for y in range(y0, y1, 2) for x in range(x0, x1, 2) if self.rgb(x, y) != other.rgb(x, y))

    def count(self, pred, x0, y0, x1, y1):
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if pred(self.rgb(x, y)))

    def save(self, path):
        lines = b"".join(b"\0" + bytes(c for x in range(self.w) for c in self.rgb(x, y)) for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(lines, 6)) + chunk(b"IEND", b""))
