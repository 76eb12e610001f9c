#!/usr/bin/env python3
"""The upgrade program end to end on the simulated board, as a user meets it.

- `make run-updater`'s start in a window (virtual display): the sample stick, the bundle picked
  on the roller, "Upgrades", both microcontrollers flashed with their progress shown, the
  success popup, OK: the reboot ends the program with status 0.
- Every way an installation can fail (headless): the failure text, then the cause taken away
  and the same package tried again, which succeeds and ends with the reboot.
- No stick, and a stick whose folder is gone: the message of each.

Exit 77 when the program or the virtual display is not there. OSC_E2E_SHOT names a folder that
receives the screenshots."""
import fcntl
import os
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

SRC, BUILD = sys.argv[1], sys.argv[2]
PROGRAM = os.path.join(BUILD, "bin", "boot_updater")
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
sys.path.insert(0, os.path.join(SRC, "board", "sim", "packages"))
from e2e_checks import check, failures, read, wait_for  # noqa: E402
from osc_program import ceiling  # noqa: E402  (the ceilings of the waits)
from osc_program import launch_updater, lay_out_root  # noqa: E402
import make_ipk  # noqa: E402

BUTTON = (512, 424)    # "Upgrades", 20 px below the package roller
POPUP_OK = (512, 357)  # OK of either result popup
ROLLER = (512, 330)    # the roller's middle row
KEY_PACKAGE = "run/media/sda1/talvenoxa_keyboard_2.1_arm.ipk"
SHOTS = os.environ.get("OSC_E2E_SHOT")


def event_tap(root, x, y, hold=0.3):
    """A finger down and up on the simulated touch panel's event node. The finger stays down for
    hold seconds, as a user's tap does, counted from when the program has read the touch-down
    off the node (a loaded machine reads it late; until then the lift would share its read)."""
    def ev(t, c, v):
        return struct.pack("llHHi", 0, 0, t, c, v)

    def unread():
        return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0" * 4))[0]
    EV_SYN, EV_KEY, EV_ABS, BTN_TOUCH, ABS_MT_X, ABS_MT_Y = 0, 1, 3, 0x14A, 0x35, 0x36
    fd = os.open(os.path.join(root, "dev/input/event1"), os.O_WRONLY | os.O_NONBLOCK)
    os.write(fd, ev(EV_KEY, BTN_TOUCH, 1) + ev(EV_ABS, ABS_MT_X, x) + ev(EV_ABS, ABS_MT_Y, y) + ev(EV_SYN, 0, 0))
    wait_for(lambda: unread() == 0, 30, step=0.01)
    time.sleep(hold)  # the finger on the panel: a tap's own length, not a wait for the program
    os.write(fd, ev(EV_KEY, BTN_TOUCH, 0) + ev(EV_SYN, 0, 0))
    os.close(fd)


def screenshot(root, name=None):
    """The display's picture through the simulated board's screenshot request (also headless);
    kept under name in OSC_E2E_SHOT's folder."""
    shot = os.path.join(root, "sim-state/screenshot.png")
    if os.path.exists(shot):
        os.remove(shot)
    open(os.path.join(root, "sim-state/screenshot-request"), "w").close()
    if not wait_for(lambda: os.path.exists(shot), 60, 0.05):
        return None
    if SHOTS and name:
        os.makedirs(SHOTS, exist_ok=True)
        shutil.copy(shot, os.path.join(SHOTS, name + ".png"))
    return shot


def picture_still(root, seconds=60, quiet=1.0):
    """Waits until the display's picture has held still for quiet seconds (a popup's fade in or
    out has ended). False when it did not within seconds."""
    end = time.monotonic() + seconds
    last, since = None, None
    while time.monotonic() < end:
        shot = screenshot(root)
        now = time.monotonic()
        picture = read(shot) if shot else None
        if picture is None or picture != last:
            last, since = picture, now
        elif now - since >= quiet:
            return True
        time.sleep(0.1)
    return False


def write(root, rel, data, mode="w"):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode) as f:
        f.write(data)


def key_package(root, image_size=8192):
    """The key-panel firmware package on the stick: its image and run flag."""
    image = bytes((i * 7 + 3) & 0xFF for i in range(image_size))
    write(root, KEY_PACKAGE, make_ipk.build("talvenoxa_keyboard", "2.1", [("/mcu_bin/CORVAN_QB.bin", image),
                                                                        ("/mcu_bin/keyboard_runflag", b"")]), "wb")


def stick_packages(stick):
    """File names of the packages on a stick in the program's order: its root and each direct
    folder, in directory order."""
    names = []
    for entry in os.scandir(stick):
        if entry.is_file() and entry.name.endswith(".ipk"):
            names.append(entry.name)
        elif entry.is_dir():
            names += [e.name for e in os.scandir(entry.path) if e.is_file() and e.name.endswith(".ipk")]
    return names


def new_root(stick=True):
    root = tempfile.mkdtemp(prefix="osc-updater-e2e-")
    lay_out_root(SRC, BUILD, root)
    mounts = "/dev/mmcblk0p7 /run/media/mmcblk0p7 ext4 rw 0 0\n"
    if stick:
        mounts += "/dev/sda1 /run/media/sda1 vfat rw 0 0\n"
        os.makedirs(os.path.join(root, "run/media/sda1"), exist_ok=True)
    write(root, "proc/mounts", mounts)
    write(root, "var/lib/opkg/status", "talvenoxa_keyboard - 2.0\n")
    return root


def press_upgrades(run, tap=None):
    """Taps "Upgrades" (by the touch node, or by tap) until an installation starts: a tap the
    program missed starts nothing and is made once more."""
    before = run.count("start long time task")
    for _ in range(2):
        (tap or (lambda: event_tap(run.root, *BUTTON)))()
        if wait_for(lambda: run.count("start long time task") > before, 45):
            return True
    return False


def press_failure_ok(run):
    """Taps OK on the failure popup until the program logs it (a missed tap is made once more),
    then waits for the popup's fade-out to end."""
    before = read(run.err).count(b"upgread error!!!!")
    for _ in range(2):
        event_tap(run.root, *POPUP_OK)
        if wait_for(lambda: read(run.err).count(b"upgread error!!!!") > before, 45):
            picture_still(run.root)
            return True
    return False


def press_success_ok(run, tap=None):
    """Taps OK on the success popup (by the touch node, or by tap) until the program ends: a tap
    it missed is made once more. Its exit status (None: it did not end)."""
    for _ in range(2):
        (tap or (lambda: event_tap(run.root, *POPUP_OK)))()
        if wait_for(lambda: run.proc.poll() is not None, 45):
            return run.proc.returncode
    return run.end(1)


class Run:
    """One start of the program in a root."""

    def __init__(self, root, screen=None, sample_stick=False):
        self.root = root
        self.out = os.path.join(root, "stdout.txt")
        self.err = os.path.join(root, "stderr.txt")
        self.proc = launch_updater(SRC, BUILD, root, screen=screen, sample_stick=sample_stick)
        self.started = wait_for(lambda: "系统信息: ".encode() in self.stdout() or self.proc.poll() is not None, 120)

    def stdout(self):
        return read(self.out)

    def said(self, text, seconds=120):
        return wait_for(lambda: text.encode() in self.stdout(), seconds)

    def count(self, text):
        return self.stdout().count(text.encode())

    def end(self, seconds=10):
        """The exit status once the program ended by itself; None (and ended) when it did not."""
        try:
            return self.proc.wait(seconds)
        except Exception:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(ceiling(10))
            except Exception:
                self.proc.kill()
                self.proc.wait()
            return None


def failure_then_retry(name, fail_text, code, prepare, repair):
    """A keyboard package whose installation fails for one cause; the same package once the
    cause is gone."""
    root = new_root()
    try:
        key_package(root)
        prepare(root)
        run = Run(root)
        check(run.started, name + ": started")
        if not run.started:
            print(read(run.err).decode(errors="replace"))
            return
        check(press_upgrades(run), name + ": the installation starts")
        check(run.said(fail_text), name + ": the failure says " + repr(fail_text))
        check(run.said("local install ret: %d" % code, 30), name + ": install code %d" % code)
        picture_still(root)  # the popup's fade-in has ended
        screenshot(root, "failure-" + name.replace(" ", "-"))
        check(read(os.path.join(root, "var/lib/opkg/status")) == b"talvenoxa_keyboard - 2.0\n",
              name + ": the installed record is as before: the version the key panel still runs")
        out = run.stdout()
        run_lines = out[out.rfind(b"start long time task"):]
        check(b"successful" not in run_lines, name + ": the console tells no success: %r" % run_lines[-300:])

        check(press_failure_ok(run), name + ": OK closes the failure popup")
        repair(root)
        check(press_upgrades(run), name + ": the retry starts")
        check(run.said("Upgrade successfully."), name + ": the retry succeeds")
        check(run.said("local install ret: 0", 30), name + ": install code 0 on the retry")
        check(not os.path.exists(os.path.join(root, "mcu_bin/keyboard_runflag")), name + ": key panel flashed")
        check(press_success_ok(run) == 0, name + ": OK reboots and the program ends with status 0")
        check(b"reboot" in read(os.path.join(root, "sim-state/power.log")), name + ": reboot recorded")
    finally:
        shutil.rmtree(root, ignore_errors=True)


def mcu_fault(words):
    def prepare(root):
        write(root, "sim-state/mcu-fault/ttyS4", words)

    def repair(root):
        os.remove(os.path.join(root, "sim-state/mcu-fault/ttyS4"))
    return prepare, repair


def failures_and_retries():
    flash_failed = "The microcontroller was not flashed."

    def big_image(root):
        key_package(root, 65536)

    def good_image(root):
        key_package(root)

    def damaged(root):
        write(root, KEY_PACKAGE, b"not a package", "wb")

    cases = [
        ("silent microcontroller", flash_failed, 4) + mcu_fault("silent"),
        ("stops mid-flash", flash_failed, 4) + mcu_fault("stop-after 5"),
        ("refuses a block", flash_failed, 4) + mcu_fault("nack-block 3"),
        ("image over 65535 bytes", flash_failed, 4, big_image, good_image),
        ("damaged package", "Upgrade package damage.", 1, damaged, good_image),
    ]
    for name, text, code, prepare, repair in cases:
        failure_then_retry(name, text, code, prepare, repair)

    # No microcontroller on the line: its device goes away after the start.
    root = new_root()
    try:
        key_package(root)
        run = Run(root)
        check(run.started, "no microcontroller: started")
        link = os.path.join(root, "dev/ttyS4")
        target = os.readlink(link)
        os.remove(link)
        check(press_upgrades(run), "no microcontroller: the installation starts")
        check(run.said(flash_failed), "no microcontroller: the failure says " + repr(flash_failed))
        check(press_failure_ok(run), "no microcontroller: OK closes the failure popup")
        os.symlink(target, link)
        check(press_upgrades(run), "no microcontroller: the retry starts")
        check(run.said("Upgrade successfully."), "no microcontroller: the retry succeeds")
        check(press_success_ok(run) == 0, "no microcontroller: OK reboots and the program ends with status 0")
    finally:
        shutil.rmtree(root, ignore_errors=True)


def without_stick():
    root = new_root(stick=False)
    try:
        run = Run(root)
        status = run.end(60)
        check(status == 255, "no stick: the program ends with status 255 (%s)" % status)
        check(b"can not find usb drives!!!!" in read(run.err) + read(run.out), "no stick: its message")
    finally:
        shutil.rmtree(root, ignore_errors=True)

    root = new_root()
    try:
        os.rmdir(os.path.join(root, "run/media/sda1"))
        run = Run(root)
        check(run.started, "stick folder gone: started")
        check(b"Error: Path /run/media/sda1 does not exist" in read(run.err), "stick folder gone: its message")
        check(press_upgrades(run), "stick folder gone: the button answers")
        check(run.said("No upgrade package was selected."), "stick folder gone: nothing to install")
        run.end(0.5)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def sample_stick_in_a_window():
    """`make run-updater` under a window: the bundle flashes both microcontrollers."""
    try:
        from osc_panel_screen import PanelScreen
        screen = PanelScreen()
    except (ImportError, OSError) as e:
        print("no virtual display: %s" % e)
        return False
    root = tempfile.mkdtemp(prefix="osc-updater-e2e-")
    try:
        lay_out_root(SRC, BUILD, root)
        # Answers a little late, so the flashing takes long enough to be seen.
        write(root, "sim-state/mcu-fault/ttyS4", "late 4")
        write(root, "sim-state/mcu-fault/ttyS5", "late 4")
        run = Run(root, screen=screen, sample_stick=True)
        check(run.started, "sample stick: started")
        if not run.started:
            print(read(run.err).decode(errors="replace"))
            return True
        screen.settle()  # the first picture drawn and holding still: the roller takes taps
        # The bundle is picked on the roller, a row at a time from the preselected third entry
        # (the list is in directory order, as the program reads it).
        packages = stick_packages(os.path.join(root, "run/media/sda1"))
        rows = packages.index("talvenoxa_all_3.0_arm.ipk") - min(2, len(packages) - 1)
        # A tap a row below (above) the middle row moves the list by one entry; the roller logs
        # the first 31 characters of each new selection.
        def bundle_selected():
            return b"/run/media/sda1/talvenoxa_all" in read(run.err).split(b"Selected month: ")[-1][:40]

        def selections():
            return read(run.err).count(b"Selected month: ")
        picked = rows == 0
        for _ in range(8 if rows else 0):
            # One row per tap, each waited for until the roller logs its new selection; a tap it
            # missed logs nothing and is made once more.
            seen = selections()
            for _ in range(2):
                screen.tap(ROLLER[0], ROLLER[1] + (28 if rows > 0 else -28))
                if wait_for(lambda: selections() > seen, 45):
                    break
            if bundle_selected():
                picked = True
                break
        check(picked, "sample stick: the bundle picked on the roller")
        screen.settle(60, quiet=0.5)
        screenshot(root, "sample-picked")
        check(press_upgrades(run, lambda: screen.tap(*BUTTON)), "sample stick: the installation starts")
        check(run.said("key panel: writing 5"), "sample stick: key panel progress")
        shot = screenshot(root, "sample-progress")
        if shot:
            try:
                from PIL import Image
                img = Image.open(shot).convert("RGB")
                bar = [img.getpixel((x, 176)) for x in range(205, 819, 8)]
                check(any(p[2] > 150 and p[0] < 120 for p in bar), "sample stick: the progress bar drawn")
            except ImportError:
                pass
        check(run.said("power board: written"), "sample stick: power board flashed")
        check(run.said("Upgrade successfully."), "sample stick: success")
        for flag in ("keyboard_runflag", "powerboard_runflag"):
            check(not os.path.exists(os.path.join(root, "mcu_bin", flag)), "sample stick: %s gone" % flag)
        # The popup's box drawn (dark at its corner) and its fade-in ended before it is kept.
        check(wait_for(lambda: max(PanelScreen.rgb(*screen.pixels(), 380, 220)) < 30, 60, 0.2),
              "sample stick: the success popup shows")
        screen.settle(60, quiet=1.0)
        screenshot(root, "sample-success")
        check(press_success_ok(run, lambda: screen.tap(*POPUP_OK)) == 0,
              "sample stick: OK reboots and the program ends with status 0")
        check(b"error!!!" not in run.stdout(), "sample stick: no error line on success")
    finally:
        shutil.rmtree(root, ignore_errors=True)
        screen.server.terminate()
        screen.server.wait()
    return True


def main():
    if not os.access(PROGRAM, os.X_OK):
        print("no program")
        return 77
    windowed = sample_stick_in_a_window()
    failures_and_retries()
    without_stick()
    if not windowed:
        print("the window part was skipped: no virtual display")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
