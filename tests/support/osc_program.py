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
