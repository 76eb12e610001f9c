"""Every window, tab, page and view that layout_e2e.py checks, and how a user reaches each: the
table of the layout check.

A row (Window) names the window, the steps that open it from the main screen, the pages it then
shows one after another (each with the steps that lead from the page before to it) and, where its
close button is not the way out, the steps that close it. A step is one of:
  ("key", k)       a front-panel key of the panel window's keyboard map (osc_panel_screen)
  ("tap", (x, y))  a touch at a fixed place (the bars' buttons, which do not move)
  ("label", text)  a touch on the shown label that reads text (in the window drawn last when it
                   shows one there): a tab, a list entry, a launcher entry by its caption
  ("drag", (x0, y0, x1, y1))  a drag with the finger
  ("remote", command)  a remote command over VXI-11: the views of a type list (trigger, search,
                   decode, math, power analysis) follow the setting whoever changes it, which is
                   how their hidden entries are reached as well
A kind ending in "?" may change nothing on the screen (a switch, a press that closes a window
that closed already).

Remote settings changed for a page are put back by the row's "after" steps, so the rows do not
depend on each other."""

APPS = (996, 22)                 # the top bar's launcher button
AREA_DRAW = (785, 22)            # the toolbar's area-drawing button (the default toolbar's first)
TIMEBASE = (266, 22)             # the top bar's timebase box
ACQUIRE = (440, 22)              # the top bar's acquisition box
OUTSIDE = (60, 120)              # a press in the waveform area, outside the windows
C1_TILE = (130, 575)             # CH1's tile in the bottom bar

# A window reaches over a bar only where it is too tall to lie between them, unless it is named
# here with the place that puts it over a bar.
OVER_BARS = {}


class Window:
    def __init__(self, name, opener, pages=(), closer=None, stays=(), after=(), opens_nothing=False, under=(),
                 docks=False):
        self.name, self.opener, self.closer = name, list(opener), closer
        # The row's windows dock in the waveform area beside the main waveform window: parts of
        # the main screen as that window is, where they lie within the area it held.
        self.docks = docks
        # Windows the row's own windows open over themselves on purpose (their close buttons
        # under it).
        self.under = set(under)
        self.pages = [(p, list(s)) for p, s in pages]
        self.stays, self.after, self.opens_nothing = set(stays), list(after), opens_nothing
        self.remote = any(k.startswith("remote") for k, _ in self.opener + [s for _, p in self.pages for s in p])


def app(caption):
    """The launcher's entry with this caption."""
    return [("tap", APPS), ("label", caption)]


def tabs(*captions):
    """Pages reached by a touch on their tab (or list entry) caption, in order."""
    return [(c, [("label", c)]) for c in captions]


def remote_pages(command, choices):
    """Pages reached by setting a choice remotely: (page name, remote choice) pairs."""
    return [(name, [("remote", command % value)]) for name, value in choices]


TRIGGER_TYPES = [
    ("pulse width", "PULSe"), ("video", "VIDeo"), ("slope", "SLOPe"), ("runt", "RUNT"), ("window", "WINDow"),
    ("delay", "DELay"), ("timeout", "TIMeout"), ("duration", "DURation"), ("setup and hold", "SHOLd"),
    ("Nth edge", "NEDGe"), ("pattern", "PATTern"), ("UART", "RS232"), ("I2C", "I2C"), ("SPI", "SPI"),
    ("CAN", "CAN"), ("CAN FD", "CANFD"), ("LIN", "LIN"), ("FlexRay", "FR"), ("I2S", "AUDio"),
    ("MIL-STD-1553", "M1553"), ("Manchester", "MANC"), ("SENT", "SENT"), ("ARINC 429", "A429"),
    ("1-Wire", "ONEWire"), ("I3C", "I3C"), ("CAN XL", "CANXL"),
]
DECODE_TYPES = [
    ("I2C", "I2C"), ("SPI", "SPI"), ("CAN", "CAN"), ("CAN FD", "CANFD"), ("LIN", "LIN"), ("FlexRay", "FR"),
    ("I2S", "AUDio"), ("MIL-STD-1553", "M1553"), ("Manchester", "MANC"), ("SENT", "SENT"), ("ARINC 429", "A429"),
    ("1-Wire", "ONEWire"), ("I3C", "I3C"), ("CAN XL", "CANXL"),
]
SEARCH_TYPES = [
    ("pulse width", "PULSe"), ("slope", "SLOPe"), ("runt", "RUNT"), ("window", "WINDow"), ("delay", "DELay"),
    ("timeout", "TIMeout"), ("duration", "DURation"), ("setup and hold", "SHOLd"), ("Nth edge", "NEDGe"),
    ("pattern", "PATTern"),
]
POWER_TYPES = [
    ("current harmonics", "HARMonics"), ("inrush current", "INRush"), ("Rds(on)", "RDS"),
    ("switching loss", "SWITch"), ("slew rate", "SLEW"), ("SOA", "SOA"), ("modulation", "MODulation"),
    ("ripple", "RIPPle"), ("turn on/off", "TURNtime"),
]

WINDOWS = [
    Window("HORIZONTAL", [("tap", TIMEBASE)]),
    Window("ACQUIRE", [("tap", ACQUIRE)]),
    Window("TRIGGER", [("key", "t")], remote_pages(":TRIGger:MODe %s", TRIGGER_TYPES),
           closer=[("key", "t")], after=[("remote?", ":TRIGger:MODe EDGe")]),
    # The region trigger's window: a rectangle drawn with the area tool, then its panel's menu.
    Window("REGION TRIGGER", [("tap", AREA_DRAW), ("drag", (200, 150, 420, 330)), ("label", "Area trigger menu")],
           closer=[("tap", AREA_DRAW)]),
    # A rectangle drawn with the area tool up the column of level labels, from the first label's
    # row past the area's top, taken as zone B: a sliver of a zone over that label, its tag above.
    Window("REGION ZONE OVER LEVELS", [("tap", AREA_DRAW), ("drag", (980, 133, 980, 48)), ("label", "Cross B")],
           closer=[("remote?", ":TRIGger:AREa:B:ENABle OFF"), ("tap", AREA_DRAW)], opens_nothing=True),
    Window("DECODE", [("key", "b")],
           remote_pages(":BUS1:TYPe %s", DECODE_TYPES) + tabs("Bus2", "Bus3", "Bus4", "Bus1"),
           closer=[("key", "b")], after=[("remote?", ":BUS1:TYPe RS232")]),
    Window("MEASURE", [("key", "m")], closer=[("key", "m")]),
    Window("MEASURE ADD", [("key", "m"), ("label", "Add")], stays={"Item"}),
    Window("MEASURE SETTINGS", [("key", "m"), ("label", "Settings")]),
    Window("CURSOR", [("key", "C")], tabs("Amplitude", "Screen", "Time"), closer=[("key", "C")]),
    Window("ANALYZE", [("key", "n")], closer=[("key", "n")]),
    Window("DEFAULT", [("key", "Home")]),
    Window("LAUNCHER", [("tap", APPS)], closer=[("tap", OUTSIDE)]),
    Window("DVM", app("DVM")),
    Window("COUNTER", app("Counter"), tabs("Period", "Totalize", "Frequency")),
    Window("MATH", app("Math"),
           remote_pages(":MATH1:MODe %s", [("advanced", "ADVance"), ("filter", "FILTer"), ("basic", "BASic")])
           + tabs("MATH2", "MATH3", "MATH4", "MATH1")),
    Window("REFERENCE", app("Reference"), tabs("REFB", "REFC", "REFD", "REFA")),
    Window("HISTOGRAM", app("Histogram"), tabs("Ver.", "Hor.")),
    Window("SEARCH", app("Search"), remote_pages(":SEARch:MODe %s", SEARCH_TYPES),
           after=[("remote?", ":SEARch:MODe EDGe")]),
    Window("NAVIGATION", app("Navigation"), tabs("Event", "Time")),
    Window("RECORD", app("Record")),
    Window("MARK", app("Mark")),
    Window("FFT", app("FFT")),
    Window("POWER ANALYSIS", app("Power analysis"), remote_pages(":POWer:TYPe %s", POWER_TYPES),
           after=[("remote?", ":POWer:TYPe QUALity")]),
    Window("PASS FAIL", app("Pass/Fail")),
    Window("STORAGE", app("Storage"), tabs("Waveform", "Setup", "Image", "Load", "Save")),
    # The storage manager (the file explorer) opens over the storage window, close button and all.
    Window("STORAGE MANAGER", app("Storage") + [("label", "Manager")], under={"File explorer"}),
    Window("DISPLAY", app("Display")),
    Window("UTILITY", app("Utility"),
           tabs("LAN", "Tunnel", "Square wave", "Rear panel", "Self test", "Self cal", "About", "Auto set",
                "Upgrade", "Quick key", "Basic")),
    # Help fills the screen over the launcher, which shows again when help closes.
    # Its catalogue with an entry unfolded: the rows run on past the list's foot.
    Window("HELP", app("Help"), tabs("Trigger"), closer=[("tap", (1007, 18)), ("tap?", OUTSIDE)]),
    Window("BODE", app("Bode")),
    Window("EDIT TOOLBAR", [("tap", APPS), ("label", "Edit toolbar")]),
    Window("DIGITAL", [("label", "Digital")], tabs("Group", "Threshold", "Bus", "Label", "Basic")),
    # A touch on a channel's tile switches the channel on, the next opens its window, and one
    # more closes the window and switches the channel off.
    Window("CHANNEL", [("tap", C1_TILE), ("tap", C1_TILE)], closer=[("tap", C1_TILE)]),
    Window("TIMING ANALYSIS", [("key", "n"), ("label", "Timing")]),
    # G1's output on over the link: its tile shows in the bottom bar, and a tap on it opens the
    # generator window.
    Window("GENERATOR", [("remote", ":WP1:ADDR50 1"), ("label", "G1")]),
    # The cursor readout (its title bar carries the setting and help buttons) shows while the
    # cursors are on.
    Window("CURSOR READOUT", [("remote", ":CURSor:MEASure ON")], closer=[("remote?", ":CURSor:MEASure OFF")]),
    # MATH2 in a window of its own docks beside the main waveform window, which keeps half the
    # width: its title beside the record miniature and the zoom switch, with CH2 on (the
    # miniature shows its pointers), and the math window's title and level labels.
    Window("MATH DOCKED", [("remote", ":CHANnel2:DISPlay ON"), ("remote", ":MATH2:INDPendent ON"),
                           ("remote", ":MATH2:DISPlay ON")],
           closer=[("remote?", ":MATH2:DISPlay OFF"), ("remote?", ":MATH2:INDPendent OFF"),
                   ("remote?", ":CHANnel2:DISPlay OFF")], docks=True),
    # The voltmeter's result tile in each mode: its name beside the source label in the result
    # strip.
    Window("DVM RESULT", [("remote", ":DVM:ENABle ON")],
           remote_pages(":DVM:MODe %s", [("AC RMS", "ACRMs"), ("DC+AC RMS", "DCRMs"), ("DC", "DC")]),
           closer=[("remote?", ":DVM:ENABle OFF")], stays={"Item"}, opens_nothing=True),
    # The counter's result tile: its name beside the source label in the result strip,
    # which stays once shown (last: it takes room from the waveform).
    Window("COUNTER RESULT", [("remote", ":COUNter:ENABle ON")], closer=[("remote?", ":COUNter:ENABle OFF")],
           stays={"Item"}, opens_nothing=True),
]


def share(k, n):
    """The k-th of n shares of the rows, each about as long as the others (a row counts its
    pages), in table order within a share."""
    loads = [0] * n
    owner = []
    for w in WINDOWS:
        i = loads.index(min(loads))
        owner.append(i)
        loads[i] += 2 + len(w.pages)
    return [w for w, i in zip(WINDOWS, owner) if i == k - 1]
