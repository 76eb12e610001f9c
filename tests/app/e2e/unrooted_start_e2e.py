#!/usr/bin/python3
"""Started without a runtime root (no OSC_ROOT, an empty one, or "/"), the instrument and the
upgrade program on the simulated board refuse to start with a clear message and status 2, and
leave the machine's /etc, /run and /dev as they were (they run where those are read-only, and
the folder they start in stays empty).

usage: unrooted_start_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when the private mount namespace cannot be made, 1 otherwise."""
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import launch_unrooted  # noqa: E402
from e2e_checks import check, failures  # noqa: E402


def main():
    cwd = tempfile.mkdtemp(prefix="osc-unrooted-")
    try:
        for program in ("oscillograph", "boot_updater"):
            for root in (None, "", "/"):
                env = None if root is None else {"OSC_ROOT": root}
                r = launch_unrooted(BUILD, program, cwd, env=env)
                if r is None:
                    print("no private mount namespace (needs root and unshare)")
                    return 77
                status, out, err = r
                what = "%s with OSC_ROOT %s" % (program, "unset" if root is None else repr(root))
                check(status == 2, "%s ends with status 2: %d (%r)" % (what, status, err[-300:]))
                check(b"no runtime root: set OSC_ROOT" in err, "%s says why: %r" % (what, err[-300:]))
                check(out == b"", "%s started nothing: %r" % (what, out[-200:]))
                check(os.listdir(cwd) == [], "%s wrote nothing where it started: %r" % (what, os.listdir(cwd)))
    finally:
        shutil.rmtree(cwd, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
