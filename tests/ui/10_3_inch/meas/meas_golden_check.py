"""The statistics histograms against their goldens, read back by PIL: runs the golden cases of
the window test with OSC_MEAS_ACTUAL_DIR so that it writes what it drew (through the toolkit's
PNG writer), then compares every golden with the drawn picture pixel by pixel.

usage: meas_golden_check.py <ui_meas_windows_test> <golden folder> <scratch folder>"""
import os
import shutil
import subprocess
import sys

from PIL import Image


def main():
    test, golden, scratch = sys.argv[1:4]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    env = dict(os.environ, OSC_MEAS_ACTUAL_DIR=scratch)
    env.pop("OSC_UPDATE_GOLDEN", None)
    run = subprocess.run([test, "--gtest_filter=*GoldenImages*", "--gtest_brief=1"], env=env)
    if run.returncode != 0:
        print("the golden cases failed in the test program")
        return 1
    names = sorted(n for n in os.listdir(golden) if n.endswith(".png"))
    if not names:
        print("no goldens in", golden)
        return 1
    bad = 0
    for name in names:
        drawn_path = os.path.join(scratch, name)
        if not os.path.exists(drawn_path):
            print(name, ": not drawn")
            bad += 1
            continue
        want = Image.open(os.path.join(golden, name))
        want.load()
        got = Image.open(drawn_path)
        got.load()
        if want.mode != "RGBA" or got.mode != "RGBA":
            print(name, ": mode", want.mode, got.mode)
            bad += 1
            continue
        if want.size != got.size:
            print(name, ": size", want.size, got.size)
            bad += 1
            continue
        diff = [i for i, (a, b) in enumerate(zip(want.getdata(), got.getdata())) if a != b]
        if diff:
            w = want.size[0]
            print(name, ": %d pixels differ, first at (%d, %d)" % (len(diff), diff[0] % w, diff[0] // w))
            bad += 1
        # The pictures themselves: the bars are pure red on opaque black, nothing else.
        colours = set(want.getdata())
        if not colours <= {(0, 0, 0, 255), (255, 0, 0, 255)}:
            print(name, ": unexpected colours", sorted(colours)[:4])
            bad += 1
    print("%d goldens, %d bad" % (len(names), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
