#!/usr/bin/python3
"""Runs one end-to-end test in a network of its own: its own loopback and its own portmapper, so
tests that register the VXI-11 programs or listen on the instrument's ports run side by side.

usage: private_net.py <command> [args...]

Where the machine allows it (as root, which CI is, outside a container that forbids it) the command
runs in new network, mount and process namespaces: the loopback is brought up, a tmpfs covers
/run (the portmapper keeps its socket and lock file there), and a portmapper runs in the
foreground for the test alone. Everything the test starts (program, X server, portmapper) ends
with it, also when ctest kills it at its time-out. Where the machine does not allow it the
command runs as it is, and the suites take turns at the machine's portmapper through
osc_program.take_portmapper_turn / PortmapperTurn (a lock file).

Inside, OSC_PRIVATE_NET=1 is set: the turn helpers then need no lock. The command's exit status
is this script's."""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from osc_program import ceiling  # noqa: E402

UNSHARE = ["unshare", "--net", "--mount", "--pid", "--fork", "--kill-child", "--mount-proc"]


def namespaces_allowed():
    """Whether this user can make the namespaces here (a container may forbid it even to root)."""
    if os.geteuid() != 0 or shutil.which("unshare") is None:
        return False
    return subprocess.run(UNSHARE + ["true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def find_rpcbind():
    for b in ("/usr/sbin/rpcbind", "/sbin/rpcbind"):
        if os.access(b, os.X_OK):
            return b
    return shutil.which("rpcbind")


def portmapper_answers():
    return subprocess.run(["rpcinfo", "-p", "127.0.0.1"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def inside(command):
    """Process 1 of the new namespaces: loopback, private /run, portmapper, then the test."""
    subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=0755", "osc-test-run", "/run"], check=True)
    os.makedirs("/run/lock", exist_ok=True)
    os.chmod("/run/lock", 0o1777)
    os.makedirs("/run/rpcbind", exist_ok=True)
    os.symlink("/dev/shm", "/run/shm")
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    portmapper = None
    rpcbind = find_rpcbind()
    if rpcbind and shutil.which("rpcinfo"):
        portmapper = subprocess.Popen([rpcbind, "-f", "-w"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + ceiling(60)
        while not portmapper_answers() and portmapper.poll() is None and time.monotonic() < end:
            time.sleep(0.05)
    env = dict(os.environ, OSC_PRIVATE_NET="1")
    test = subprocess.Popen(command, env=env)
    while True:
        # Process 1 also takes the orphans of the test (daemons, grandchildren) as they end.
        pid, status = os.wait()
        if pid == test.pid:
            code = os.waitstatus_to_exitcode(status)
            break
    if portmapper and portmapper.poll() is None:
        portmapper.terminate()
    # Leaving ends every process still in the namespace.
    return code if code >= 0 else 128 - code


def main(argv):
    if len(argv) >= 2 and argv[1] == "--inside":
        return inside(argv[2:])
    command = argv[1:]
    if not command:
        print(__doc__, file=sys.stderr)
        return 2
    if os.environ.get("OSC_PRIVATE_NET") == "1":
        os.execvp(command[0], command)
    if not namespaces_allowed():
        os.execvp(command[0], command)
    os.execvp(UNSHARE[0], UNSHARE + [sys.executable, os.path.abspath(__file__), "--inside"] + command)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
