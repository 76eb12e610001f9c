"""The rules every command keeps, applied to the rows of the registry (command_orders_registry.py)
by the command-order checker:
- a set reads back as set within its resolution, or is refused with an error queued and nothing
  changed (the row and its neighbours, the rows of its own node, read back as before);
- a number in a unit of another quantity, a word that is no choice, a block given for a number
  or a choice: refused with an error;
- the row's answer sent back as it came sets the same again;
- a query answers within its ceiling, and an empty answer comes with an error queued.
Every set is followed by the answer sent back, so that the settings the model keeps hold on."""
import os

from command_orders_registry import SET_KINDS

# What a query answers for a value it does not have.
NO_VALUE = 3.4e38
# The neighbours of a row read before and after a refused set: at most this many of its node.
NEIGHBOURS = 10
# Rows whose setting may lie under the least value their remote set takes, by design: the 1-Wire
# trigger's gap is 0 to 255 on the panel (0 its default), while the remote set raises anything
# under 1 to 1. Such a row reads its setting; its answer sent back reads the floor.
SET_FLOORS = ((":TRIGger:ONEWire:CUSTom:GAP", 1),)
# The settings of the model read around every refused set too.
CORE = (":TIMebase:SCALe", ":ACQuire:MEMory:DEPTh", ":ACQuire:TYPE", ":CHANnel1:DISPlay", ":CHANnel2:DISPlay",
        ":CHANnel1:SCALe", ":CHANnel2:SCALe", ":TRIGger:SWEep")


def number_of(text):
    """The first field of an answer as a number, or None."""
    try:
        return float(text.split(",")[0].split()[0])
    except (ValueError, IndexError):
        return None


def raised_to_floor(row, before, after):
    """Whether the row read a setting under its remote set's floor and now reads the floor."""
    floor = next((f for h, f in SET_FLOORS if row.pattern.startswith(h + "[")), None)
    a, b = number_of(before), number_of(after)
    return floor is not None and a is not None and b is not None and a < floor and close(b, floor)


# The offsets a time base places by its screen points (125 a division): the scale query of each.
POINT_PLACED = ((":TIMebase:WINDow:OFFSet", ":TIMebase:WINDow:SCALe?"), (":TIMebase:OFFSet", ":TIMebase:SCALe?"))


def within_a_point(link, row, sent, after):
    """Whether an offset sent reads back on the screen point nearest to it: the set places an
    offset by the points of its time base, and an offset held from another time base (the zoom
    window's, laid out before its scale moved) lies between them."""
    query = next((q for h, q in POINT_PLACED if row.pattern.startswith(h + "[")), None)
    if query is None:
        return False
    scale, a, b = number_of(link.ask(query)), number_of(sent), number_of(after)
    return None not in (scale, a, b) and scale > 0 and abs(a - b) <= scale / 125 / 2 * (1 + 1e-6)


def said(errs):
    return "refused with %r" % errs if errs else "taken (a set that changes nothing here)"


def close(a, b):
    return abs(a - b) <= 1e-5 * max(abs(a), abs(b)) + 1e-15


class Rules:
    """The registry's rows sent over the machine's links and judged by the rules above."""

    def __init__(self, registry, fail, errors_of, known=lambda row, kind, line: False):
        self.reg = registry
        self.fail = fail
        self.errors_of = errors_of
        self.known = known
        self.by_node = {}
        for row in registry.drawn_sets():
            self.by_node.setdefault(self.node(row), []).append(row)
        # Headers whose reading changes on its own (a value the acquisition updates): not
        # compared around a refused set.
        self.volatile = set()
        # What the runs reached: the rows set (and with which kinds), the rows whose query
        # needs a parameter (their sets are not judged), the queries asked.
        self.reached = {}
        self.asks_parameter = set()
        self.asked = set()

    @staticmethod
    def node(row):
        parts = row.header().split(":")
        return ":".join(parts[:max(2, min(3, len(parts) - 1))])

    def read(self, link, header, parameter=None):
        """(answer, errors queued by the query)."""
        text = link.ask(header + "?" + (" " + parameter if parameter else ""))
        return text, self.errors_of(link)

    def read_row(self, link, row):
        return self.read(link, row.header(), row.parameter)

    @staticmethod
    def set_line(row, text):
        if row.parameter and row.parameter_first:
            return "%s %s,%s" % (row.header(), row.parameter, text)
        return "%s %s%s" % (row.header(), text, "," + row.parameter if row.parameter else "")

    def neighbours(self, row):
        near = [r.header() for r in self.by_node.get(self.node(row), []) if r is not row][:NEIGHBOURS]
        return [h for h in near + list(CORE) if h not in self.volatile and h != row.header()]

    def snapshot(self, link, headers):
        out = {}
        for h in headers:
            text, errs = self.read(link, h)
            if not errs:
                out[h] = text
        return out

    def value(self, row, kind, before, pick):
        """The parameter text of a set of that kind, or None where the kind does not apply to
        what the row reads now."""
        x = number_of(before)
        if kind == "choice":
            return row.choices[pick % len(row.choices)][0]
        if kind == "choice number":
            # Only where the number names no choice of its own and the row takes no numbers.
            values = [str(v) for _, v in row.choices if row.choice_value(str(v)) is None]
            return values[pick % len(values)] if values and not row.takes_value else None
        if kind in ("same", "unit", "unit blank"):
            if x is None or x >= NO_VALUE or row.choice_value(before.split(",")[0]) is not None:
                return None
            if kind == "same":
                return "%.9g" % x
            return self.reg.spelled(row.quantity, x, kind == "unit blank")
        if kind == "huge":
            return "9e15"
        if kind == "negative":
            return "-9e15"
        if kind == "zero":
            return "0"
        if kind == "foreign unit":
            return "2.5 " + self.reg.foreign_unit(row.quantity)
        if kind == "word":
            return "QQZX"
        if kind == "block":
            return "#15hello"
        return None

    def same_setting(self, row, before, after):
        """Whether two answers of the row say the same setting."""
        if before == after:
            return True
        a, b = number_of(before), number_of(after)
        if a is not None and b is not None and len(before.split(",")) == len(after.split(",")):
            return close(a, b)
        return row.choice_value(before) is not None and row.choice_value(before) == row.choice_value(after)

    def set_step(self, link, row, kind, pick, note):
        """Sends one set of the row and judges it; then sends back what the row read before."""
        if row.no_value:
            self.no_value_step(link, row, kind, pick)
            return
        before, errs = self.read_row(link, row)
        if errs:
            # The query takes a parameter (or is refused in this state): its sets are not judged.
            self.asks_parameter.add(row.pattern)
            return
        text = self.value(row, kind, before, pick)
        if text is None:
            return
        line, errs, after, qerrs, around = self.send_set(link, row, kind, text)
        try:
            if qerrs:
                self.fail("%s: the query after it was refused with %r (before it answered %r)" % (line, qerrs, before))
            if errs or row.quiet:
                self.refused(link, row, kind, line, errs, before, after, around)
            else:
                self.taken(link, row, kind, text, line, before, after)
        except AssertionError:
            # The failure is told; the row is still put back for what comes after it.
            try:
                self.put_back(link, row, kind, before, note)
            except AssertionError:
                pass
            raise
        self.put_back(link, row, kind, before, note if not errs else lambda r: None)

    def send_set(self, link, row, kind, text):
        """Sends the row's set of text, the row's neighbours read before it: (the line sent, the
        errors it queued, the row's answer after it, that query's errors, the neighbours before)."""
        self.reached.setdefault(row.pattern, set()).add(kind)
        around = self.snapshot(link, self.neighbours(row))
        line = self.set_line(row, text)
        link.send(line)
        errs = self.errors_of(link)
        after, qerrs = self.read_row(link, row)
        return line, errs, after, qerrs, around

    def no_value_step(self, link, row, kind, pick):
        """A row whose handler keeps no value: whatever a set is given, it changes nothing of its
        node, and the query answers an error, never a value."""
        text = self.value(row, kind, "", pick)
        if text is None:
            return
        line, errs, after, qerrs, around = self.send_set(link, row, kind, text)
        if not qerrs and not self.known(row, kind, line):
            self.fail("%s %s; the query of a row that keeps no value then answers %r with no error"
                      % (line, said(errs), after))
        self.refused(link, row, kind, line, errs, after, after, around)

    def refused(self, link, row, kind, line, errs, before, after, around):
        if not self.same_setting(row, before, after):
            if self.known(row, kind, line):
                return
            self.fail("%s %s, yet the row reads %r (was %r)" % (line, said(errs), after, before))
        now = self.snapshot(link, list(around))
        for h, was in around.items():
            if h in now and now[h] != was:
                # A reading that moves by itself is no setting the refusal changed.
                again, _ = self.read(link, h)
                if again != now[h]:
                    self.volatile.add(h)
                    continue
                if not self.known(row, kind, line):
                    self.fail("%s %s, yet %s? reads %r (was %r)" % (line, said(errs), h, now[h], was))

    def taken(self, link, row, kind, text, line, before, after):
        x = number_of(after)
        if kind in ("foreign unit", "word"):
            if self.known(row, kind, line):
                return
            self.fail("%s (%s) taken with no error: the row reads %r (was %r)" % (line, kind, after, before))
        if after == "" or (x is not None and x >= NO_VALUE):
            self.fail("%s taken; the row then answers %r" % (line, after))
        if kind == "choice" and row.takes_value:
            # A word of a row that takes numbers may step it (UP, DOWN) or name a number:
            # what it reads is a number or a choice, not judged further.
            return
        if kind in ("choice", "choice number"):
            want = row.choices[[n for n, _ in row.choices].index(text)][1] if kind == "choice" else int(text)
            got = row.choice_value(after.split(",")[0])
            if got is None and x is not None and x == want:
                got = want
            if got != want and not self.known(row, kind, line):
                self.fail("%s taken with no error, yet the row reads %r (choice %r)" % (line, after, want))
        elif kind in ("same", "unit", "unit blank"):
            if x is None or not close(x, number_of(before)):
                if self.known(row, kind, line) or raised_to_floor(row, before, after) or \
                        start_below_stop(link, row, before, after) or within_a_point(link, row, before, after):
                    return
                self.fail("%s (what it read, %s) taken, yet it then reads %r (was %r)" % (line, kind, after, before))
        elif kind in ("huge", "negative", "zero", "block"):
            if x is None:
                return
            # Taken at or beyond an edge (a block is a number by its first bytes): what it reads
            # now is a setting it keeps when sent.
            link.send(self.set_line(row, "%.9g" % x))
            errs = self.errors_of(link)
            again, _ = self.read_row(link, row)
            if (errs or not close(number_of(again) if number_of(again) is not None else NO_VALUE, x)) and \
                    not self.known(row, kind, line):
                self.fail("%s read %r; that value sent back (%r) reads %r" % (line, after, errs, again))

    def put_back(self, link, row, kind, before, note):
        """The answer the row gave, sent back as it came: the row reads it again. An answer that
        says the row holds no value (a cursor readout before its lines are laid out) is no
        setting to send back."""
        x = number_of(before)
        if x is not None and x >= NO_VALUE:
            return
        line = self.set_line(row, before)
        link.send(line)
        errs = self.errors_of(link)
        now, _ = self.read_row(link, row)
        if not self.same_setting(row, before, now):
            if self.known(row, kind, line) or raised_to_floor(row, before, now) or \
                    start_below_stop(link, row, before, now) or within_a_point(link, row, before, now):
                return
            self.fail("%s (the row's own answer sent back): %r queued, it reads %r" % (line, errs, now))
        note(row)

    def query_step(self, link, row):
        header = row.query_line()
        self.asked.add(row.pattern)
        raw = link.ask_raw(header)
        errs = self.errors_of(link)
        if raw.strip() in (b"", b"\n") and not errs and not self.known(row, "query", header):
            self.fail("%s answered an empty line with no error queued" % header)


def known_fault(keys, row, kind, line):
    """Whether a failing set is one of the faults gated by their keys (command_orders_machine's
    KNOWN_FAULTS says what each lets pass)."""
    if "U1" in keys and kind == "unit blank":
        mantissa = line[len(row.header()):].split()[0]
        if mantissa.lstrip("-").isdigit():
            return True
    return False


def start_below_stop(link, row, sent, after):
    """Whether an FFT's start sent at or above the stop the window reads now reads below that
    stop: the start's set moves such a start 100 kHz below the stop, then through the engine's
    limits (an empty window, left by a centre set at an edge of the band, reads its start as
    its stop, which sent back goes below it)."""
    if not row.pattern.startswith(":FFT#:FREQuency:STARt"):
        return False
    stop = number_of(link.ask(row.header().replace("STARt", "STOP") + "?"))
    f, x = number_of(sent), number_of(after)
    return None not in (stop, f, x) and f >= stop * (1 - 1e-9) and x < stop


def registry_rules(links, rules, sets, queries, link_of):
    """The machine's rules over the registry's rows: a set of a drawn row with a value of a drawn
    kind (the kind drawn stands for one that applies to the row when it does not), and a query."""
    from hypothesis import strategies as st
    from hypothesis.stateful import rule

    class RegistryRules:
        @rule(which=link_of, row=st.sampled_from(sets), kind=st.sampled_from(SET_KINDS), pick=st.integers(0, 63))
        def registry_set(self, which, row, kind, pick):
            self.step()
            kinds = row.kinds()
            kind = kind if kind in kinds else kinds[pick % len(kinds)]
            if os.environ.get("ORDERS_TRACE") == "1":
                print("  %s, %s" % (row.header(), kind), flush=True)
            rules.set_step(links[which], row, kind, pick, self.registry_row_set)
            self.no_errors(links[which])

        @rule(which=link_of, row=st.sampled_from(queries))
        def registry_query(self, which, row):
            self.step()
            if os.environ.get("ORDERS_TRACE") == "1":
                print("  %s" % row.header(), flush=True)
            rules.query_step(links[which], row)
            self.no_errors(links[which])

    return RegistryRules


def sweep(rules, link, rows, turn, every_kind=False):
    """Every row once (with the kind its place and the turn give), or with every kind: the
    failures, each with its line, in order."""
    failures = []
    for i, row in enumerate(rows):
        kinds = row.kinds()
        for kind in kinds if every_kind else [kinds[(i + turn) % len(kinds)]]:
            try:
                rules.set_step(link, row, kind, i + turn, lambda r: None)
            except AssertionError as e:
                failures.append(str(e))
    return failures
