#!/usr/bin/python3
"""Random orders of a remote user's commands over VXI-11, each answer checked against a model of
the simulated board's signals (tests/support/signal_model.py, from the root's board file: CH1 a
1 kHz sine of 2 Vpp, CH2 a square, D0 the UART stream "Hello") and of the settings sent.

A stateful machine of Hypothesis: a rule per setting a user changes (time base and position,
depth, channels on/off and scale, run/stop/single, :AUTO, *RST, the waveform read settings, the
FFT, the voltmeter, the counter, measurement items, bus 1 on D0, the zoom window
(command_orders_zoom.py), setups saved and loaded as a file and as a block), each taken on the
first link or on a second one. After every step the invariants ask the instrument and compare
its answers with the model:
- measurements (frequency, Vpp, RMS) of an on channel with two or more periods on screen;
- a NORMal or RAW block holds the signal on its own preamble's axis, or the reply is its line
  end with an error queued; a RAW walk covers the record;
- the FFT's strongest mark is within a bin of the signal's line when its window holds two
  periods, and (in RAW mode, where the record's rate can be read) its span is the record's;
- the voltmeter and the counter read their current source;
- bus 1 lists "Hello" when a frame fits the record;
- settings read back as sent; no query waits longer than QUERY_CEILING; no error queued that
  the rules did not cause.
Beside these rules the rows of the command registry (command_orders_registry.py) are drawn:
a set of a row with a value of its parameter kind, or a query, judged by the rules every
command keeps (command_orders_rules.py); before the seeds every drawn row is set once.
While an acquisition runs an answer may lag the settings: each invariant waits for a settled
answer (a poll ending as soon as it holds) under a generous ceiling.

usage: command_orders_state_e2e.py <source dir> <build dir> [--seed N] [--examples N] [--steps N]
                                   [--budget SECONDS] [--random] [--seeds N,N,...]
                                   [--sweep one|every|none]
With no options: the fixed seed and step budget of the suite. --random draws the seed. --seeds
runs the seeds given, one after the other on one running program (as the long run does with
the seeds it draws), to replay what an earlier seed left behind. A failure
prints its shrunk sequence as SCPI lines, one per command, ready to paste into a check.
Exit 0 when every example held, 77 when a tool it needs is missing, 1 otherwise."""
import argparse
import os
import random
import shutil
import sys
import tempfile
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from osc_program import read, start_remote, stop, vxi11_turn, open_vxi11  # noqa: E402
from osc_settings import set_eeprom_cells, write_cell_files  # noqa: E402
import signal_model  # noqa: E402
from command_orders_machine import FAILED, JUDGED, KNOWN_FAULTS, RULES, START, Link, make_machine  # noqa: E402
import command_orders_registry  # noqa: E402
from command_orders_rules import sweep  # noqa: E402
from command_orders_zoom import zoom_after_timebase  # noqa: E402

# The suite's run: a fixed seed and a step budget that keeps it within a few minutes.
SEED = 191
EXAMPLES = 6
STEPS = 20
# ORDERS_KEEP_ROOT=1: a failing run leaves the program's root (its output, its settings) in place.
KEEP_ROOT = os.environ.get("ORDERS_KEEP_ROOT") == "1"


def bus_on_d0(root):
    """Bus 1 decodes UART at 9600 bit/s on D0 with the digital channels on (D0 among them), as
    an earlier session left them; CH2's square at 2 kHz, so that a reading of CH2 cannot pass
    for one of CH1."""
    write_cell_files(root, {"[0]bus_switch": "1", "[0]decode_type": "0", "[0]decode_uart_baudrate": "9600",
                            "[0]decode_uart_data_bit": "3", "[0]decode_src": "04" + "00" * 399})
    set_eeprom_cells(root, {"LA<0>_ACTIVE": b"\x01", "LA<0>_CH<0>_ACTIVE": b"\x01"})
    signal_model_board(root)


def signal_model_board(root):
    from osc_program import set_board_channels
    set_board_channels(root, {"CH2": {"type": "square", "frequency": 2000, "amplitude": 2.0, "offset": 0.0,
                                      "duty": 50}})


class Rig:
    """The running program and its two links. A reset or an autoset switches the digital
    channels off for good (no remote command switches them on): the next example then starts
    the program again in a fresh root, with the stored settings that have them on."""

    def __init__(self, log=None):
        self.proc, self.root, self.digital_on = None, None, False
        self.links = {1: Link(None, "", log), 2: Link(None, "2", log)}
        self.starts = 0

    def restart(self):
        self.close()
        self.root = tempfile.mkdtemp(prefix="osc-command-orders-")
        self.proc, inst = start_remote(SRC, BUILD, self.root, prepare=bus_on_d0, timeout_ms=30000)
        second = open_vxi11(60, 30000) if inst is not None else None
        if second is None:
            raise RuntimeError("the program started and answers on two VXI-11 links")
        self.links[1].inst, self.links[2].inst = inst, second
        self.digital_on = True
        self.starts += 1

    def close(self, keep_output=False):
        for link in self.links.values():
            if link.inst is not None:
                try:
                    link.inst.close()
                except Exception:  # noqa: BLE001  (a link the program dropped)
                    pass
                link.inst = None
        if self.proc is not None:
            if keep_output:
                print(read(os.path.join(self.root, "stdout.txt")).decode("latin-1")[-2000:])
            stop(self.proc)
            self.proc = None
        if self.root:
            if keep_output and KEEP_ROOT:
                print("the program's root is kept: %s" % self.root)
            else:
                shutil.rmtree(self.root, ignore_errors=True)
            self.root = None


def start_after_single(rig):
    """Why the start state does not hold after a single capture of an earlier example, or None.
    An example that ends after :KEY:SINGle leaves the single sweep; the next example's start
    must run the acquisition again (AUTO sweep), or its :RUN is one more single capture and
    every setting after it lands on a stopped record (the bus then lists the frames of an
    earlier record, or none)."""
    from osc_program import bus_rows, bus_text, wait_for
    one = rig.links[1].inst
    one.write(":KEY:SINGle")
    if not wait_for(lambda: one.query(":TRIGger:STATus?").strip() == "STOP", 30, 0.2):
        return "the single capture did not stop the acquisition"
    for line in START:
        one.write(line)
    one.query("*OPC?")
    sweep = one.query(":TRIGger:SWEep?").strip()
    if not sweep.upper().startswith("AUTO"):
        return "the sweep after the start state is %s" % sweep
    seen = {}

    def hello():
        seen["text"] = bus_text(bus_rows(one, 1))[-20:]
        return "Hello" in seen["text"]
    if not wait_for(hello, 60, 0.3):
        return "bus 1 after the start state: %r" % seen
    for _ in range(20):  # what the check queued is not the seeds'
        if one.query(":SYSTem:ERRor?").strip().startswith(("0", "+0")):
            break
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("src")
    parser.add_argument("build")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--examples", type=int, default=EXAMPLES)
    parser.add_argument("--steps", type=int, default=STEPS)
    parser.add_argument("--budget", type=float, default=0, help="wall-clock seconds: stop drawing new seeds after")
    parser.add_argument("--random", action="store_true")
    parser.add_argument("--seeds", default="", help="comma-separated seeds, run in this order")
    parser.add_argument("--no-shrink", action="store_true")
    parser.add_argument("--verbose", action="store_true", help="print every example's steps")
    parser.add_argument("--sweep", choices=("one", "every", "none"), default="one",
                        help="before the seeds, every drawn row of the registry set once (one kind each, turned by "
                             "the seed) or with every kind that applies to it")
    args = parser.parse_args()
    try:
        import numpy  # noqa: F401
        import hypothesis  # noqa: F401
    except ImportError as e:
        print("missing: %s" % e)
        return 77
    turn, missing = vxi11_turn(SRC)
    if missing:
        print(missing)
        return 77
    rig = Rig()
    failed = []
    started = time.monotonic()
    total = 0
    try:
        rig.restart()
        # The model's signals: the board file as the program's root has it.
        signals = signal_model.board_signals(rig.root)
        print("known faults gated: %s" % (", ".join(sorted(KNOWN_FAULTS)) or "none"), flush=True)
        registry = command_orders_registry.load(BUILD)
        sets, queries = registry.drawn_sets(), registry.drawn_queries()
        print("registry: %d rows; %d settable rows and %d queries drawn; %d kept by the model; %d need a fixture "
              "(%s); %d left out" % (len(registry.rows), len(sets), len(queries),
                                    sum(r.standing == "model" for r in registry.rows),
                                    sum(r.standing == "fixture" for r in registry.rows),
                                    ", ".join(sorted({r.why for r in registry.rows if r.standing == "fixture"})),
                                    sum(r.standing == "out" for r in registry.rows)), flush=True)
        why = start_after_single(rig)
        print("the start state after a single capture: %s" % (why or "held"), flush=True)
        if why:
            failed.append("start state")
        seeds = []
        given = [int(x) for x in args.seeds.split(",") if x.strip()]
        if args.sweep != "none":
            t0 = time.monotonic()
            turn_of = args.seed if args.seed is not None else given[0] if given else SEED
            found = sweep_registry(rig, registry, sets, turn_of, args.sweep == "every")
            print("the sweep of the registry's rows: %d failure(s) in %.0f s" % (len(found), time.monotonic() - t0),
                  flush=True)
            for line in found:
                print("FAIL sweep: %s" % line, flush=True)
            if found:
                failed.append("sweep")
        # After the sweep: the time base it changes leaves the next records of another rate on
        # their way, and the sweep's readings of the record's rate (the FFT's span) would move.
        why = zoom_after_timebase(rig, signals, START)
        print("the zoom window set with a new time base: %s" % (why or "held"), flush=True)
        if why:
            failed.append("zoom window")
        while True:
            if given:
                seed = given.pop(0)
            elif args.seeds:
                break
            elif args.seed is not None and not seeds:
                seed = args.seed
            elif args.random or seeds:
                seed = random.SystemRandom().randrange(1 << 30)
            else:
                seed = SEED
            seeds.append(seed)
            ok, steps = run_seed(rig, signals, seed, args)
            total += steps
            print("seed %d: %d steps, %s (%.0f s in all)" % (seed, steps, "held" if ok else "FAILED",
                                                             time.monotonic() - started), flush=True)
            if not ok:
                failed.append(seed)
            if given:
                continue
            if args.seeds or not args.budget or time.monotonic() - started > args.budget:
                break
        print("seeds run: %s; %d steps; %d starts of the program; %.0f s"
              % (", ".join(map(str, seeds)), total, rig.starts, time.monotonic() - started))
        print("answers judged: %s" % ", ".join("%s %d" % kv for kv in sorted(JUDGED.items())))
        print_reach(registry, sets, queries)
    finally:
        rig.close(keep_output=bool(failed))
        turn.close()
    print("%d failing seed(s)%s" % (len(failed), ": " + ", ".join(map(str, failed)) if failed else ""))
    return 1 if failed else 0


def sweep_registry(rig, registry, sets, turn, every_kind):
    """The rows of the registry set one after the other on the first link, from the start state:
    the failures."""
    from command_orders_machine import Failure
    from command_orders_rules import Rules, known_fault

    def fail(what):
        raise Failure(what)
    one = rig.links[1]
    from command_orders_machine import Log
    sweep_log = Log()
    for link in rig.links.values():
        link.log = sweep_log
    for line in START:
        one.send(line)
    one.ask("*OPC?")
    one.errors()
    rules = RULES[0] or Rules(registry, fail, lambda link: link.errors(),
                              lambda row, kind, line: known_fault(KNOWN_FAULTS, row, kind, line))
    RULES[0] = rules
    found = sweep(rules, one, sets, turn, every_kind)
    FAILED.clear()
    return found


def print_reach(registry, sets, queries):
    """Which drawn rows the run set (and how often each kind), which it never reached."""
    rules = RULES[0]
    if rules is None:
        return
    reached = rules.reached
    kinds = {}
    for got in reached.values():
        for k in got:
            kinds[k] = kinds.get(k, 0) + 1
    print("rows set: %d of %d drawn (kinds: %s); queries asked: %d of %d"
          % (len(reached), len(sets), ", ".join("%s %d" % kv for kv in sorted(kinds.items())),
             len(rules.asked), len(queries)))
    never = [r.pattern for r in sets if r.pattern not in reached]
    print("rows never set: %d%s" % (len(never), (": " + ", ".join(never[:40]) + (" ..." if len(never) > 40 else ""))
                                    if never else ""))
    if rules.asks_parameter:
        print("rows whose query asks a parameter (sets not judged): %s" % ", ".join(sorted(rules.asks_parameter)))


def run_seed(rig, signals, seed, args):
    """(held, steps run) of one seed's examples."""
    from hypothesis import HealthCheck, Phase, Verbosity, settings, seed as fixed_seed
    from hypothesis.stateful import run_state_machine_as_test
    machine, log = make_machine(rig, signals, args.steps, command_orders_registry.load(BUILD))
    FAILED.clear()
    phases = [Phase.generate] if args.no_shrink else [Phase.generate, Phase.shrink]
    config = settings(max_examples=args.examples, stateful_step_count=args.steps, deadline=None, database=None,
                      phases=phases, print_blob=False, suppress_health_check=list(HealthCheck),
                      verbosity=Verbosity.debug if args.verbose else Verbosity.normal)
    try:
        run_state_machine_as_test(fixed_seed(seed)(machine), settings=config)
        return True, log.steps
    except Exception as e:  # noqa: BLE001  (the machine's failure, reported with its sequence)
        print("FAIL %s: %s" % (type(e).__name__, e), flush=True)
        if not isinstance(e, AssertionError):
            import traceback
            traceback.print_exc()
        lines = log.last
        if not isinstance(e, AssertionError) and log.first is not None:
            # Hypothesis could not replay the failure (an answer that depends on timing): the
            # first failing example as it ran.
            print("FAIL first met as: %s" % log.first[0], flush=True)
            lines = log.first[1]
        print("the shrunk sequence, one SCPI line per command, from the start of an example:", flush=True)
        for line in lines:
            print("    " + line, flush=True)
        if rig.proc is None or rig.proc.poll() is not None:
            rig.digital_on = False  # the program is gone: the next seed starts it again
        return False, log.steps


if __name__ == "__main__":
    sys.exit(main())
