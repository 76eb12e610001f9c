#!/usr/bin/python3
"""Instruments running beside a test run, as on a bench shared with other work: each one the real
program in its panel window on a private X server, in a network of its own, CH1 and CH2 on, and a
VXI-11 client polling it (a measurement, a short waveform read and *OPC? in turn) until this
script is stopped (Ctrl-C or SIGTERM ends every instrument in order).

usage: busy_neighbours.py [count, default 6] [build dir, default this checkout's build]

Run it in one terminal and the suite (`make test`) in another: the suite then meets a machine
busy with whole instruments, not only with spinning processes."""
import os
import shutil
import signal
import subprocess
import sys
import time

import program_bench as pb

POLL = [":MEAS:ITEM? VPP,CHAN1", ":WAV:SOUR CHAN2", ":WAV:DATA?", "*OPC?"]
FIRST_DISPLAY = 240


def one_instrument(build, display, root):
    """Runs inside a network of its own: the X server, the program and its polling client."""
    stop_now = []
    signal.signal(signal.SIGTERM, lambda *_: stop_now.append(1))
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x600x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    proc = None
    try:
        pb.wait_for(lambda: os.path.exists("/tmp/.X11-unix/X%s" % display[1:]), 30)
        proc = pb.start(build, root, display=display)
        inst = pb.open_instrument(180)
        if inst is None:
            print("neighbour %s: no answer" % display, flush=True)
            return 1
        for command in (":CHAN1:DISP ON", ":CHAN2:DISP ON", ":TIM:SCAL 0.0005"):
            inst.write(command)
        inst.query("*OPC?")
        print("neighbour %s: running (pid %d)" % (display, proc.pid), flush=True)
        replies = 0
        while not stop_now and proc.poll() is None:
            for command in POLL:
                if command.endswith("?"):
                    inst.query(command) if command != ":WAV:DATA?" else inst.query_binary_values(
                        command, datatype="B", container=bytes)
                    replies += 1
                else:
                    inst.write(command)
        print("neighbour %s: %d replies, program %s" % (display, replies,
              "running" if proc.poll() is None else "ended %s" % proc.returncode), flush=True)
        return 0
    except KeyboardInterrupt:
        return 0
    except Exception as e:  # the program went away under the client
        print("neighbour %s: client ended: %s; program %s" % (display, e, "running" if proc is None or
              proc.poll() is None else "ended %s" % proc.returncode), flush=True)
        return 1
    finally:
        if proc is not None:
            pb.stop(proc)
        xvfb.terminate()


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--one":
        status = pb.in_private_net(__file__)
        if status is not None:
            return status
        return one_instrument(sys.argv[2], sys.argv[3], sys.argv[4])
    signal.signal(signal.SIGTERM, lambda *_: (_ for _ in ()).throw(KeyboardInterrupt()))
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 6
    build = pb.builds(sys.argv[2:3])[0]
    # The roots are made and removed out here: an instrument's namespace may end at once.
    roots = [pb.fresh_root(build) for _ in range(count)]
    children = [subprocess.Popen([sys.executable, os.path.abspath(__file__), "--one", build,
                                  ":%d" % (FIRST_DISPLAY + k), roots[k]]) for k in range(count)]
    try:
        while any(c.poll() is None for c in children):
            time.sleep(1)
    except KeyboardInterrupt:
        pass
    finally:
        for c in children:
            if c.poll() is None:
                c.send_signal(signal.SIGTERM)
        for c in children:
            try:
                c.wait(60)
            except subprocess.TimeoutExpired:
                c.kill()
        for root in roots:
            shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
