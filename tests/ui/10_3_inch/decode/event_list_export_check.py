#!/usr/bin/python3
"""A UART list of the simulated board's decoded stream, saved as CSV, HTML and PDF by
event_list_export_tool, read back by independent tools: python's csv module (utf-8-sig) for
every cell, python's html.parser for balanced tags and the embedded picture (checked by
pngcheck), pdfinfo, pdftotext and qpdf for the report.

usage: event_list_export_check.py <tool> <out-dir>
Exit 0 when every check held, 77 when a tool is missing, 1 otherwise."""
import base64
import csv
import html.parser
import os
import shutil
import subprocess
import sys

TOOL, OUT = sys.argv[1], sys.argv[2]
TEXT = 'Hi, "you" <&>'
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what)


class Balance(html.parser.HTMLParser):
    VOID = {"meta", "img", "br"}

    def __init__(self):
        super().__init__()
        self.stack, self.errors, self.cells, self.images, self.in_td = [], [], [], [], False

    def handle_starttag(self, tag, attrs):
        if tag == "img":
            self.images.append(dict(attrs).get("src", ""))
        if tag not in self.VOID:
            self.stack.append(tag)
        if tag == "td":
            self.in_td = True
            self.cells.append("")

    def handle_startendtag(self, tag, attrs):
        # <img ... />: opened and closed at once.
        if tag == "img":
            self.images.append(dict(attrs).get("src", ""))

    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.errors.append("unbalanced </%s> (open: %s)" % (tag, self.stack[-3:]))
            return
        self.stack.pop()
        if tag == "td":
            self.in_td = False

    def handle_data(self, data):
        if self.in_td:
            self.cells[-1] += data


def main():
    for tool in ("pngcheck", "pdfinfo", "pdftotext", "qpdf"):
        if shutil.which(tool) is None:
            print(tool, "missing")
            return 77
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT)
    r = subprocess.run([TOOL, OUT, TEXT])
    check(r.returncode == 0, "the tool saved every file")
    rows = open(os.path.join(OUT, "rows.txt")).read().split("\n")
    decoded = "".join(chr(int(h, 16)) for h in rows if len(h) == 2)
    check(decoded == TEXT, "the decoder gives the stream's text (%r)" % decoded)
    check("shown %d" % len(TEXT) in rows, "one row per character")

    with open(os.path.join(OUT, "uart.csv"), newline="", encoding="utf-8-sig") as f:
        table = list(csv.reader(f))
    check(table[0] == ["Decode1: UART"], "CSV title %r" % table[0])
    check(table[1] == ["No.", "Time", "Data", ""], "CSV header %r" % table[1])
    body = table[2:]
    check(len(body) == len(TEXT), "CSV rows: %d" % len(body))
    check([row[0] for row in body] == [str(i + 1) for i in range(len(body))], "CSV row numbers")
    check("".join(row[2] for row in body) == TEXT, "CSV data cells round-trip: %r" % [row[2] for row in body])
    check(all(len(row) == 4 and row[3] == "" for row in body), "every row ends in a comma")
    check(os.path.exists(os.path.join(OUT, "uart_1.csv")), "a second save gets an index")

    p = Balance()
    p.feed(open(os.path.join(OUT, "uart.html"), encoding="utf-8-sig").read())
    p.close()
    check(not p.errors and not p.stack, "HTML tags balanced: %s %s" % (p.errors, p.stack))
    data = p.cells[2::3]
    check("".join(data) == TEXT, "HTML data cells: %r" % data)
    check(len(p.images) == 1 and p.images[0].startswith("data:image/png;base64,"), "one embedded picture")
    if p.images:
        png = os.path.join(OUT, "picture.png")
        with open(png, "wb") as f:
            f.write(base64.b64decode(p.images[0].split(",", 1)[1]))
        check(subprocess.run(["pngcheck", "-q", png]).returncode == 0, "the picture passes pngcheck")

    pdf = os.path.join(OUT, "uart.pdf")
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    check("595 x 819 pts" in info, "PDF page size: %s" % [l for l in info.splitlines() if "size" in l])
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True).stdout
    check("1/1" in text, "PDF page foot 1/1")
    check("Data" in text and "No." in text, "PDF column titles")
    check(all(c in text for c in "Hiyou<&>"), "PDF cells")
    check(subprocess.run(["qpdf", "--check", pdf], capture_output=True).returncode == 0, "qpdf --check")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
