#!/usr/bin/python3
"""The lists of the line-coded and scripted buses of the simulated board, opened by the
event-list monitor and saved by event_list_export_tool --protocols: every list shows the rows
its bus description gives; its CSV (python's csv module) and HTML (python's html.parser, tags
balanced) hold exactly the cells the list shows; and where sigrok-cli decodes the protocol
(I2S, TDM, 1-Wire, FlexRay, LIN) its annotations of the same capture agree with the list.

usage: event_list_protocols_check.py <tool> <out-dir>
Exit 0 when every check held, 77 when sigrok-cli is missing, 1 otherwise."""
import csv
import html.parser
import json
import os
import re
import shutil
import subprocess
import sys

TOOL, OUT = sys.argv[1], sys.argv[2]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what)


def script(fields, rate=100000):
    return {"protocol": "script", "inputs": ["D7"], "rate": rate,
            "fields": [dict(zip(("code", "value", "bits", "flag"), f)) for f in fields]}


I2S_FRAMES = [[4660, 22136], [65535, 1], [32768, 12345]]
TDM_FRAMES = [[1, 2, 3, 4], [4660, 22136, 43981, 65535]]
ONEWIRE_FRAMES = [{"rom_command": 51, "rom_id": [40, 1, 2, 3, 4, 5, 6, 7]},
                  {"rom_command": 204, "command": 68},
                  {"rom_command": 204, "command": 190, "data": [129, 254, 0]}]
FLEXRAY_FRAMES = [{"id": 5, "cycle": 3, "data": [1, 2, 171, 205]},
                  {"id": 100, "cycle": 1, "data": [16, 32], "bad_header_crc": True, "bad_crc": True}]
LIN_FRAMES = [{"id": 16, "data": [1, 2, 3]}, {"id": 33, "data": [255], "bad_checksum": True}]

CASES = [
    {"name": "i2s", "type": 7, "format": 1, "bits": 16,
     "bus": {"protocol": "i2s", "inputs": ["D8", "D9", "D10"], "rate": 1024000, "bits": 16, "frames": I2S_FRAMES},
     "sigrok": ("i2s:sck=0:ws=1:sd=2", "i2s=left:right")},
    {"name": "tdm", "type": 7, "format": 2, "i2s_format": 3, "bits": 16,
     "bus": {"protocol": "tdm", "inputs": ["D8", "D9", "D10"], "rate": 2048000, "bits": 16, "frames": TDM_FRAMES},
     "sigrok": ("tdm_audio:clock=0:frame=1:data=2:bps=16:channels=4", "tdm_audio")},
    {"name": "onewire", "type": 12, "format": 2, "points_per_bit": 64,
     "bus": {"protocol": "onewire", "inputs": ["D11"], "frames": ONEWIRE_FRAMES},
     "sigrok": ("onewire_link:owr=0,onewire_network", "onewire_network")},
    {"name": "flexray", "type": 6, "format": 2,
     "bus": {"protocol": "flexray", "inputs": ["D12"], "rate": 10000000, "frames": FLEXRAY_FRAMES},
     "sigrok": ("flexray:channel=0:bitrate=10000000", "flexray=id:header-crc:data-byte:frame-crc")},
    {"name": "lin", "type": 5, "format": 2, "lin_regs": 1 << 7,
     "bus": {"protocol": "lin", "inputs": ["D6"], "rate": 19200, "enhanced": True, "frames": LIN_FRAMES},
     "sigrok": ("uart:rx=0:baudrate=19200,lin", "lin")},
    # Scripted buses: the fields as the decoder reports them (code, value, bits, flag).
    {"name": "mil1553", "type": 8, "format": 2,
     "bus": script([(98, 0, 3), (101, 5, 5), (102, 1, 1), (103, 3, 5), (104, 2, 5), (105, 1, 1),
                    (100, 0, 3), (107, 0x1234, 16), (105, 0, 1)])},
    {"name": "canxl", "type": 14, "format": 2,
     "bus": script([(1, 0, 1), (2, 0x123, 11), (4, 1, 8), (6, 3, 11), (7, 2, 4), (8, 0x1F00, 13), (9, 4, 8),
                    (10, 0xAABBCCDD, 32), (11, 1, 8), (11, 2, 8), (11, 3, 8), (108, 0x12345678, 32), (13, 0, 1),
                    (14, 0, 7), (1, 0, 1), (2, 0x7FF, 11), (15, 0, 1), (13, 1, 1), (14, 0, 7)])},
    {"name": "arinc429", "type": 11, "format": 3,
     "bus": script([(1, ord(","), 8), (2, 2, 2), (3, ord("<"), 19), (4, ord('"'), 2), (5, 0, 1),
                    (1, ord("A"), 8), (5, 1, 1)])},
    {"name": "sent", "type": 10, "format": 2,
     "bus": script([(13, 0, 8), (117, 1, 4)] + [(2, n, 4) for n in (1, 2, 3, 4, 5, 6)] + [(7, 9, 4), (13, 0, 8)] +
                   [(2, n, 4) for n in range(7)] + [(7, 10, 4)])},
    {"name": "i3c", "type": 13, "format": 2,
     "bus": script([(1, 0x50, 7), (3, 0, 1), (7, 0xAB, 8), (5, 1, 1), (7, 0xCD, 8), (5, 0, 1, True),
                    (2, 0x7E, 7), (3, 0, 1), (10, 0x20, 8), (11, 1, 1), (12, 1, 2), (7, 0x11, 8), (12, 2, 2),
                    (14, 0x1F, 5), (1, 0x51, 7), (3, 0, 1)])},
]

WHITE, RED = 0xFFFFFF, 0xFF0000


def hx(value, bits):
    return "0x%0*X" % ((bits + 3) // 4, value & ((1 << bits) - 1))


def expected(case):
    """Rows (cells from column 2 on, a red cell marked with a trailing "*") the description gives."""
    name = case["name"]
    if name == "i2s":
        return [[ch, str(v)] for f in I2S_FRAMES for ch, v in zip(("Left", "Right"), f)]
    if name == "tdm":
        return [["".join("%04X " % v for v in f)] for f in TDM_FRAMES]
    if name == "onewire":
        rows = []
        for f in ONEWIRE_FRAMES[:-1]:  # the last transaction has no closing reset
            rid = f.get("rom_id", [])
            rows.append([hx(f["rom_command"], 8), hx(rid[0], 8) if rid else "",
                         " ".join(hx(b, 8) for b in rid[1:7]), hx(rid[7], 8) if rid else "",
                         hx(f["command"], 8) if "command" in f else "", " ".join(hx(b, 8) for b in f.get("data", []))])
        return rows
    if name == "mil1553":
        return [[label, value, ""] for label, value in
                (("Cmd", ""), ("RTAddr", "0x05"), ("T/R", "0x1"), ("SubAddr", "0x03"), ("Word Count", "0x02"),
                 ("Parity", "Par(1)"), ("Data", ""), ("", "0x1234"), ("Parity", "Par"))]
    if name == "canxl":
        return [["0x123", "0x01", "0x003", "0x2", "0x1F00", "0x04", "0xAABBCCDD", "0x01 0x02 0x03", "0x12345678",
                 "ACK"],
                ["0x7FF*", "*", "*", "*", "*", "*", "*", "*", "*", "ACK*"]]
    if name == "arinc429":
        return [[",", None, "<", None, ""], ["A", "", "", "", "Parity"]]
    if name == "sent":
        return [["0x01", "", "1 2 3 4 5 6 ", "0x09", ""], ["", "", "Error", "0x0A", ""]]
    if name == "i3c":
        return [["0x50[W]", "0x0", "", "", "", "0xAB[0x1] 0xCD[0x0]*", ""],
                ["0x7E[R]", "0x0", "", "", "0x20[0x1]", "0x11[0x2]", "0x1F"],
                ["0x51[W]", "0x0", "", "", "", "", ""]]
    return None  # FlexRay and LIN: checked against sigrok below


class Table(html.parser.HTMLParser):
    VOID = {"meta", "img", "br"}

    def __init__(self):
        super().__init__()
        self.stack, self.errors, self.cells, self.in_td = [], [], [], False

    def handle_starttag(self, tag, attrs):
        if tag not in self.VOID:
            self.stack.append(tag)
        if tag == "td":
            self.in_td = True
            self.cells.append("")

    def handle_startendtag(self, tag, attrs):
        pass  # <img ... />: opened and closed at once

    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.errors.append("unbalanced </%s>" % tag)
            return
        self.stack.pop()
        if tag == "td":
            self.in_td = False

    def handle_data(self, data):
        if self.in_td:
            self.cells[-1] += data


def sigrok(case):
    dec, classes = case["sigrok"]
    ppb = case.get("points_per_bit", 16)
    rate = case["bus"].get("rate", 1e12 / 70e6) * ppb
    channels = len(case["bus"]["inputs"])
    r = subprocess.run(["sigrok-cli", "-I", "binary:numchannels=%d:samplerate=%d" % (channels, int(rate)),
                        "-i", os.path.join(OUT, case["name"] + ".bin"), "-P", dec, "-A", classes],
                       capture_output=True, text=True)
    return [line.split(": ", 1)[1] for line in r.stdout.splitlines() if ": " in line]


def marked(cell):
    return cell[0] + ("*" if cell[1] == RED else "")


def check_sigrok(case, rows):
    name, notes = case["name"], sigrok(case)
    check(notes, "%s: sigrok-cli annotates the capture" % name)
    if name == "i2s":
        got = [(m.group(1), int(m.group(2), 16)) for m in (re.match(r"(Left|Right) channel: ([0-9a-f]+)", n) for n in notes) if m]
        check(got == [(r[2][0], int(r[3][0])) for r in rows], "i2s: sigrok %s" % got)
    elif name == "tdm":
        values = [int(m.group(1), 16) for m in (re.match(r"Channel \d+: ([0-9a-f]+)", n) for n in notes) if m]
        listed = [int(v, 16) for r in rows for v in r[2][0].split()]
        check(values[:len(listed)] == listed and len(values) >= len(listed), "tdm: sigrok %s" % values)
    elif name == "onewire":
        roms = [int(m.group(1), 16) for m in (re.match(r"ROM command: 0x([0-9a-f]+)", n) for n in notes) if m]
        check(roms[:len(rows)] == [int(r[2][0], 16) for r in rows], "onewire: sigrok ROM commands %s" % roms)
    elif name == "flexray":
        ids = [int(m.group(1)) for m in (re.match(r"Frame ID: (\d+)$", n) for n in notes) if m]
        data = [int(m.group(1), 16) for m in (re.match(r"Data byte \d+: 0x([0-9a-f]+)$", n) for n in notes) if m]
        hcrc = [(int(m.group(1), 16), m.group(2) == "bad") for m in
                (re.match(r"Header CRC: 0x([0-9A-F]+) \((OK|bad)\)$", n) for n in notes) if m]
        check(ids == [int(r[3][0], 16) for r in rows], "flexray: frame IDs %s" % ids)
        check(data == [int(b, 16) for r in rows for b in r[7][0].split()], "flexray: data bytes %s" % data)
        check(hcrc == [(int(r[5][0], 16), r[5][1] == RED) for r in rows], "flexray: header CRCs %s" % hcrc)
        check(len(rows) == len(FLEXRAY_FRAMES), "flexray: one row per frame")
    elif name == "lin":
        found = lambda pattern: [m for m in (re.match(pattern, n) for n in notes) if m]
        ids = [int(m.group(1), 16) | int(m.group(2)) << 6 for m in found(r"ID: ([0-9a-fA-F]+) Parity: (\d)")]
        data = [int(m.group(1), 16) for m in found(r"Data: 0x([0-9A-Fa-f]+)$")]
        sums = [int(m.group(1), 16) for m in found(r"Checksum: 0x([0-9A-Fa-f]+)$")]
        check(len(rows) == len(LIN_FRAMES), "lin: one row per frame")
        check(ids == [int(r[2][0], 16) for r in rows], "lin: protected identifiers %s" % ids)
        check(data == [int(b, 16) for r in rows for b in r[3][0].split()], "lin: data bytes %s" % data)
        check(sums == [int(r[4][0].replace("Error:", ""), 16) for r in rows], "lin: checksums %s" % sums)
        check(len(found("Checksum invalid")) == sum(r[4][0].startswith("Error:") for r in rows) == 1,
              "lin: the wrong checksum marked")


def main():
    if shutil.which("sigrok-cli") is None:
        print("sigrok-cli missing")
        return 77
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT)
    cases_file = os.path.join(OUT, "cases.json")
    with open(cases_file, "w") as f:
        json.dump(CASES, f)
    r = subprocess.run([TOOL, OUT, "--protocols", cases_file])
    check(r.returncode == 0, "the tool opened and saved every list")
    for case in CASES:
        name = case["name"]
        dump_file = os.path.join(OUT, name + ".json")
        if not os.path.exists(dump_file):
            check(False, "%s: listed" % name)
            continue
        rows = json.load(open(dump_file))["rows"]
        texts = [[c[0] for c in row] for row in rows]
        check([r[0] for r in texts] == [str(i + 1) for i in range(len(texts))], "%s: row numbers" % name)
        want = expected(case)
        if want is not None:
            got = [[marked(c) for c in row[2:]] for row in rows]
            same = len(got) == len(want) and all(
                len(g) == len(w) and all(x is None or x == y for x, y in zip(w, g)) for g, w in zip(got, want))
            check(same, "%s: rows %s, expected %s" % (name, got, want))
        with open(os.path.join(OUT, name + ".csv"), newline="", encoding="utf-8-sig") as f:
            table = list(csv.reader(f))
        body = table[2:]
        check([row[:-1] for row in body] == texts and all(row[-1] == "" for row in body),
              "%s: CSV cells read back %s" % (name, body))
        p = Table()
        p.feed(open(os.path.join(OUT, name + ".html"), encoding="utf-8-sig").read())
        p.close()
        check(not p.errors and not p.stack, "%s: HTML tags balanced %s %s" % (name, p.errors, p.stack))
        check(p.cells == [t for row in texts for t in row], "%s: HTML cells %s" % (name, p.cells))
        if "sigrok" in case:
            check_sigrok(case, rows)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
