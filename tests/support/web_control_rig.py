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
from osc_program import ceiling, launch, lay_out_root  # noqa: E402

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
    end = time.monotonic() + ceiling(seconds)
    while True:
        try:
            fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return f
        except BlockingIOError:
            if time.monotonic() > end:
                return None
            time.sleep(0.5)


# The ceiling of a connection's opening handshake (the websockets library's own is 10 s).
OPEN_SECONDS = 30


def connect(url, **kw):
    """websockets.connect (awaited or used with `async with`), its opening handshake given the
    ceiling of OPEN_SECONDS unless the caller names one."""
    import websockets
    kw.setdefault("open_timeout", ceiling(OPEN_SECONDS))
    return websockets.connect(url, **kw)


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


def start_browser(tmp):
    """Headless Chromium through selenium's chromedriver, with a profile of its own under tmp."""
    import tempfile
    from selenium import webdriver
    opts = webdriver.ChromeOptions()
    for a in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
              "--disable-background-networking", "--disable-component-update", "--disable-sync",
              "--user-data-dir=" + tempfile.mkdtemp(dir=tmp)):
        opts.add_argument(a)
    return webdriver.Chrome(options=opts)


def non_loopback_address():
    """The machine's first IPv4 address other than loopback, None when it has none."""
    out = subprocess.run(["ip", "-4", "-o", "addr", "show", "scope", "global"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if "inet" in parts:
            return parts[parts.index("inet") + 1].split("/")[0]
    return None


def own_network_address():
    """In a network namespace of the test's own, which only has loopback: an interface of its
    own (a veth pair, or a dummy where the kernel has no veth) with a documentation address
    (TEST-NET-2), so the page is opened by an address that is not loopback, as from another
    machine. None when there is no such namespace or no interface can be made in it."""
    if not private_net():
        return None
    addr = "198.51.100.1"

    def run(*cmd):
        r = subprocess.run(list(cmd), capture_output=True, text=True)
        if r.returncode != 0:
            print("%s: %s" % (" ".join(cmd), r.stderr.strip()))
        return r.returncode == 0
    veth = run("ip", "link", "add", "osc-web0", "type", "veth", "peer", "name", "osc-web1") and \
        run("ip", "link", "set", "osc-web1", "up")
    if not veth and not run("ip", "link", "add", "osc-web0", "type", "dummy"):
        return None
    if not (run("ip", "addr", "add", addr + "/24", "dev", "osc-web0") and run("ip", "link", "set", "osc-web0", "up")):
        return None
    return addr if non_loopback_address() == addr else None


def start_page_server(src, port, ctrl, pic, host=None):
    """The simulated board's web page (board/sim/web/page_server.py) on port, speaking to the
    program's command and picture ports; the process (end it with osc_program.stop)."""
    cmd = [sys.executable, os.path.join(src, "board", "sim", "web", "page_server.py")]
    if host:
        cmd += ["--address", host]
    cmd += ["--port", str(port), "--ctrl-port", str(ctrl), "--pic-port", str(pic)]
    return subprocess.Popen(cmd, stdout=subprocess.DEVNULL)
