#!/usr/bin/env python3
"""Reads the measurement item cells from their per-cell text files ("name:value;", bytes in hex) and prints
one "item src1 src2" line per displayed item: an independent reader of the file format."""
import os
import re
import sys

LINE = re.compile(r'^(?P<name>[^:]+):(?P<value>[^;]*);\s*$')


def cell(folder, name):
    with open(os.path.join(folder, name), encoding='ascii') as f:
        m = LINE.match(f.read())
    if not m or m.group('name') != name:
        raise SystemExit('bad cell file ' + name)
    return int(m.group('value'), 16)  # byte cells are written as two hex digits


def main():
    folder = sys.argv[1]
    count = cell(folder, 'custom_count')
    for i in range(count):
        print(cell(folder, 'custom_param_index[%d]' % i), cell(folder, 'custom_src1[%d]' % i),
              cell(folder, 'custom_src2[%d]' % i))


if __name__ == '__main__':
    main()
