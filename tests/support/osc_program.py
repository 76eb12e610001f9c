"""Small helpers of the suites and scripts that run the real program: waiting for a condition,
reading a file the program writes, and ending the program as a user does (SIGTERM)."""
import signal
import subprocess
import time


def wait_for(pred, seconds, step=0.1):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if pred():
            return True
        time.sleep(step)
    return pred()


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""


def stop(proc, seconds=15):
    """SIGTERM, then a kill when it does not end in time; the exit status."""
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(seconds)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    return proc.returncode


def take_portmapper_turn(src):
    """The portmapper holds one registration per program for the whole machine: suites that
    register VXI-11 take turns through one lock file. Waits for the turn and starts the
    portmapper; the held lock file (keep it open), or None when no portmapper runs."""
    import fcntl
    import os
    turn = open("/tmp/osc-vxi11-portmapper.lock", "a")
    fcntl.flock(turn, fcntl.LOCK_EX)
    subprocess.run(["bash", os.path.join(src, "scripts", "start-portmapper.sh")], check=False)
    if subprocess.run(["rpcinfo", "-p", "127.0.0.1"], capture_output=True).returncode != 0:
        turn.close()
        return None
    return turn


def lxi(command, timeout=20):
    """(exit status, answer text) of one SCPI line sent with lxi-tools to the local program."""
    r = subprocess.run(["lxi", "scpi", "--address", "127.0.0.1", command], capture_output=True, timeout=timeout)
    return r.returncode, r.stdout.decode("latin-1").strip()


def launch(build, root, args=("uart",), screen=None, out="stdout.txt", err="stderr.txt"):
    """Starts the program in a laid-out root: on the panel screen when one is given (its private
    X server), headless (the simulated screen only) otherwise. Its output goes to out in the root,
    written afresh; its error output is added to err, so several starts in one root keep it all."""
    import os
    env = dict(os.environ, OSC_ROOT=root)
    if screen is not None:
        env["DISPLAY"] = screen.name
        env.pop("SDL_VIDEODRIVER", None)
    else:
        env["SDL_VIDEODRIVER"] = "dummy"
        env.pop("DISPLAY", None)
    with open(os.path.join(root, out), "wb") as o, open(os.path.join(root, err), "ab") as e:
        return subprocess.Popen([os.path.join(build, "bin", "oscillograph")] + list(args), cwd=root, env=env,
                                stdout=o, stderr=e)


def lay_out_root(src, build, root):
    """The runtime root of a start laid out at root from the build (the layout script)."""
    import os
    subprocess.run(["bash", os.path.join(src, "scripts", "layout-root.sh"), root, build], check=True,
                   stdout=subprocess.DEVNULL)


def start_instrument(src, build, root, args=(), prepare=None):
    """Lays out the runtime root and starts the program there headless; its output goes to
    stdout.txt and stderr.txt in the root. prepare, when given, runs on the laid-out root before
    the start (sticks, cables, files)."""
    lay_out_root(src, build, root)
    if prepare:
        prepare(root)
    return launch(build, root, args)


def attach_stick(root, host, dev, mount, port):
    """A stick in a USB port of a laid-out root before the start, as the simulated hot-plug layer
    lists one: usb-storage host, device node, volume label, USB port path and mount entries."""
    import os

    def write(path, text, append=False):
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "a" if append else "w") as f:
            f.write(text)
    write("proc/scsi/usb-storage/%d" % host, "Host scsi%d\n" % host)
    write("dev/" + dev, "")
    os.makedirs(os.path.join(root, mount), exist_ok=True)
    write("sim-state/blkid/" + dev, 'LABEL="STICK%d"' % host)
    write("sim-state/usb-ports/" + dev, port + "\n")
    write("etc/mtab", "/dev/%s /%s vfat rw 0 0\n" % (dev, mount), append=True)
    write("proc/mounts", "/dev/%s /%s vfat rw 0 0\n" % (dev, mount), append=True)


def open_vxi11(seconds=60, timeout_ms=10000):
    """The local program's VXI-11 instrument through pyvisa-py, once it answers (None when it
    does not within the time)."""
    import pyvisa
    rm = pyvisa.ResourceManager("@py")
    opened = []

    def connect():
        try:
            opened.append(rm.open_resource("TCPIP::127.0.0.1::inst0::INSTR"))
            return True
        except (OSError, pyvisa.errors.VisaIOError):
            return False
    if not wait_for(connect, seconds, step=1):
        return None
    opened[0].timeout = timeout_ms
    return opened[0]


def set_board_channels(root, channels):
    """Sets the signals of the named inputs ({"CH1": {...}, ...}) in a laid-out root's board file;
    the others keep theirs. The layout script keeps the board file once it exists."""
    import json
    import os
    path = os.path.join(root, "sim", "board.json")
    board = json.load(open(path)) if os.path.exists(path) else {}
    board.setdefault("channels", {}).update(channels)
    with open(path, "w") as f:
        json.dump(board, f)


def inputs_at_rest(root):
    """Takes every signal off the four inputs of a laid-out root (a DC level of 0 V each), as
    the calibrations want."""
    set_board_channels(root, {ch: {"type": "dc", "offset": 0.0} for ch in ("CH1", "CH2", "CH3", "CH4")})


def launch_updater(src, build, root, screen=None, out="stdout.txt", err="stderr.txt", sample_stick=False):
    """Starts the upgrade program in a laid-out root, on the panel screen when one is given,
    headless otherwise. With sample_stick it starts as `make run-updater` does (its script lays
    out the stick of sample packages first); otherwise the root's own stick is used. Output as
    with launch()."""
    import os
    env = dict(os.environ, OSC_ROOT=root)
    if screen is not None:
        env["DISPLAY"] = screen.name
        env.pop("SDL_VIDEODRIVER", None)
    else:
        env["SDL_VIDEODRIVER"] = "dummy"
        env.pop("DISPLAY", None)
    if sample_stick:
        cmd = ["bash", os.path.join(src, "scripts", "run-boot-updater.sh"), build]
    else:
        cmd = [os.path.join(build, "bin", "boot_updater")]
    with open(os.path.join(root, out), "wb") as o, open(os.path.join(root, err), "ab") as e:
        return subprocess.Popen(cmd, cwd=root, env=env, stdout=o, stderr=e)
