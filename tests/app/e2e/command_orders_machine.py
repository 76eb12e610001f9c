"""The rules and the invariants of the command-order checker (command_orders_state_e2e.py and
bench/orders_long_run.py): a Hypothesis RuleBasedStateMachine over two VXI-11 links of one
running instrument, judged on the model of command_orders_model.py.

Known faults: a fault the checker meets whose mend is on its way keeps its invariant, gated by
its key here, so that the suite's fixed seed passes meanwhile; emptying the set switches every
invariant on. Each key and what it lets pass:
- "N1": at 500K points and 5 ms or 500 us/div (the screen record of 1,000 points at twice the
  interval): the measurements (frequency; Vpp 5.1 V, the missing half read as code 0) and the
  NORMal block's content (its second half code 0) not judged there.
- "N2": the voltmeter after its source changed without a new :DVM:ENABle: not judged.
- "N3": RAW blocks while the acquisition runs again after the switch to RAW (zeros, no
  error): their content not judged (a whole block or an error is still required).
- "N4": a NORMal read of a stopped record after a switch to RAW: its line end with -230 taken
  (an error is still required).
- "N5": bus 1 after :KEY:SINGle: not judged.
- "N6": the FFT's span after the depth or the time base changed with the FFT on: not judged
  (its strongest mark still is).
ORDERS_KNOWN (comma-separated keys, or "none") replaces the set, to see what a gate hides."""
import itertools
import os
import time

import signal_model
from command_orders_model import Model, fft_divisor, fft_rows

KNOWN_FAULTS = set()
if "ORDERS_KNOWN" in os.environ:
    KNOWN_FAULTS = {k for k in os.environ["ORDERS_KNOWN"].split(",") if k and k != "none"}

# The longest any one query may take (a measurement waits for the next snapshot; a deep record
# at 5 ms/div is acquired in well under a second): over it the link is taken as hanging.
QUERY_CEILING = 20
# *RST and :AUTO hold the link while they work.
RESET_CEILING = 90
# The longest an answer may lag the settings while the acquisition runs (a new record at 5M
# points and 20 ms/div on a machine loaded five times over).
SETTLE = 60
# ORDERS_TRACE=1: each step and the time its checks took, as they run.
TRACE = os.environ.get("ORDERS_TRACE") == "1"

TIMEBASES = (1e-4, 2e-4, 5e-4, 1e-3, 2e-3, 5e-3, 1e-2, 2e-2)
DEPTHS = ("AUTO", "25K", "250K", "500K", "5M", "50M", "100M")
DEPTH_POINTS = {"25K": 25000, "250K": 250000, "500K": 500000, "5M": 5000000, "50M": 50000000, "100M": 100000000}
# The acquisition types, and the averaging counts the average takes.
ACQ_TYPES = ("NORMal", "PEAKdetect", "HRESolution", "AVERage", "ENHanced")
AVERAGES = ("2", "16", "128")
FFT_POINTS = {"8K": 8192, "64K": 65536, "1M": 1048576}
FFT_DEPTH = {"8K": "25K", "64K": "250K", "1M": "5M"}
DVM_MODES = ("DC", "ACRMs", "DCRMs")
ITEMS = ("VPP", "FREQuency", "VRMS")
PAGE = 25000
class Log:
    """What the machines sent: the lines of the one running now (`last`, the shrunk sequence
    once Hypothesis replays its failing example) and the steps of them all."""

    def __init__(self):
        self.steps = 0
        self.example_steps = 0
        self.clean = True
        self.first = None
        self.last = []


# How often each kind of answer was judged (printed at the end of a run: what the run covered).
JUDGED = {}


def judged(kind):
    JUDGED[kind] = JUDGED.get(kind, 0) + 1


# Whether a check has failed in this process: from then on Hypothesis is shrinking, and an
# example of any length counts.
FAILED = []
# Hypothesis tries its first examples as short as it can (a step or two); until a check fails
# an example of fewer steps is set aside, so that the budget buys whole sequences.
MIN_STEPS = 4


class Failure(AssertionError):
    def __init__(self, *args):
        super().__init__(*args)
        FAILED.append(self)


class NoRegistryRules:
    """The rules of a machine that draws no rows of the registry: none."""


def raise_failure(what):
    raise Failure(what)


class Link:
    """One VXI-11 link: every line sent is logged, every query timed against its ceiling."""

    def __init__(self, inst, mark, log):
        self.inst, self.mark, self.log = inst, mark, log

    def _note(self, line):
        line = line if self.mark == "" else "%s  # link 2" % line
        last = self.log.last
        if last and (last[-1] == line or last[-1].startswith(line + "  # asked again")):
            times = int(last[-1].split("again, ")[1].split(" ")[0]) + 1 if last[-1] != line else 2
            last[-1] = "%s  # asked again, %d times in all" % (line, times)
        else:
            last.append(line)

    def send(self, line):
        self._note(line)
        self.inst.write(line)

    def _timed(self, what, call, limit):
        t0 = time.monotonic()
        try:
            return call()
        except Exception as e:  # noqa: BLE001  (pyvisa's time-out is a bare Exception)
            raise Failure("%s: no answer within %.0f s (%s)" % (what, time.monotonic() - t0, e))
        finally:
            took = time.monotonic() - t0
            if took > signal_model_ceiling(limit):
                raise Failure("%s answered after %.1f s, over its ceiling of %d s" % (what, took, limit))

    def ask(self, query, limit=QUERY_CEILING):
        # A query that only reads stays out of the sequence; one that acts or waits is in it.
        if not query.endswith("?") or query.startswith("*") or ";" in query:
            self._note(query)
        return self._timed(query, lambda: self.inst.query(query).strip(), limit)

    def ask_raw(self, query, limit=QUERY_CEILING):
        self._note(query)

        def call():
            self.inst.write(query)
            return self.inst.read_raw()
        return self._timed(query, call, limit)

    def number(self, query):
        text = self.ask(query)
        try:
            return float(text)
        except ValueError:
            raise Failure("%s answered %r, not a number" % (query, text))

    def errors(self):
        out = []
        while len(out) < 20:
            e = self.ask(":SYSTem:ERRor?")
            if e.startswith("0,") or e.startswith("+0,"):
                break
            out.append(e)
        return out


def keep_output(seen):
    """ORDERS_KEEP_ROOT=1: the program's output so far, copied beside the roots (its root goes
    with the next start), named in seen."""
    if os.environ.get("ORDERS_KEEP_ROOT") != "1" or RIG[0] is None or not RIG[0].root:
        return
    import shutil
    import tempfile
    fd, path = tempfile.mkstemp(prefix="orders-failure-", suffix=".txt")
    os.close(fd)
    shutil.copyfile(os.path.join(RIG[0].root, "stdout.txt"), path)
    seen["output"] = path


# The rig of the machine made last (keep_output reads its root), and its registry rules (what
# they reached is printed at the end of a run).
RIG = [None]
RULES = [None]


def signal_model_ceiling(seconds):
    from osc_program import ceiling
    return ceiling(seconds)


def settle(pred, seconds=SETTLE, step=0.3):
    """Polls pred (which may raise Failure for a query over its ceiling) until it holds."""
    from osc_program import wait_for
    return wait_for(pred, seconds, step)


# What every example starts from, sent on the first link (no *RST: the reset switches the
# digital channels off, and no remote command switches them on again). The sweep goes back to
# AUTO first: a single sweep left by an earlier example would make the :RUN one more single
# capture, and everything after it would be set on a stopped record. The FFT closes before the
# automatic depth is chosen: an open FFT refuses a depth that may not hold its length.
START = (":TRIGger:SWEep AUTO", ":RUN", ":TIMebase:SCALe 5e-3", ":TIMebase:POSition 0", ":FFT1:DISPlay 0",
         ":ACQuire:MEMory:DEPTh AUTO", ":ACQuire:TYPE NORMal", ":CHANnel1:DISPlay 1", ":CHANnel1:SCALe 1", ":CHANnel2:DISPlay 0",
         ":CHANnel2:SCALe 1", ":WAVeform:SOURce CHANnel1", ":WAVeform:MODe NORMal", ":WAVeform:FORMat WORD",
         ":FFT1:SOURce CHANnel1", ":FFT1:POINts 8K", ":MEASure:CLEar", ":DVM:SOURce CHANnel2", ":DVM:MODe DC",
         ":DVM:SOURce CHANnel1", ":DVM:MODe DC", ":COUNter:SOURce CHANnel1", ":COUNter:MODe FREQuency",
         ":BUS1:TYPe RS232", ":BUS1:RS232:SOURce D0", ":BUS1:RS232:BAUDrate 9600", ":BUS1:FORMat ASCII",
         ":BUS1:DISPlay 1")


# What a query answers for a value it does not have (a scaling query of no record).
NO_VALUE = 3.4e38

# The setup files' numbers, counted over the whole process: a long run keeps one program (and
# its folder of setups) over many seeds.
SETUP_FILE_NUMBERS = itertools.count(1)


def make_machine(rig, signals, steps, registry=None):
    """(the machine class, its log) over the two links of the running program (rig: its
    process, links 1 and 2, whether the digital channels are on, and a restart). With the
    registry (command_orders_registry.py) its rows are drawn too (command_orders_rules.py)."""
    from hypothesis import strategies as st
    from hypothesis.stateful import RuleBasedStateMachine, initialize, invariant, rule

    log = Log()
    RIG[0] = rig
    settings_steps = [steps]
    links = rig.links
    for link in links.values():
        link.log = log
    link_of = st.sampled_from((1, 2))
    channel = st.sampled_from((1, 2))
    drawn = NoRegistryRules
    if registry is not None:
        from command_orders_rules import Rules, known_fault, registry_rules
        rules = RULES[0] or Rules(registry, raise_failure, lambda link: link.errors(),
                      lambda row, kind, line: known_fault(KNOWN_FAULTS, row, kind, line))
        RULES[0] = rules
        drawn = registry_rules(links, rules, registry.drawn_sets(), registry.drawn_queries(), link_of)

    from command_orders_zoom import zoom_rules
    zoom = zoom_rules(links, link_of, signals)

    class CommandOrders(drawn, zoom, RuleBasedStateMachine):
        def __init__(self):
            super().__init__()
            log.last = []
            log.example_steps = 0
            self.m = Model()
            self.one = links[1]

        def step(self):
            if TRACE:
                import inspect
                print("step %s" % inspect.stack()[1].function, flush=True)
            log.steps += 1
            log.example_steps += 1
            log.clean = False
            if rig.proc.poll() is not None:
                raise Failure("the program ended (status %s)" % rig.proc.returncode)

        def teardown(self):
            if FAILED and log.first is None:
                # The first failing example as it ran: a failure the replays do not meet again
                # (an answer that depends on timing) is told by this one.
                log.first = (str(FAILED[0]), list(log.last))
            # Only an example that ended whole (its last checks passed) is set aside.
            if log.clean and not FAILED and log.example_steps < min(MIN_STEPS, settings_steps[0]):
                from hypothesis import reject
                from hypothesis.control import current_build_context
                # An example Hypothesis itself ended (its draws ran out) is over already.
                if not getattr(getattr(current_build_context(), "data", None), "frozen", False):
                    reject()

        # ------------------------------------------------------------ helpers

        def fail(self, what):
            raise Failure(what)

        def no_errors(self, link, allowed=()):
            errs = link.errors()
            bad = [e for e in errs if not any(e.startswith(a) for a in allowed)]
            if bad:
                self.fail("errors the commands did not cause: %r" % bad)

        def sync_counter(self, link):
            """The counter's readouts of CH1 and CH2 as the instrument holds them (each one
            looked at through the source, which is put back)."""
            m = self.m
            src = link.ask(":COUNter:SOURce?")
            # A source other than CH1..CH4 (the trigger's) is no readout the checks judge.
            m.counter_src = int(src[-1]) if src[-1].isdigit() else 9
            for ch in (1, 2):
                link.send(":COUNter:SOURce CHANnel%d" % ch)
                m.counter_mode[ch] = "PERiod" if link.ask(":COUNter:MODe?").upper().startswith("PER") else "FREQuency"
                m.counter_on[ch] = link.ask(":COUNter:ENABle?") in ("1", "ON")
            link.send(":COUNter:SOURce %s" % src)

        def sync(self, link):
            """Takes what *RST and :AUTO choose from the instrument: time base, depth, channels,
            run state. The waveform read settings are the instrument's one set, shared by both
            links and no settings cell: neither the reset nor the autoset touches them, so they
            read back as sent (the other link's walk goes on in RAW after a reset here)."""
            m = self.m
            m.timebase = link.number(":TIMebase:SCALe?")
            m.position = 0.0
            m.depth = link.ask(":ACQuire:MEMory:DEPTh?").upper()
            for ch in (1, 2):
                m.ch_on[ch] = link.ask(":CHANnel%d:DISPlay?" % ch) in ("1", "ON")
                m.ch_scale[ch] = link.number(":CHANnel%d:SCALe?" % ch)
            m.rec_scale = dict(m.ch_scale)
            m.single_sweep = link.ask(":TRIGger:SWEep?").upper().startswith("SING")
            acquiring = link.ask(":TRIGger:STATus?") != "STOP"
            m.running = acquiring and not m.single_sweep
            m.capture_pending = acquiring and m.single_sweep
            m.stale = False
            m.unrecorded = set()
            m.fft_on = link.ask(":FFT1:DISPlay?") in ("1", "ON")
            points = link.ask(":FFT1:POINts?").upper()
            m.fft_points = next((k for k in FFT_POINTS if k == points), m.fft_points)
            src = link.ask(":FFT1:SOURce?").upper()
            m.fft_source = 2 if src.endswith("2") else 1
            kept = ("RAW" if link.ask(":WAVeform:MODe?").upper().startswith("RAW") else "NORMal",
                    link.ask(":WAVeform:FORMat?").upper(), link.ask(":WAVeform:SOURce?").upper())
            if kept != (m.wave_mode, m.wave_format, "CHANNEL%d" % m.wave_source):
                self.fail("the read settings after the reset or autoset: %r, %r kept wanted"
                          % (kept, (m.wave_mode, m.wave_format, "CHANNEL%d" % m.wave_source)))
            m.dvm_src = int(link.ask(":DVM:SOURce?")[-1])
            m.dvm_on = {k: False for k in m.dvm_on}
            m.dvm_on[m.dvm_src] = link.ask(":DVM:ENABle?") in ("1", "ON")
            self.sync_counter(link)
            m.bus_on = link.ask(":BUS1:DISPlay?") in ("1", "ON")
            answer = link.ask(":ACQuire:TYPE?").upper()
            m.acq_type = next((t for t in ACQ_TYPES if t.upper().startswith(answer[:4])), answer)
            m.dvm_src_changed = m.fft_record_changed = False
            m.new_run()

        # ------------------------------------------------------------ rules

        @initialize()
        def start(self):
            log.clean = False
            if not rig.digital_on:
                rig.restart()
            log.last = []
            for line in START:
                self.one.send(line)
            self.one.ask("*OPC?")
            # What an earlier example left queued is not this one's.
            links[1].errors()
            links[2].errors()

        def registry_row_set(self, row):
            """A row of the registry was set (and its answer sent back): a held record is no
            longer judged as one of the present settings."""
            if not self.m.running:
                self.m.stale = True

        @rule(which=link_of, kind=st.sampled_from(ACQ_TYPES), count=st.sampled_from(AVERAGES))
        def acquire_type(self, which, kind, count):
            self.step()
            link, m = links[which], self.m
            if kind == "AVERage":
                link.send(":ACQuire:AVERages:COUNt %s" % count)
            link.send(":ACQuire:TYPE %s" % kind)
            # The enhanced resolution is taken and changes nothing.
            if kind != "ENHanced" and kind != m.acq_type:
                m.acq_type = kind
                m.shaping_changed()
            self.no_errors(link)

        @rule(which=link_of)
        def reset(self, which):
            self.step()
            links[which].ask("*RST;*OPC?", RESET_CEILING)
            self.sync(links[which])
            self.m.last_run = "RUN"
            rig.digital_on = False
            self.no_errors(links[which])

        @rule(which=link_of)
        def autoset(self, which):
            self.step()
            links[which].send(":AUTO")
            links[which].ask("*OPC?", RESET_CEILING)
            self.sync(links[which])
            self.m.last_run = "RUN"
            rig.digital_on = False
            self.no_errors(links[which])

        @rule(which=link_of, scale=st.sampled_from(TIMEBASES))
        def timebase(self, which, scale):
            self.step()
            links[which].send(":TIMebase:SCALe %g" % scale)
            self.m.timebase = scale
            self.m.shaping_changed()
            self.no_errors(links[which])

        @rule(which=link_of, div=st.sampled_from((-2.0, 0.0, 1.5)))
        def position(self, which, div):
            self.step()
            links[which].send(":TIMebase:POSition %g" % div)
            self.m.position = div
            self.m.shaping_changed()
            self.no_errors(links[which])

        @rule(which=link_of, depth=st.sampled_from(DEPTHS))
        def depth(self, which, depth):
            self.step()
            links[which].send(":ACQuire:MEMory:DEPTh %s" % depth)
            m = self.m
            if m.fft_on and DEPTH_POINTS.get(depth, 0) < FFT_POINTS[m.fft_points]:
                # An open FFT keeps a depth that holds its length: a shallower one, or the
                # automatic depth, is refused.
                errs = links[which].errors()
                if [e[:4] for e in errs] != ["-221"]:
                    self.fail("depth %s under the open FFT's %s points: %r, -221 wanted" % (depth, m.fft_points, errs))
                return
            m.depth = depth
            m.shaping_changed()
            self.no_errors(links[which])

        @rule(which=link_of, ch=channel, on=st.booleans())
        def channel_display(self, which, ch, on):
            self.step()
            links[which].send(":CHANnel%d:DISPlay %d" % (ch, on))
            if on and not self.m.ch_on[ch] and not self.m.running:
                self.m.stale = True
                self.m.unrecorded.add(ch)
            self.m.ch_on[ch] = on
            if not on:
                # Its record goes with it; the next one comes with a later frame.
                self.m.record_seen.discard(ch)
            self.no_errors(links[which])

        @rule(which=link_of, ch=channel, scale=st.sampled_from((0.5, 1.0)))
        def channel_scale(self, which, ch, scale):
            self.step()
            links[which].send(":CHANnel%d:SCALe %g" % (ch, scale))
            self.m.ch_scale[ch] = scale
            if self.m.running:
                self.m.rec_scale[ch] = scale
            self.no_errors(links[which])

        @rule(which=link_of, how=st.sampled_from(("RUN", "STOP", "SINGLE")))
        def run_control(self, which, how):
            self.step()
            links[which].send({"RUN": ":RUN", "STOP": ":STOP", "SINGLE": ":KEY:SINGle"}[how])
            m = self.m
            if how == "STOP":
                m.running = m.capture_pending = False
            else:
                # A run or a single capture makes a record of the present settings; in the
                # single sweep a run is one more single capture.
                if how == "SINGLE":
                    m.single_sweep = True
                elif m.single_sweep:
                    how = "SINGLE"
                m.stale = False
                m.unrecorded = set()
                m.rec_scale = dict(m.ch_scale)
                m.running = how == "RUN" and not m.single_sweep
                m.capture_pending = how == "SINGLE"
                m.new_run()
            m.last_run = how
            self.no_errors(links[which])

        @rule(which=link_of, ch=channel)
        def wave_source(self, which, ch):
            self.step()
            links[which].send(":WAVeform:SOURce CHANnel%d" % ch)
            self.m.wave_source = ch
            self.no_errors(links[which])

        @rule(which=link_of, mode=st.sampled_from(("NORMal", "RAW")))
        def wave_mode(self, which, mode):
            self.step()
            links[which].send(":WAVeform:MODe %s" % mode)
            if mode == "RAW":
                self.m.switch_to_raw()
            self.m.wave_mode = mode
            self.no_errors(links[which])

        @rule(which=link_of, fmt=st.sampled_from(("WORD", "DWORD")))
        def wave_format(self, which, fmt):
            self.step()
            links[which].send(":WAVeform:FORMat %s" % fmt)
            self.m.wave_format = fmt
            self.no_errors(links[which])

        @rule(which=link_of, start=st.sampled_from((0, 1000, 24000)), points=st.sampled_from((1000, 2000, 25000)))
        def wave_window(self, which, start, points):
            self.step()
            links[which].send(":WAVeform:POINts %d" % points)
            links[which].send(":WAVeform:STARt %d" % start)
            self.no_errors(links[which])

        @rule()
        def raw_walk(self):
            """Reads the record of the waveform source from point 0 through raw pages: the pages
            cover it (the deep records: the last ten pages)."""
            self.step()
            m, one = self.m, self.one
            ch = m.wave_source
            one.send(":WAVeform:SOURce CHANnel%d" % ch)
            one.send(":WAVeform:MODe RAW")
            one.send(":WAVeform:FORMat WORD")
            m.switch_to_raw()
            m.wave_mode, m.wave_format = "RAW", "WORD"
            one.send(":WAVeform:POINts %d" % PAGE)
            depth = int(one.number(":WAVeform:STOP?"))
            if not m.ch_on[ch]:
                self.no_errors(one)
                return
            first = max(0, depth - 10 * PAGE) if depth > 40 * PAGE else 0
            one.send(":WAVeform:STARt %d" % first)
            got, pages = 0, 0
            while pages < 60:
                raw = one.ask_raw(":WAVeform:DATA?")
                body = signal_model.parse_block(raw)
                pages += 1
                if not body:
                    errs = one.errors()
                    if first + got >= depth and errs and errs[0].startswith("-222"):
                        break
                    if got == 0 and (ch in m.unrecorded and errs and errs[0].startswith("-230") or
                                     m.no_raw_record(ch, errs)):
                        # No record of a channel switched on after the stop, or none yet when the
                        # switch stopped the run: said so.
                        judged("raw walk")
                        one.send(":WAVeform:STARt 0")
                        return
                    if not errs:
                        self.fail("raw page %d at point %d of %d: %r without an error queued"
                                  % (pages, first + got, depth, raw[:40]))
                    self.fail("raw page %d at point %d of %d: no data, %r" % (pages, first + got, depth, errs))
                got += len(body) // 2
            judged("raw walk")
            if first + got != depth:
                self.fail("the raw walk from point %d covered %d points of a record of %d" % (first, got, depth))
            one.send(":WAVeform:STARt 0")
            self.no_errors(one)

        @rule(which=link_of, on=st.booleans(), points=st.sampled_from(sorted(FFT_POINTS)), ch=channel,
              stop=st.booleans())
        def fft(self, which, on, points, ch, stop=False):
            """The FFT's source, length and switch; with stop, a :STOP right after them (the
            record held may then be one the FFT's spectrum was not made from)."""
            self.step()
            link = links[which]
            link.send(":FFT1:SOURce CHANnel%d" % ch)
            link.send(":FFT1:POINts %s" % points)
            link.send(":FFT1:DISPlay %d" % on)
            m = self.m
            errs = link.errors()
            refused = any(e.startswith("-221") for e in errs)
            # The length changes only while the acquisition runs: refused, kept. A single
            # capture runs until its record comes: a length sent before then is taken, one sent
            # after it is refused, and the error queue says which.
            length_set = m.running or (m.capture_pending and not refused)
            if not length_set:
                points = m.fft_points
            if refused:
                m.capture_pending = False
            if (on and not m.fft_on) or (m.fft_on and length_set):
                # An open FFT sets the depth its length needs (the shallowest that holds it):
                # when it opens, and at every length set while it is open, the length it has
                # too (over a depth set since by hand), before the FFT is closed. The switch
                # sent again to an open FFT changes nothing.
                depth = FFT_DEPTH[points]
                if depth != m.depth:
                    m.depth = depth
                    m.shaping_changed()
                m.fft_record_changed = False
            if on and not m.running and (not m.fft_on or ch != m.fft_source):
                m.fft_held_only = True
            m.fft_on, m.fft_points, m.fft_source = on, points, ch
            bad = [e for e in errs if not (e.startswith("-221") and not length_set)]
            if bad:
                self.fail("errors the commands did not cause: %r" % bad)
            if stop and m.running:
                link.send(":STOP")
                m.running = m.capture_pending = False
                m.fft_held_only = m.fft_held_only or m.fft_on
                self.no_errors(link)

        @rule(which=link_of, ch=channel, mode=st.sampled_from(DVM_MODES), enable=st.booleans())
        def dvm(self, which, ch, mode, enable):
            self.step()
            link, m = links[which], self.m
            link.send(":DVM:SOURce CHANnel%d" % ch)
            if ch != m.dvm_src:
                m.dvm_src_changed = True
            m.dvm_src = ch
            link.send(":DVM:MODe %s" % mode)
            m.dvm_mode[ch] = mode
            if enable:
                link.send(":DVM:ENABle 1")
                m.dvm_src_changed = False
                # A readout is refused when the result area has no free place.
                m.dvm_on[ch] = link.ask(":DVM:ENABle?") in ("1", "ON")
            self.no_errors(link)

        @rule(which=link_of, ch=channel, mode=st.sampled_from(("FREQuency", "PERiod")), on=st.booleans())
        def counter(self, which, ch, mode, on):
            self.step()
            link, m = links[which], self.m
            link.send(":COUNter:SOURce CHANnel%d" % ch)
            link.send(":COUNter:MODe %s" % mode)
            link.send(":COUNter:ENABle %d" % on)
            m.counter_src, m.counter_mode[ch] = ch, mode
            m.counter_on[ch] = on and link.ask(":COUNter:ENABle?") in ("1", "ON")
            self.no_errors(link)

        @rule(which=link_of, item=st.sampled_from(ITEMS), ch=channel)
        def meas_item(self, which, item, ch):
            self.step()
            links[which].send(":MEASure:ITEM %s,CHANnel%d" % (item, ch))
            self.no_errors(links[which])

        @rule(which=link_of)
        def meas_clear(self, which):
            self.step()
            links[which].send(":MEASure:CLEar")
            # The clear takes the counter's and the voltmeter's readouts off as well.
            self.m.counter_on = {k: False for k in self.m.counter_on}
            self.m.dvm_on = {k: False for k in self.m.dvm_on}
            self.no_errors(links[which])

        @rule(which=link_of, on=st.booleans())
        def bus(self, which, on):
            self.step()
            link = links[which]
            if on:
                for line in (":BUS1:TYPe RS232", ":BUS1:RS232:SOURce D0", ":BUS1:RS232:BAUDrate 9600",
                             ":BUS1:FORMat ASCII"):
                    link.send(line)
            link.send(":BUS1:DISPlay %d" % on)
            self.m.bus_on = on
            # With the digital channels off (since a reset or an autoset) D0 is refused.
            self.no_errors(link, () if rig.digital_on or not on else ("-200",))

        @rule(which=link_of, slot=st.sampled_from(("a", "b")), save=st.booleans())
        def setup_file(self, which, slot, save):
            self.step()
            link, m = links[which], self.m
            key = "file " + slot
            if save:
                # :FILE:SAVe gives a name that is already in the folder an index ("x_1.set"), and
                # the program keeps the files of the earlier examples and of the earlier seeds
                # run on it: each save takes a name of its own, so that the load reads the file
                # this save wrote.
                name = "orders_%s%d.set" % (slot, next(SETUP_FILE_NUMBERS))
                link.send(':FILE:SAVe "%s"' % name)
                link.ask("*OPC?")
                m.setups[key] = (m.snapshot(), name)
            elif key in m.setups:
                snap, name = m.setups[key]
                link.send(':FILE:LOAD "%s"' % name)
                link.ask("*OPC?")
                self.loaded(link, snap)
            self.no_errors(link)

        @rule(which=link_of, slot=st.sampled_from(("a", "b")), save=st.booleans())
        def setup_block(self, which, slot, save):
            self.step()
            link, m = links[which], self.m
            key = "block " + slot
            if save:
                link._note(":SYSTem:SETup?")
                block = link._timed(":SYSTem:SETup?", lambda: bytes(link.inst.query_binary_values(
                    ":SYSTem:SETup?", datatype="B", container=bytes)), QUERY_CEILING)
                m.setups[key] = (m.snapshot(), block)
            elif key in m.setups:
                snap, block = m.setups[key]
                link._note(":SYSTem:SETup <the block saved above>")
                link.inst.write_binary_values(":SYSTem:SETup ", block, datatype="B")
                link.ask("*OPC?")
                self.loaded(link, snap)
            self.no_errors(link)

        def loaded(self, link, snap):
            m = self.m
            was_on = dict(m.ch_on)
            m.restore(snap)
            acquiring = link.ask(":TRIGger:STATus?") != "STOP"
            # A load leaves the run state as it was: a channel it turns on while stopped has no
            # samples in the held record, as one switched on by hand; one it turns off loses its
            # record.
            for ch, on in m.ch_on.items():
                if on and not was_on[ch] and not acquiring:
                    m.unrecorded.add(ch)
                if not on:
                    m.record_seen.discard(ch)
            m.single_sweep = link.ask(":TRIGger:SWEep?").upper().startswith("SING")
            # In the single sweep an acquisition under way ends with its capture.
            m.running = acquiring and not m.single_sweep
            m.capture_pending = acquiring and m.single_sweep
            m.stale = not acquiring
            if acquiring:
                m.unrecorded = set()
                m.rec_scale = dict(m.ch_scale)
            m.fft_held_only = m.fft_held_only or (m.fft_on and not acquiring)
            m.fft_record_changed = m.dvm_src_changed = False

        # ------------------------------------------------------------ invariants

        @invariant()
        def answers(self):
            if not hasattr(self, "m"):
                return
            log.clean = False
            t0 = time.monotonic()
            self.check_settings()
            self.check_block()
            self.check_measurements()
            self.check_fft()
            self.check_dvm()
            self.check_counter()
            self.check_decode()
            for k in (1, 2):
                self.no_errors(links[k])
            if TRACE:
                print("  answers checked in %.1f s" % (time.monotonic() - t0), flush=True)
            log.clean = True

        def check_settings(self):
            m, one = self.m, self.one
            tb = one.number(":TIMebase:SCALe?")
            if abs(tb - m.timebase) > 1e-6 * m.timebase:
                self.fail("the time base reads %g s/div, %g was set" % (tb, m.timebase))
            depth = one.ask(":ACQuire:MEMory:DEPTh?").upper()
            if depth != m.depth.upper():
                self.fail("the depth reads %s, %s was set" % (depth, m.depth))
            for ch in (1, 2):
                on = one.ask(":CHANnel%d:DISPlay?" % ch) in ("1", "ON")
                if on != m.ch_on[ch]:
                    self.fail("CH%d reads %s, %s was set" % (ch, "on" if on else "off", "on" if m.ch_on[ch] else "off"))

        def n1_state(self):
            """The screen record of 1,000 points at twice the interval (500K at 5 ms and 500 us/div)."""
            m = self.m
            return "N1" in KNOWN_FAULTS and m.depth == "500K" and m.timebase in (5e-3, 5e-4)

        def judged_record(self):
            """Whether the record on screen was made with the present settings (running, or
            stopped on a record taken after the last change)."""
            return not self.m.stale

        def check_block(self):
            m, one = self.m, self.one
            ch = m.wave_source
            if not m.ch_on[ch]:
                return
            sig = signals["CH%d" % ch]
            raw_mode = m.wave_mode == "RAW"
            seen = {}
            judge_content = not (raw_mode and m.running and "N3" in KNOWN_FAULTS) and not (
                self.n1_state() and not raw_mode)

            def good():
                pre = signal_model.parse_preamble(one.ask(":WAVeform:PREamble?"))
                raw = one.ask_raw(":WAVeform:DATA?")
                body = signal_model.parse_block(raw)
                if not body:
                    errs = one.errors()
                    seen.update(reply=raw[:40], errors=errs, pre=pre)
                    if raw_mode and errs and errs[0].startswith("-222"):
                        one.send(":WAVeform:STARt 0")  # the walk reached the record's end
                        return False
                    if not errs:
                        self.fail("%s read of CH%d: %r with no error queued (preamble %r)" % (m.wave_mode, ch, raw[:40], pre))
                    # Raw pages of a record the running acquisition rewrites: said with an error.
                    if raw_mode and m.running:
                        return True
                    if m.no_raw_record(ch, errs):
                        return True
                    # An empty screen while the next record is on its way, said with an error:
                    # right while running, or for a stopped record the settings have emptied.
                    if m.running or m.stale:
                        return m.stale and not m.running
                    if m.wave_mode == "NORMal" and m.raw_since_run and "N4" in KNOWN_FAULTS:
                        return True
                    return False
                codes = signal_model.codes_of(body, m.wave_format)
                if m.stale and not m.running and not raw_mode and len(codes) and (codes >= 4096).all():
                    # The screen of a held record that the changed settings leave no column of:
                    # its columns say "no data".
                    return True
                # A held record the time base or position changed since may fill only a few
                # columns of the screen now (one taken at 1 us/div, seen at 0.2 ms/div).
                why = signal_model.judge_block(sig, pre, codes, raw_mode, m.ch_scale[ch], m.clipped(ch, sig),
                                               m.rail_scale(ch), held=m.stale and not m.running) \
                    if judge_content else None
                seen.update(why=why, pre=pre, points=len(body))
                if why is None and judge_content and not m.stale:
                    m.record_seen.add(ch)
                return why is None
            judged("%s block" % m.wave_mode)
            if not settle(good, SETTLE if (m.running or m.stale) else 10):
                self.fail("%s %s read of CH%d: the signal on the preamble's axis, or an error: %r"
                          % (m.wave_mode, m.wave_format, ch, seen))

        def check_measurements(self):
            m, one = self.m, self.one
            if not self.judged_record():
                return
            for ch in (1, 2):
                sig = signals["CH%d" % ch]
                if not m.ch_on[ch]:
                    self.check_no_measurement(ch)
                if not m.ch_on[ch] or not sig.periodic or m.periods(sig) < 2:
                    continue
                expect = {"VPP": (sig.vpp, 0.04 * sig.vpp + 0.02 * m.ch_scale[ch]),
                          "VRMS": (sig.rms_dc, 0.03 * sig.rms_dc + 0.01 * m.ch_scale[ch]),
                          "FREQuency": (sig.freq, 2e-4 * sig.freq)}
                if m.clipped(ch, sig):
                    expect = {"FREQuency": expect["FREQuency"]}
                if self.n1_state() or (m.acq_type == "PEAKdetect" and "C1" in KNOWN_FAULTS):
                    return
                for item, (want, tol) in expect.items():
                    judged("measurement %s" % item)
                    seen = {}

                    def right():
                        seen["v"] = one.number(":MEASure:ITEM? %s,CHANnel%d" % (item, ch))
                        return abs(seen["v"] - want) <= tol
                    if not settle(right, SETTLE if m.running else 10):
                        self.fail("%s of CH%d at %g s/div, depth %s: %r, %.6g +- %.3g wanted"
                                  % (item, ch, m.timebase, m.depth, seen.get("v"), want, tol))

        def check_no_measurement(self, ch):
            """A channel that is off has nothing to measure: its item answers the no-value mark or
            an error, never a number that reads as data."""
            one = self.one
            judged("measurement of a channel that is off")
            text = one.ask(":MEASure:ITEM? VPP,CHANnel%d" % ch)
            errs = one.errors()
            try:
                value = float(text)
            except ValueError:
                value = None
            if not errs and (value is None or value < NO_VALUE * 0.999):
                self.fail("VPP of CH%d, which is off: %r with no error queued" % (ch, text))

        def check_fft(self):
            m, one = self.m, self.one
            if not m.fft_on or not m.ch_on[m.fft_source] or not self.judged_record():
                return
            sig = signals["CH%d" % m.fft_source]
            if not sig.periodic:
                return
            points = FFT_POINTS[m.fft_points]
            if m.running:
                m.fft_held_only = False
            # A depth set below the one the length asks for: no record holds the length, so the
            # FFT has no spectrum, and its mark table says so with -221.
            short = m.depth in DEPTH_POINTS and DEPTH_POINTS[m.depth] < points
            seen = {}

            def right():
                start = one.number(":FFT1:FREQuency:STARt?")
                stop_hz = one.number(":FFT1:FREQuency:STOP?")
                # A mark the search did not fill lists as 0 Hz, 0.0: it is no line of the spectrum
                # (in dB every real line may lie below it).
                rows = [r for r in fft_rows(one) if r != (0.0, 0.0)]
                seen.update(start=start, stop=stop_hz, rows=rows[:3])
                if short:
                    seen["errors"] = one.errors()
                    return not rows and seen["errors"][:1] == ['-221,"Settings conflict"']
                if not rows or max(r[1] for r in rows) == 0:
                    return False
                width = (stop_hz - start) / (points / 2)
                seen["bin"] = width
                # The window holds two periods when a bin is half the line or finer.
                if width > sig.freq / 2 or start != 0:
                    return True
                freq = max(rows, key=lambda r: r[1])[0]
                return abs(freq - sig.freq) <= width * 1.01
            if m.fft_held_only and not short:
                self.check_held_fft(right, seen)
            if not m.fft_held_only:
                judged("FFT mark")
                if not settle(right, SETTLE):
                    self.fail("FFT1 of CH%d at %s points, depth %s: %s: %r"
                              % (m.fft_source, m.fft_points, m.depth, "no marks and -221 queued" if short else
                                 "the strongest mark within a bin of %g Hz" % sig.freq, seen))
            if m.wave_mode != "RAW" or m.running or m.depth not in DEPTH_POINTS or (
                    m.fft_record_changed and "N6" in KNOWN_FAULTS):
                return
            # Stopped on a raw record of a depth set: its rate and depth say the FFT's span.
            xinc = one.number(":WAVeform:XINCrement?")
            if xinc >= NO_VALUE:
                # No raw record of the read's source is held (a reset or a run cleared it and the
                # switch to RAW stopped before the next), or the source is off: the interval reads
                # the no-value mark with the error the data read gives (-230, or -221 for a source
                # that is off), and there is no record whose span the FFT's could be judged against.
                queued = one.errors()
                if queued[:1] not in (['-230,"Data corrupt or stale"'], ['-221,"Settings conflict"']):
                    self.fail("XINCrement? without a record: the no-value mark with -230 or -221, not %r" % queued)
                return
            depth = DEPTH_POINTS[m.depth]
            if xinc <= 0 or depth < points:
                return
            judged("FFT span")
            nyquist = 1 / xinc / fft_divisor(points, depth) / 2
            stop_hz = one.number(":FFT1:FREQuency:STOP?")
            if abs(stop_hz - nyquist) > 1e-3 * nyquist:
                self.fail("FFT1's span ends at %.6g Hz; the record (%d points at %.6g Sa/s, divisor %d) gives %.6g Hz"
                          % (stop_hz, depth, 1 / xinc, fft_divisor(points, depth), nyquist))

        def check_held_fft(self, right, seen):
            """Stopped on a record the FFT's spectrum was not made from: its marks are the held
            record's spectrum, or the title lines with an error queued; never a table of zeros
            that reads as data."""
            if "F1" in KNOWN_FAULTS:
                return
            one = self.one
            judged("FFT mark while stopped")
            rows = fft_rows(one)
            lines = [r for r in rows if r != (0.0, 0.0)]
            if lines:
                if not right():
                    self.fail("FFT1 of the held record of CH%d: its strongest mark %r" % (self.m.fft_source, seen))
                return
            errs = one.errors()
            if not errs:
                self.fail("FFT1 stopped on a held record of CH%d: %d marks of 0 Hz / 0 with no error queued"
                          % (self.m.fft_source, len(rows)))

        def check_dvm(self):
            m, one = self.m, self.one
            src = m.dvm_src
            if src > 2 or not m.dvm_on[src] or not m.ch_on[src]:
                return
            if m.dvm_src_changed and "N2" in KNOWN_FAULTS:
                return
            sig = signals["CH%d" % src]
            if m.clipped(src, sig):
                return
            want = {"DC": sig.mean, "ACRMs": sig.rms_ac, "DCRMs": sig.rms_dc}[m.dvm_mode[src]]
            tol = 0.03 * abs(want) + 0.02 * m.ch_scale[src]
            judged("voltmeter")
            seen = {}

            def right():
                seen["v"] = one.number(":DVM:CURRent?")
                return abs(seen["v"] - want) <= tol
            if not settle(right, SETTLE):
                self.fail("the voltmeter on CH%d in %s: %r, %.4g +- %.3g wanted" % (src, m.dvm_mode[src], seen.get("v"),
                                                                                   want, tol))

        def check_counter(self):
            m, one = self.m, self.one
            src = m.counter_src
            if src > 2 or not m.counter_on[src] or not m.ch_on[src]:
                return
            sig = signals["CH%d" % src]
            want = sig.freq if m.counter_mode[src] == "FREQuency" else sig.period
            judged("counter")
            seen = {}

            def right():
                seen["v"] = one.number(":COUNter:CURRent?")
                return abs(seen["v"] - want) <= 2e-3 * want
            if not settle(right, SETTLE):
                self.fail("the counter on CH%d in %s: %r, %.6g wanted" % (src, m.counter_mode[src], seen.get("v"), want))

        def check_decode(self):
            m, one = self.m, self.one
            # "Hello" at 9600 bit/s takes 5.2 ms; a record of 20 ms holds a whole pass.
            if not m.bus_on or not rig.digital_on or m.screen_time() < 20e-3 or not self.judged_record():
                return
            if m.last_run == "SINGLE" and "N5" in KNOWN_FAULTS:
                return
            from osc_program import bus_rows, bus_text
            judged("decode")
            seen = {}

            def right():
                rows = bus_rows(one.inst, 1)
                seen["text"] = bus_text(rows)[-20:]
                return "Hello" in seen["text"]
            if not settle(right, SETTLE):
                # What the bus is set to and what the instrument does, to tell a decoder that
                # stopped from a bus that was set elsewhere.
                for q in (":BUS1:DISPlay?", ":BUS1:TYPe?", ":BUS1:RS232:SOURce?", ":BUS1:RS232:BAUDrate?",
                          ":TRIGger:STATus?", ":ACQuire:MEMory:DEPTh?", ":TIMebase:SCALe?"):
                    seen[q] = one.ask(q)
                seen["errors"] = one.errors()
                keep_output(seen)
                self.fail("bus 1 lists Hello: %r" % seen)

    return CommandOrders, log

