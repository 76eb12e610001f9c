"""MeasureParam.txt against the measurement item table: the text file is parsed on its own
(<KEY><name><tip> lines, // comments) and must name exactly the table's 84 keys, in its order,
each once, with a name and a description.

usage: meas_param_keys_check.py <source folder>"""
import os
import re
import sys


def table_keys(src):
    text = open(os.path.join(src, "meas_lib", "meas_item_table.cpp"), encoding="utf-8").read()
    body = text[text.index("meas_item_table[MEAS_ITEM_COUNT]"):]
    return re.findall(r'\{\s*[MP]\s*,\s*"([A-Z0-9_]+)"', body)


def file_entries(path):
    entries = []
    for n, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if not line.strip() or line.startswith("//"):
            continue
        m = re.fullmatch(r"<([^<>]+)><([^<>]*)><([^<>]*)>", line)
        if not m:
            raise SystemExit("line %d is not <KEY><name><tip>: %r" % (n, line))
        entries.append(m.groups())
    return entries


def main():
    src = sys.argv[1]
    keys = table_keys(src)
    if len(keys) != 84:
        print("the item table has %d keys" % len(keys))
        return 1
    entries = file_entries(os.path.join(src, "assets", "language", "LNG_00", "MeasureParam.txt"))
    found = [e[0] for e in entries]
    bad = 0
    if found != keys:
        print("keys differ: missing", sorted(set(keys) - set(found)), "extra", sorted(set(found) - set(keys)))
        bad += 1
    for key, name, tip in entries:
        if not name or not tip:
            print(key, "has no name or no description")
            bad += 1
    print("%d keys, %d problems" % (len(found), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
