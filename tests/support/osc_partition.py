"""A partition of the check's own: the check runs again in a mount namespace of its own, where a
folder of the laid-out root is put on a small tmpfs (its files kept) that the check can fill. The
mounts vanish with the namespace, so nothing of the host is touched."""
import os
import shutil
import subprocess
import sys
import tempfile


def rerun_with_own_mounts(inner):
    """This script again in a mount namespace of its own, with the environment variable inner set
    to "1" there: its exit status, or None when none can be made or this is the inner run."""
    if os.environ.get(inner) == "1":
        return None
    if subprocess.run(["unshare", "-m", "--propagation", "private", "true"], capture_output=True).returncode != 0:
        return None
    env = dict(os.environ, **{inner: "1"})
    return subprocess.run(["unshare", "-m", "--propagation", "private", sys.executable] + sys.argv, env=env).returncode


def fault_run_ready(inner, src, tools=()):
    """What a fault run needs before its cases: this script again in a mount namespace of its own
    (rerun_with_own_mounts), the tools it names and a VXI-11 portmapper turn. (exit status, None)
    when the run ends here (the inner run's status, or 77 when something is missing), else
    (None, the turn)."""
    import shutil

    from osc_program import vxi11_turn
    outer = rerun_with_own_mounts(inner)
    if outer is not None:
        return outer, None
    if os.environ.get(inner) != "1":
        print("no mount namespace of its own: no partition can be filled (skipped)")
        return 77, None
    for tool in tools:
        if shutil.which(tool) is None:
            print(tool + " missing")
            return 77, None
    turn, missing = vxi11_turn(src)
    if missing:
        print(missing)
        return 77, None
    return None, turn


def run_arg(name, default):
    """The value after the option name on the command line, or default."""
    return sys.argv[sys.argv.index(name) + 1] if name in sys.argv else default


def seed_and_rounds():
    """A fault run's seed (--seed N, or "random" for one drawn now; 208 unless told) and its
    number of rounds (--rounds N, 1 unless told)."""
    import random

    seed = run_arg("--seed", "208")
    seed = random.randrange(1 << 30) if seed == "random" else int(seed)
    return seed, int(run_arg("--rounds", "1"))


def fault_program(src, build, root, prepare=None, mounted=None, **kw):
    """The program of a fault run in root (started by the caller, restarted after a kill), with
    the mounts the run puts under it to undo at its end (end_fault_program)."""
    from osc_program import RemoteProgram
    run = RemoteProgram(src, build, root, prepare=prepare, **kw)
    run.mounted = mounted if mounted is not None else []
    return run


def end_fault_program(run, root):
    """The end of a fault run's program: stopped, its tmpfs mounts undone, its log shown when a
    check failed, its root let go."""
    from e2e_checks import failures
    run.stop()
    for m in getattr(run, "mounted", []):
        subprocess.run(["umount", "-l", m])
    if failures:
        print(run.log().decode("latin-1")[-3000:])
    shutil.rmtree(root, ignore_errors=True)


def mount_own_tmpfs(folder, size):
    """Puts folder (made when missing) on a tmpfs of size ("8m", "3m", ...), with the files it held
    moved onto it."""
    os.makedirs(folder, exist_ok=True)
    keep = tempfile.mkdtemp(prefix="osc-partition-keep-")
    for name in os.listdir(folder):
        shutil.move(os.path.join(folder, name), keep)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%s,mode=0755" % size, "tmpfs", folder], check=True)
    for name in os.listdir(keep):
        shutil.move(os.path.join(keep, name), folder)
    shutil.rmtree(keep, ignore_errors=True)


# A temporary file of the program's one write path, beside the name it will be renamed to.
STAGED = ".~new"
# The partitions of a laid-out root the program writes to.
PARTITIONS = ("run/media/mmcblk0p7", "run/media/mmcblk0p8", "home")


def staged_files(root):
    """Every temporary file of the write path on the root's partitions."""
    found = []
    for part in PARTITIONS:
        for dirpath, _, names in os.walk(os.path.join(root, part)):
            found += [os.path.join(dirpath, n) for n in names if n.endswith(STAGED)]
    return found


def fill(folder, leave):
    """A filler file that leaves about `leave` bytes of the partition free."""
    unfill(folder)
    st = os.statvfs(folder)
    size = max(st.f_bavail * st.f_frsize - leave, 0)
    with open(os.path.join(folder, "filler"), "wb") as f:
        try:
            while size > 0:
                n = min(size, 1 << 20)
                f.write(b"\0" * n)
                size -= n
        except OSError:
            pass


def unfill(folder):
    if os.path.exists(os.path.join(folder, "filler")):
        os.remove(os.path.join(folder, "filler"))
