#!/usr/bin/python3
"""Lists, panes and overlays that fit where a user opens them, on the real program in its panel
window, in the order a user takes the steps:

1. The histogram region after a time-base change: keys 1 and a (autoset: 500 us/div), APPS,
   Histogram, its switch on (the region's default four microseconds: a sliver), Default, close.
   The region is a frame the CH1 sine shows through (a region stretched from its sliver
   repeated the frame's border colour over the traces).
2. The decode RX list with the digital channels on: the Digital tile, its switch on, close; key b
   (the DECODE window), a tap on the RX source box. The twenty sources open in columns below the
   box, between the top and the bottom bar (one column of twenty reached over both bars).
3. Three docked panes: UART decoding of bus 1 with its event list on, the Mark window's Mark list
   on, MATH2 in a window of its own. In the narrow UART and Marks panes the page keys of the
   wrapped tool bar are whole (a bar sized by the control starting its second row cut them).

usage: window_fit_e2e.py <source dir> <build dir>"""
import os
import sys

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from e2e_checks import check  # noqa: E402
from e2e_panel import run_remote_panel  # noqa: E402
from osc_layout_check import BOTTOM_BAR_TOP, TOP_BAR_END, box_of, close_point, is_bar  # noqa: E402
from osc_panel_screen import Shot  # noqa: E402
from osc_program import wait_for  # noqa: E402

SHOTS = os.environ.get("OSC_SHOTS")
DIGITAL_TILE, APPS = (748, 550), (995, 22)
WAVE = (10, 80, 1010, 505)
CH1_TILE = (54, 512, 214, 595)


def shot(panel, name):
    if SHOTS:
        panel.screen.image().save(os.path.join(SHOTS, name + ".png"))


def labels_show(panel, text):
    return wait_for(lambda: panel.report.take()[0] is not None and panel.report.label_at(text) is not None, 30, 0.2)


def window_named(panel, name):
    """The box (x1, y1, x2, y2) of the shown window of that name, or None."""
    windows, _ = panel.report.take()
    for box, n in windows or []:
        if n == name:
            return box_of(box)
    return None


def tap_label(panel, text, dx=0):
    check(labels_show(panel, text), "%s shows" % text)
    at = panel.report.label_at(text)
    if at:
        panel.screen.after(lambda: panel.screen.tap(at[0] + dx, at[1]))
        panel.report.settled()
    return at is not None


def close_window(panel, name):
    box = window_named(panel, name)
    if box:
        panel.screen.after(lambda: panel.screen.tap(*close_point("%d,%d,%d,%d" % box)))
        wait_for(lambda: window_named(panel, name) is None, 30, 0.2)


def decode_rx_list(panel):
    s = panel.screen
    s.after(lambda: s.tap(*DIGITAL_TILE))
    check(labels_show(panel, "D0-D7"), "the Digital tile opens the digital window")
    # The window's first switch (Digital), its OFF text on it.
    win = window_named(panel, "Digital")
    offs = sorted((b for b, t in panel.report.labels if t == "OFF" and win and win[0] <= b[0] <= win[2]
                   and win[1] <= b[1] <= win[3]), key=lambda b: (b[1], b[0]))
    check(bool(offs), "the digital window shows its switch")
    if not offs:
        return
    x1, y1, x2, y2 = offs[0]
    s.after(lambda: s.tap(x1 - 14, (y1 + y2) // 2))
    panel.report.settled()
    close_window(panel, "Digital")
    s.after(lambda: s.press("b"))
    check(labels_show(panel, "RX"), "key b opens the DECODE window on its UART page")
    rx = panel.report.label_box("RX")
    box = [b for b, t in panel.report.labels if t == "C1" and rx and abs(b[1] - rx[1]) < 6]
    check(bool(box), "the RX source box shows C1")
    if not box:
        return
    bx1, by1, bx2, by2 = box[0]
    s.after(lambda: s.tap((bx1 + bx2) // 2, (by1 + by2) // 2))
    panel.report.settled()
    check(labels_show(panel, "D15"), "the RX list offers the digital channels")
    shot(panel, "rx-list")
    windows, _ = panel.report.take()
    lists = [box_of(b) for b, n in windows or [] if n == "C1" and not is_bar(b)]
    check(len(lists) == 1, "the RX list is open")
    if lists:
        x1, y1, x2, y2 = lists[0]
        check(y1 > TOP_BAR_END and y2 < BOTTOM_BAR_TOP,
              "the RX list (%d..%d) lies between the top bar (to %d) and the bottom bar (from %d)"
              % (y1, y2, TOP_BAR_END, BOTTOM_BAR_TOP))
    s.after(lambda: s.tap((bx1 + bx2) // 2, (by1 + by2) // 2))
    close_window(panel, "Decode")


def pane_named(panel, start):
    windows, _ = panel.report.take()
    for box, n in windows or []:
        if n.startswith(start):
            return box_of(box), n
    return None, None


def docked_list_panes(panel):
    s = panel.screen
    for c in (":BUS1:TYPe UART", ":BUS1:DISPlay ON", ":BUS1:EVENt ON"):
        panel.inst.write(c)
    check(wait_for(lambda: pane_named(panel, "Bus1 UART")[0] is not None, 30, 0.2), "the UART event list docks")
    s.after(lambda: s.tap(*APPS))
    if not tap_label(panel, "Mark"):
        return
    # The Mark list switch: its OFF text sits on the switch.
    tap_label(panel, "OFF", -20)
    close_window(panel, "Marks")
    check(wait_for(lambda: pane_named(panel, "Marks(")[0] is not None, 30, 0.2), "the mark list docks")
    for c in (":CHANnel2:DISPlay ON", ":MATH2:INDPendent ON", ":MATH2:DISPlay ON"):
        panel.inst.write(c)
    check(wait_for(lambda: pane_named(panel, "M2(")[0] is not None, 30, 0.2), "MATH2 docks in a pane of its own")
    _, faults = panel.report.settled()
    s.settle(60, 1.0)
    shot(panel, "three-panes")
    _, faults = panel.report.take()
    for start in ("Bus1 UART", "Marks("):
        pane, name = pane_named(panel, start)
        if pane is None:
            check(False, "the %s pane shows" % start)
            continue
        x1, y1, x2, y2 = pane
        check(x2 - x1 < 400, "the %s pane is one of three columns (%d px wide)" % (name, x2 - x1 + 1))
        # The table's header starts below the tool bar: what lies above it is the bar's.
        heads = [b for b, t in panel.report.labels if t == "No." and x1 <= b[0] <= x2 and y1 <= b[1] <= y2]
        head_top = max(b[1] for b in heads) if heads else y2
        cut = [f for f in faults or [] if f[0] == "clipped" and f[-1].startswith(name)
               and box_of(f[2])[1] < head_top - 10]
        check(not cut, "the page keys of the %s pane are whole: %s" % (name, cut))


def region_blue(rgb):
    """The region frame's border colour (the generated picture's 0x64B5F6)."""
    r, g, b = rgb
    return abs(r - 100) < 24 and abs(g - 181) < 24 and abs(b - 246) < 24


def handle_orange(rgb):
    """The edge handles' colour (the generated pictures' 0xFF7043)."""
    r, g, b = rgb
    return r > 200 and 80 < g < 140 and 40 < b < 100


def yellow(rgb):
    r, g, b = rgb
    return r > 150 and g > 150 and b < 90


def histogram_window(panel, action):
    s = panel.screen
    s.after(lambda: s.tap(*APPS))
    if not tap_label(panel, "Histogram"):
        return
    check(labels_show(panel, "Default"), "the Histogram window opens")
    action()
    close_window(panel, "Histogram")


def histogram_region(panel):
    s = panel.screen
    s.after(lambda: s.press("1"), box=CH1_TILE)

    def switch_on():
        win = window_named(panel, "Histogram")
        offs = sorted((b for b, t in panel.report.labels if t == "OFF" and win and win[0] <= b[0] <= win[2]
                       and win[1] <= b[1] <= win[3]), key=lambda b: (b[1], b[0]))
        if offs:
            x1, y1, x2, y2 = offs[0]
            s.after(lambda: s.tap(x1 - 14, (y1 + y2) // 2))
            panel.report.settled()
    s.changes(lambda: s.press("a"), box=WAVE)
    check(wait_for(lambda: panel.report.take()[0] is not None and panel.report.label_at("500µs") is not None,
                   60, 0.5), "autoset sets 500 us/div")

    def on_then_default():
        switch_on()
        check(panel.inst.query(":HISTogram:ENABle?").strip() in ("1", "ON"), "the histogram is on")
        tap_label(panel, "Default")
    histogram_window(panel, on_then_default)
    panel.report.settled()
    s.settle(60, 1.0, WAVE)
    img = Shot(s)
    if SHOTS:
        img.save(os.path.join(SHOTS, "histogram-region.png"))
    blue = img.count(region_blue, *WAVE)
    # The default region spans the middle of the screen, over the sine's upper half.
    trace = img.count(yellow, 300, 85, 720, 290)
    edges = img.count(handle_orange, *WAVE)
    check(edges > 200, "the region shows its edge handles (%d pixels)" % edges)
    check(blue < 12000, "the region is a frame, not filled with its border colour (%d such pixels)" % blue)
    check(trace > 300, "the CH1 sine shows through the region (%d trace pixels)" % trace)


def body(panel):
    panel.screen.settle()
    histogram_region(panel)
    decode_rx_list(panel)
    docked_list_panes(panel)


sys.exit(run_remote_panel(SRC, BUILD, "osc-window-fit-", body))
