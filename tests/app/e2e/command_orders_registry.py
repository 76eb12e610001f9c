"""The command rows the program registers at start, as tests/scpi_registry_dump prints them (the
same registration function the program runs, walked as scpi_quantity_test walks it), and what
the command-order checker draws from them: every settable row with values of its parameter kind.

Each row has a standing: drawn (the checker sends it), kept by the model (a rule of the machine
sends it and the model follows it), needing a fixture (listed with the fixture; drawn where the
rig has it), or left out (with the reason). `python3 command_orders_registry.py <build dir>`
prints the table.

The values of a row's set, by kind:
- "choice": a name of its choice list; "choice number": a choice's value written as a number;
- "same": the number the row reads, sent back plain; "unit": the same in the row's own unit with
  an SI multiplier; "unit blank": the same with a blank before the unit;
- "huge", "negative", "zero": numbers at and beyond its range's edges;
- "foreign unit": a number in a unit of another quantity; "word": a word that is no choice of
  the row; "block": a definite-length block.
What every set must do is judged in command_orders_rules.py."""
import json
import os
import subprocess

DUMP = os.path.join("tests", "scpi_registry_dump")

# Quantities of a row's numbers (plugins/scpi/parser/scpi_units.h).
QTY_NONE, QTY_COUNT, QTY_PERCENT, QTY_TEXT, QTY_OWN, QTY_VOLT_OR_DB, QTY_FOLLOWS = range(1000, 1007)
UNIT_VOLT, UNIT_HERTZ, UNIT_SECOND, UNIT_DECIBEL, UNIT_RATIO = 1, 4, 6, 45, 46

# The standing of the rows, first match of the header's start (after the suffixes are written)
# wins. "model": a rule of the machine sends it; "fixture": drawn only where the rig has the
# fixture named; "out": never sent, for the reason given.
STANDING = (
    (":TIMebase:SCALe", "model", "the time-base rule"),
    (":TIMebase:POSition", "model", "the position rule"),
    (":ACQuire:MEMory:DEPTh", "model", "the depth rule"),
    (":ACQuire:TYPE", "model", "the acquisition-type rule"),
    (":ACQuire:AVERages", "model", "the acquisition-type rule"),
    (":CHANnel#:DISPlay", "model", "the channel rule"),
    (":CHANnel#:SCALe", "model", "the channel-scale rule"),
    (":WAVeform", "model", "the waveform read rules"),
    (":FFT#:DISPlay", "model", "the FFT rule"),
    (":FFT#:SOURce", "model", "the FFT rule"),
    (":FFT#:POINts", "model", "the FFT rule"),
    (":DVM", "model", "the voltmeter rule"),
    (":COUNter", "model", "the counter rule"),
    (":TRIGger:SWEep", "model", "the run-control rule"),
    (":BUS#", "fixture", "bus 2 (bus 1 carries the decode check)"),
    (":FUNCtion", "out", "rows kept for old clients: a set is taken and changes nothing, the query answers nothing"),
    # In the time cursor type (the one after a reset) the level rows read the waveform at the
    # time cursors, not the level set.
    (":CURSor:CAY", "fixture", "an amplitude cursor type"),
    (":CURSor:CBY", "fixture", "an amplitude cursor type"),
    (":CURSor:AYValue", "fixture", "an amplitude cursor type"),
    (":CURSor:BYValue", "fixture", "an amplitude cursor type"),
    # Entering the XY display opens both of its source channels and puts the cursors in the
    # screen type; setting its sources opens them.
    (":TIMebase:TYPe", "fixture", "the XY display"),
    (":TIMebase:XY", "fixture", "the XY display"),
    ("CURSor:XY", "fixture", "the XY display"),
    (":CURSor:XY", "fixture", "the XY display"),
    (":TANalysis", "fixture", "a bus of its own (the timing analysis takes bus 1 over)"),
    (":FILE", "fixture", "a file on the instrument's storage (the setup-file rule)"),
    (":STORage", "fixture", "a storage target"),
    (":RECord", "fixture", "a recorded sequence"),
    (":NAVigate", "fixture", "a recorded sequence"),
    (":SYSTem:LAN", "out", "the network the link runs on"),
    (":SYSTem:WIFi", "out", "the network the link runs on"),
    (":SYSTem:SOCKet", "out", "the network the link runs on"),
    (":SYSTem:RST", "out", "the power-on settings"),
    (":SYSTem:BOOT", "out", "the power-on behaviour"),
    (":SYSTem:RTC", "out", "the instrument's clock"),
    (":SYSTem:LOCK", "out", "locks the panel"),
    (":SYSTem:TOUCh:LOCK", "out", "locks the panel"),
    (":SYSTem:SETup", "model", "the setup-block rule"),
    # The query of the screen's points sets the waveform read settings first.
    (":AI:DATA:LIST", "model", "the waveform read rules"),
    (":FACTory", "fixture", "the service mode"),
    (":MANUfacture", "fixture", "the service mode"),
    (":SELF", "fixture", "the service mode"),
    (":FPGa", "fixture", "the service mode"),
    (":CONFIG", "fixture", "the service mode"),
    (":ID", "fixture", "the service mode"),
)

# Fixtures the rig of the checker has, and the header number their rows take there.
FIXTURES_PRESENT = {"bus 2 (bus 1 carries the decode check)": 2}

# Sets a row takes and that change nothing in the checker's state (the pass/fail run while the
# test is off, the acquisition status, which only the run control sets): judged as refused
# ones, by what reads as before, without the error.
QUIET = (":PF:OPERate", ":TRIGger:STATus")

# Query-only rows the query rule asks; the others act or belong to the checker itself.
QUERY_OUT = ("Frame", ":SCN?", ":PROC?", ":CHSEL?", "*OPC?", ":RP#", ":TEST:", ":INTerface:", ":MANUfacture",
             ":SYSTem:ERRor?", ":SYSTem:SETup?", ":WAVeform:DATA?", ":DISPlay:ZBMP?", ":DISPlay:DATA?")

# Rows whose query names what it reads: (header, the query's parameter, where a set takes it:
# "after" its value or "before" it, the choice names a set's value is drawn from, or None for
# the row's whole list). One choice list of such a row holds the value's names and the
# parameter's (a cursor's switch and its sources, a pattern's symbols and its sources).
SWITCH = ("0", "1", "OFF", "ON")
QUERY_PARAMETER = ((":CURSor:CAX", "CHANnel1", "after", None), (":CURSor:CBX", "CHANnel1", "after", None),
                   (":CURSor:CAY", "CHANnel1", "after", None), (":CURSor:CBY", "CHANnel1", "after", None),
                   (":CURSor:AXValue", "CHANnel1", "after", None), (":CURSor:BXValue", "CHANnel1", "after", None),
                   (":CURSor:AYValue", "CHANnel1", "after", None), (":CURSor:BYValue", "CHANnel1", "after", None),
                   (":CURSor:DISPlay", "CHANnel1", "after", SWITCH),
                   (":CURSor:XDELta", "CHANnel1", "after", None), (":CURSor:YDELta", "CHANnel1", "after", None),
                   # The source first, then the threshold; the list names only sources.
                   (":MEASure:THReshold:MIN", "CHANnel1", "before", ()),
                   (":MEASure:THReshold:MID", "CHANnel1", "before", ()),
                   (":MEASure:THReshold:MAX", "CHANnel1", "before", ()),
                   (":SEARch:DURation:PATTern", "CHANnel1", "before", ("H", "L", "X")),
                   (":SEARch:PATTern:PATTern", "CHANnel1", "before", ("H", "L", "X", "R", "F")),
                   (":TRIGger:DURation:PATTern", "CHANnel1", "before", ("H", "L", "X")),
                   (":TRIGger:PATTern:PATTern", "CHANnel1", "before", ("H", "L", "X", "R", "F")))
# Sets that are taken and do nothing (the readouts of the cursors' differences).
QUIET += (":CURSor:XDELta", ":CURSor:YDELta")

# Rows whose query reads a measured value of what its parameter names, not a setting: asked
# by the query rule with that parameter. A set of :MEASure:ITEM is the model's; one of the
# snapshot or a statistic item changes what the result area shows.
MEASURED = ((":MEASure:ITEM", "VPP,CHANnel1"), (":MEASure:STATistic:ITEM", "CURRent,VPP,CHANnel1"),
            (":MEASure:DATa", "CHANnel1"), (":SYSTem:CYMOmeter:FREQuency", "CHANnel1"))

# Rows whose handler keeps no value: a set is taken and changes nothing, the query answers an
# error (the MISO line of an SPI decode or trigger, which uses three lines).
NO_VALUE_ROWS = (":BUS#:SPI:SMISO", ":BUS#:SPI:MISO:LEVel", ":TRIGger:SPI:SMISO", ":TRIGger:SPI:MISO:LEVel",
                 ":TRIGger:SPI:MISO:POLarity")
# Rows that act and whose query has nothing to tell: the thresholds put back to their defaults,
# a condition copied between the search and the trigger.
ACTING = ((":MEASure:THReshold:DEFault", "sets the three thresholds of its source (their rows read them)"),
          (":SEARch:COPY", "copies a condition between the search and the trigger"))

SET_KINDS = ("choice", "choice number", "same", "unit", "unit blank", "huge", "negative", "zero", "foreign unit",
             "word", "block")


class Row:
    def __init__(self, d):
        self.pattern = d["pattern"]
        self.typed = d["typed"]
        self.takes_choice = d["choice"]
        self.takes_value = d["value"]
        self.quantity = d["quantities"][0]
        self.choices = [(n, v) for n, v in d["choices"]]
        self.standing, self.why = "drawn", ""
        self.suffix = 1
        given = next((q for q in QUERY_PARAMETER if self.pattern.startswith(q[0] + "[")), None)
        self.parameter, self.parameter_first = (given[1], given[2] == "before") if given else (None, False)
        if given and given[3] is not None:
            self.choices = [(n, v) for n, v in self.choices if n in given[3]]
        self.measured = next((v for h, v in MEASURED if self.pattern.startswith(h + "[")), None)
        self.quiet = any(self.pattern.startswith(h + "[") for h in QUIET)
        self.no_value = any(self.pattern.startswith(h + "[") for h in NO_VALUE_ROWS)

    def header(self, suffix=None):
        """The set form's header: optional nodes left out, the row's header number for "#"."""
        n = self.suffix if suffix is None else suffix
        out, i, p = "", 0, self.pattern
        while i < len(p):
            if p.startswith("[?]", i):
                break
            if p[i] == "[":
                i = p.index("]", i) + 1
                continue
            out += str(n) if p[i] == "#" else p[i]
            i += 1
        return out

    def query_line(self):
        """The row's query as the query rule asks it (with its parameter where it reads a
        measured value)."""
        if self.measured:
            return self.header() + "? " + self.measured
        return self.header()

    @property
    def settable(self):
        return "[?]" in self.pattern and self.typed

    @property
    def query_only(self):
        return self.pattern.endswith("?") and "[?]" not in self.pattern

    @property
    def numeric(self):
        return self.takes_value and self.quantity not in (QTY_TEXT,)

    def choice_value(self, name):
        """The value of a choice name as the row answers it (any case), or None."""
        low = name.strip().lower()
        return next((v for n, v in self.choices if n.lower() == low), None)

    def kinds(self):
        """The value kinds that apply to the row."""
        out = []
        if self.choices:
            out += ["choice", "choice number"]
        if self.numeric:
            out += ["same", "huge", "negative", "zero", "word", "block"]
            if self.quantity < 1000 or self.quantity in (QTY_PERCENT, QTY_VOLT_OR_DB):
                out += ["unit", "unit blank"]
            if self.quantity not in (QTY_OWN, QTY_FOLLOWS, 0):
                out += ["foreign unit"]
        elif self.choices:
            out += ["word", "block"]
        return out


class Registry:
    def __init__(self, lines):
        first = json.loads(lines[0])
        self.units = [(n, u, m) for n, u, m in first["units"]]
        self.rows = [Row(json.loads(line)) for line in lines[1:] if line.strip()]
        for row in self.rows:
            header = row.pattern.replace("[?]", "")
            for start, standing, why in STANDING:
                if header.startswith(start):
                    row.standing, row.why = standing, why
                    break
            acting = next((why for h, why in ACTING if row.pattern.startswith(h + "[")), None)
            if row.standing == "drawn" and acting:
                row.standing, row.why = "out", acting
            if row.standing == "drawn" and row.measured:
                row.standing, row.why = "query", "the query rule asks it with its parameter"
            if row.standing == "fixture" and row.why in FIXTURES_PRESENT:
                row.suffix = FIXTURES_PRESENT[row.why]
            if row.standing == "drawn" and not row.settable and not row.query_only:
                row.standing, row.why = "out", "a command that acts (no setting to read back)"
            if row.standing == "drawn" and row.query_only and any(row.pattern.startswith(q) for q in QUERY_OUT):
                row.standing, row.why = "out", "a query that acts or belongs to the checker"

    def drawn_sets(self):
        return [r for r in self.rows if r.settable and r.kinds() and
                (r.standing == "drawn" or (r.standing == "fixture" and r.why in FIXTURES_PRESENT))]

    def drawn_queries(self):
        return [r for r in self.rows if r.query_only and r.standing == "drawn" or r.standing == "query"]

    def own_units(self, quantity):
        """(name, multiplier) of the units a row of that quantity takes as its own."""
        codes = {QTY_PERCENT: (UNIT_RATIO,), QTY_VOLT_OR_DB: (UNIT_VOLT, UNIT_DECIBEL)}.get(quantity, (quantity,))
        return [(n, m) for n, u, m in self.units if u in codes]

    def foreign_unit(self, quantity):
        return "KHZ" if quantity not in (UNIT_HERTZ,) else "MS"

    def spelled(self, quantity, x, blank):
        """x (in the row's base unit) in its own unit with the SI multiplier that gives a
        mantissa of 1 to 1000 (percent rows: in PCT, x being percent)."""
        units = self.own_units(quantity)
        if quantity == QTY_PERCENT:
            return "%.9g%sPCT" % (x, " " if blank else "")
        if not units:
            return None
        fits = [(n, m) for n, m in units if x == 0 and m == 1 or x != 0 and 1 <= abs(x) / m < 1000]
        name, mult = (fits or [min(units, key=lambda u: abs(u[1] - 1))])[0]
        mantissa = "%.9g" % (x / mult)
        # A multiplier that leaves a long mantissa (1/60 of a minute) says nothing new.
        return mantissa + (" " if blank else "") + name


def load(build):
    """The registry as the program registers it, from the dump the build made."""
    out = subprocess.run([os.path.join(build, DUMP)], stdout=subprocess.PIPE, check=True, timeout=60)
    return Registry(out.stdout.decode().splitlines())


def main():
    import sys
    reg = load(os.path.abspath(sys.argv[1]))
    for row in reg.rows:
        where = row.standing + (": " + row.why if row.why else "")
        print("%-60s %s" % (row.pattern[:60], where))
    print("rows %d; settable rows drawn %d; queries drawn %d" % (len(reg.rows), len(reg.drawn_sets()),
                                                                len(reg.drawn_queries())))


if __name__ == "__main__":
    main()
