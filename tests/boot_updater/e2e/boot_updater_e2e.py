#!/usr/bin/env python3
"""The upgrade program end to end on the simulated board, in a window under a virtual display:
a stick with a newer app package, a tap on "Upgrades", the success popup on the screen, OK and
the recorded reboot. Exit 77 when the virtual display or the program is not there."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

SRC, BUILD = sys.argv[1], sys.argv[2]
PROGRAM = os.path.join(BUILD, "bin", "boot_updater")
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from e2e_checks import check, failures, read, wait_for  # noqa: E402


def tap(root, x, y):
    """A finger down and up on the simulated touch panel's event node."""
    def ev(t, c, v):
        return struct.pack("llHHi", 0, 0, t, c, v)
    EV_SYN, EV_KEY, EV_ABS, BTN_TOUCH, ABS_MT_X, ABS_MT_Y = 0, 1, 3, 0x14A, 0x35, 0x36
    fd = os.open(os.path.join(root, "dev/input/event1"), os.O_WRONLY | os.O_NONBLOCK)
    os.write(fd, ev(EV_KEY, BTN_TOUCH, 1) + ev(EV_ABS, ABS_MT_X, x) + ev(EV_ABS, ABS_MT_Y, y) + ev(EV_SYN, 0, 0))
    time.sleep(0.1)
    os.write(fd, ev(EV_KEY, BTN_TOUCH, 0) + ev(EV_SYN, 0, 0))
    os.close(fd)


def screenshot(root):
    shot = os.path.join(root, "sim-state/screenshot.png")
    if os.path.exists(shot):
        os.remove(shot)
    open(os.path.join(root, "sim-state/screenshot-request"), "w").close()
    return shot if wait_for(lambda: os.path.exists(shot), 10) else None


def main():
    if not shutil.which("xvfb-run") or not os.access(PROGRAM, os.X_OK):
        print("no virtual display or no program")
        return 77
    root = tempfile.mkdtemp(prefix="osc-updater-e2e-")
    proc = None
    try:
        subprocess.run(["bash", os.path.join(SRC, "scripts", "layout-root.sh"), root, BUILD], check=True,
                       stdout=subprocess.DEVNULL)
        os.makedirs(os.path.join(root, "run/media/sda1"), exist_ok=True)
        with open(os.path.join(root, "run/media/sda1/corvan_app_1.2.3_arm.ipk"), "w") as f:
            f.write("package")
        os.makedirs(os.path.join(root, "proc"), exist_ok=True)
        with open(os.path.join(root, "proc/mounts"), "w") as f:
            f.write("/dev/mmcblk0p7 /run/media/mmcblk0p7 ext4 rw 0 0\n/dev/sda1 /run/media/sda1 vfat rw 0 0\n")
        os.makedirs(os.path.join(root, "sim-state"), exist_ok=True)
        with open(os.path.join(root, "sim-state/opkg-installed"), "w") as f:
            f.write("corvan_app - 1.2.2\n")

        env = dict(os.environ, OSC_ROOT=root)
        env.pop("SDL_VIDEODRIVER", None)
        out_path, err_path = os.path.join(root, "stdout.txt"), os.path.join(root, "stderr.txt")
        with open(out_path, "wb") as out, open(err_path, "wb") as err:
            proc = subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 1280x800x24", PROGRAM], env=env,
                                    stdout=out, stderr=err, start_new_session=True)
        started = wait_for(lambda: "系统信息: ".encode() in read(out_path), 40)
        check(started, "started and listed the stick")
        if not started:
            print(read(err_path).decode(errors="replace"))
            return 1
        time.sleep(0.5)

        tap(root, 512, 424)  # "Upgrades", 20 px below the package roller
        installed = wait_for(lambda: b"corvan_app - 1.2.3" in read(os.path.join(root, "sim-state/opkg-installed")), 30)
        check(installed, "the package manager installed 1.2.3")
        check(wait_for(lambda: b"local install ret: 0" in read(out_path), 10), "the engine reported success")
        time.sleep(0.6)  # the popup's fade-in
        shot = screenshot(root)
        check(shot is not None, "screenshot written")
        if shot:
            check(subprocess.run(["pngcheck", "-q", shot]).returncode == 0, "screenshot passes pngcheck")
            dest = os.environ.get("OSC_E2E_SHOT")
            if dest:
                shutil.copy(shot, dest)
            try:
                from PIL import Image
                img = Image.open(shot).convert("RGB")
                ok = img.getpixel((512, 357))     # the popup's OK button
                box = img.getpixel((380, 220))    # the popup's black box
                check(ok[2] > 150 and ok[0] < 120, "OK button of the success popup shown %s" % (ok,))
                check(max(box) < 30, "popup box drawn %s" % (box,))
            except ImportError:
                pass

        tap(root, 512, 357)  # OK
        rebooted = wait_for(lambda: b"reboot" in read(os.path.join(root, "sim-state/power.log")), 10)
        check(rebooted, "OK recorded the reboot")
        check(wait_for(lambda: b"runing restart command" in read(err_path), 5), "restart logged")
    finally:
        if proc:
            try:
                os.killpg(proc.pid, 15)
            except ProcessLookupError:
                pass
            proc.wait(timeout=10)
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
