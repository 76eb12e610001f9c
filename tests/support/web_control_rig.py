"""The real program with web remote control on the simulated board, for the web suites: a
root with its web settings (loopback, free ports) and a login password, and the program
started in it. The program registers VXI-11 with the portmapper: a suite runs in a network of
its own when it can (osc_add_e2e's private_net.py, or a namespace made here), else it waits
its turn."""
import fcntl
import json
import os
import socket
import subprocess
import sys
import time
import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import crypt

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from osc_program import launch, lay_out_root  # noqa: E402

WEB = "run/media/mmcblk0p7/oscillograph/webServer"


def private_net():
    return os.environ.get("OSC_WEB_E2E_NETNS") == "1" or os.environ.get("OSC_PRIVATE_NET") == "1"


def rerun_in_private_net():
    """Runs this script again in a network namespace of its own with loopback up; its exit
    status, or None when no namespace can be made (or this is already the inner run)."""
    if private_net() or subprocess.run(["unshare", "-n", "true"], capture_output=True).returncode != 0:
        return None
    env = dict(os.environ, OSC_WEB_E2E_NETNS="1")
    return subprocess.run(["unshare", "-n", "sh", "-c", 'ip link set lo up && exec "$0" "$@"', sys.executable]
                          + sys.argv, env=env).returncode


def take_turn(seconds):
    """The portmapper turn, waited for at most `seconds`; the lock file (an open file in a
    network of its own, which needs no turn), or None."""
    if private_net():
        return open(os.devnull)
    f = open("/tmp/osc-vxi11-portmapper.lock", "a")
    end = time.monotonic() + seconds
    while True:
        try:
            fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return f
        except BlockingIOError:
            if time.monotonic() > end:
                return None
            time.sleep(0.5)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def prepare_root(src, build, root, password):
    """Lays out the root with web settings on 127.0.0.1 and the user's own password (stored
    as the program stores it: a salted hash). Returns (command port, picture port)."""
    lay_out_root(src, build, root)
    ctrl, pic = free_port(), free_port()
    os.makedirs(os.path.join(root, WEB, "static"), exist_ok=True)
    with open(os.path.join(root, WEB, "web_control.ini"), "w") as f:
        f.write("[web]\naddress = 127.0.0.1\nctrl_port = %d\npic_port = %d\n" % (ctrl, pic))
    with open(os.path.join(root, WEB, "static", "password.json"), "w") as f:
        f.write('{"user_name":"admin","password":%s,"default": false}'
                % json.dumps(crypt.crypt(password, crypt.mksalt(crypt.METHOD_SHA512))))
    return ctrl, pic


def start_program(build, root):
    """The program with console output into root/stdout.txt; (process, output path)."""
    return launch(build, root, ("uart", "no_fpga"), err=None), os.path.join(root, "stdout.txt")


def start_page_server(src, port, ctrl, pic, host=None):
    """The simulated board's web page (sim/web/page_server.py) on port, speaking to the
    program's command and picture ports; the process (end it with osc_program.stop)."""
    cmd = [sys.executable, os.path.join(src, "sim", "web", "page_server.py")]
    if host:
        cmd += ["--address", host]
    cmd += ["--port", str(port), "--ctrl-port", str(ctrl), "--pic-port", str(pic)]
    return subprocess.Popen(cmd, stdout=subprocess.DEVNULL)
