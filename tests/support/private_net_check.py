#!/usr/bin/python3
"""private_net.py as the end-to-end tests use it: the command's exit status comes back, the
command has a portmapper of its own on its own loopback, and nothing it started outlives it.

usage: private_net_check.py <source dir>
Exit 0 when every check held, 77 when this machine allows no namespaces, 1 otherwise."""
import os
import subprocess
import sys
import tempfile

SRC = os.path.abspath(sys.argv[1])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from private_net import namespaces_allowed  # noqa: E402
from e2e_checks import check, failures  # noqa: E402
from osc_program import wait_for  # noqa: E402

WRAPPER = os.path.join(SRC, "tests", "support", "private_net.py")


def main():
    if os.environ.get("OSC_PRIVATE_NET") == "1" or not namespaces_allowed():
        print("no namespaces here")
        return 77
    r = subprocess.run([sys.executable, WRAPPER, "sh", "-c", "exit 3"])
    check(r.returncode == 3, "the command's exit status comes back (%d)" % r.returncode)

    # Inside: the marker, a portmapper answering on the loopback, a network of its own; a
    # process left running holds a lock on a file, which is free once it has ended.
    with tempfile.TemporaryDirectory() as d:
        lock = os.path.join(d, "held")
        inner = ('test "$OSC_PRIVATE_NET" = 1 || exit 10; rpcinfo -p 127.0.0.1 >/dev/null || exit 11; '
                 'test "$(readlink /proc/self/ns/net)" != "%s" || exit 12; '
                 'flock %s sleep 600 & sleep 0.2; exit 0' % (os.readlink("/proc/self/ns/net"), lock))
        r = subprocess.run([sys.executable, WRAPPER, "sh", "-c", inner])
        check(r.returncode == 0, "inside: marker set, own portmapper, own network (status %d)" % r.returncode)
        check(os.path.exists(lock), "the left process was started")
        free = lambda: subprocess.run(["flock", "-n", lock, "true"]).returncode == 0  # noqa: E731
        check(wait_for(free, 10), "nothing the command started outlives it")
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
