#!/usr/bin/python3
"""The installed help files read by python's xml.etree (namespace-aware expat) must give the
catalogue and the pages that the help window's reader gives.

    help_catalog_check.py <help_catalog_tool> <helpfile.xml>...
"""
import subprocess
import sys
import xml.etree.ElementTree as ET


def name_of(tag):
    # "{help:Label}key_X" is the element "Label:key_X"; the help files declare each prefix
    # with the namespace "help:<prefix>".
    if tag.startswith("{"):
        uri, local = tag[1:].split("}", 1)
        assert uri.startswith("help:"), uri
        return uri[len("help:"):] + ":" + local
    return tag


def escaped(s):
    return s.replace("\\", "\\\\").replace("\n", "\\n")


def text_of(e):
    return e.text or ""


def find_value(node, sel, attr, value, name):
    for s in node:
        if s.tag == sel and s.get(attr) == value:
            for c in s:
                if c.tag == name:
                    return c.text or None
            return None
    return None


def blocks(entry):
    """The page of an entry: its stage elements and those below it, in document order."""
    out = []
    for e in entry.iter():
        if e is entry or "stage" not in e.tag:
            continue
        if e.tag in ("stage_text_first", "stage_text_second", "stage_text_third"):
            if not text_of(e):
                break
            level = {"stage_text_first": 1, "stage_text_second": 0, "stage_text_third": 2}[e.tag]
            out.append(f"B 0 {level} {escaped(text_of(e))}")
        elif e.tag == "stage_form_first":
            rows = int(find_value(e, "stage_form_second", "row", "0", "stage_form_num") or 0)
            cols = min(3, int(find_value(e, "stage_form_second", "col", "0", "stage_form_col") or 0))
            lv = int(find_value(e, "stage_form_second", "level", "0", "stage_form_level") or 0)
            cells = []
            for r in range(1, rows + 1):
                if not any(s.tag == "stage_form_second" and s.get("row") == str(r) for s in e):
                    break
                for c in ("stageparam", "stagexplain", "stagecol3")[:cols]:
                    cells.append(escaped(find_value(e, "stage_form_second", "row", str(r), c) or ""))
            if rows > 0 and cols > 0 and cells:
                out.append(f"B 4 {0 if lv & 0xFF == 1 else 1} " + "|".join(cells))
        elif e.tag == "stage_img_first":
            n = int(find_value(e, "stage_img_second", "index", "0", "stage_img_num") or 0)
            level, src = 1, None
            for m in range(1, n + 1):
                src = find_value(e, "stage_img_second", "index", str(m), "stage_img_src")
                lv = find_value(e, "stage_img_second", "level", str(m), "stage_img_level")
                if lv is not None:
                    v = int(lv) & 0xFF
                    level = 1 if v == 0 else 0 if v == 1 else level
            if src:
                out.append(f"B 1 {level} {escaped(src)}")
    return out


def walk(node, depth, out):
    for e in node:
        if "stage" in e.tag:
            continue
        out.append(f"E {depth} {name_of(e.tag)}")
        out.extend(blocks(e))
        walk(e, depth + 1, out)


def main():
    tool, files = sys.argv[1], sys.argv[2:]
    got = subprocess.run([tool] + files, check=True, capture_output=True, text=True).stdout.splitlines()
    want = []
    for f in files:
        root = ET.parse(f).getroot()
        assert "root" in root.tag, root.tag
        want.append(f"F {f}")
        walk(root, 0, want)
    entries = sum(1 for line in want if line.startswith("E "))
    if got != want:
        for i, (g, w) in enumerate(zip(got, want)):
            if g != w:
                print(f"line {i}: reader {g!r}\n          etree  {w!r}")
                break
        print(f"{len(got)} lines from the reader, {len(want)} from xml.etree")
        return 1
    if entries < 50:
        print(f"only {entries} entries")
        return 1
    print(f"{len(files)} help files, {entries} entries: the reader and xml.etree agree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
