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
