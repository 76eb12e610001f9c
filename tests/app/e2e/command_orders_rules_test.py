#!/usr/bin/python3
"""The judgement of the rules every command keeps (command_orders_rules.py), on an instrument of
three rows that answers as told (no program): a sound row passes every kind of set; each fault
the rules are there for is caught on a row that has it:
- a unit after a blank cut off: -103 queued, yet the number set alone;
- a unit of another quantity taken with no error;
- the answer sent back setting another value (an answer in another scale than the set's);
- a set taken that leaves the row answering the no-value mark;
- a refused set that moves a neighbour of its node.
An offset placed by screen points that reads back on the point nearest the answer sent back is
the answer kept; one a point or more away is not.

usage: command_orders_rules_test.py
Exit 0 when every case held, 1 otherwise."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from command_orders_registry import Registry  # noqa: E402
from command_orders_rules import Rules, sweep, within_a_point  # noqa: E402

UNITS = '{"units":[["MV",1,0.001],["V",1,1],["MS",6,0.001],["S",6,1],["KHZ",4,1000],["HZ",4,1]]}'
ROWS = ['{"pattern":":TEST:LEVel[?]","typed":true,"choice":false,"value":true,"quantities":[1,1,1,1],"choices":[]}',
        '{"pattern":":TEST:SCALe[?]","typed":true,"choice":true,"value":true,"quantities":[1,1,1,1],'
        '"choices":[["UP",0],["DOWN",1],["2",2],["500",3]]}',
        '{"pattern":":TEST:MODe[?]","typed":true,"choice":true,"value":false,"quantities":[0,0,0,0],'
        '"choices":[["NORMal",0],["FAST",1],["NORM",0]]}']


class Instrument:
    """The three rows over one link. A sound level clamps to -5..5 V and refuses units of other
    quantities with -131; `fault` names the one way this instrument goes wrong."""

    def __init__(self, fault=None):
        self.fault = fault
        self.level, self.scale, self.mode = 0.5, 0.5, "NORMal"
        self.queue = []

    @staticmethod
    def volts(text):
        """(volts, error) of a parameter: a number with an optional volt unit."""
        for unit, mult in (("MV", 1e-3), ("V", 1.0)):
            if text.upper().endswith(unit):
                try:
                    return float(text[:-len(unit)].strip()) * mult, None
                except ValueError:
                    return None, '-131,"Invalid suffix"'
        try:
            return float(text), None
        except ValueError:
            return None, '-131,"Invalid suffix"' if text[:1].isdigit() else '-224,"Illegal parameter value"'

    def send(self, line):
        header, _, text = line.partition(" ")
        if header == ":TEST:MODe":
            name = {"NORMAL": "NORMal", "NORM": "NORMal", "FAST": "FAST"}.get(text.upper())
            if name is None:
                self.queue.append('-101,"Invalid character"')
            else:
                self.mode = name
            return
        if self.fault == "foreign unit taken" and text.upper().endswith("KHZ"):
            self.level = float(text.split()[0])
            return
        if self.fault == "blank cuts the unit" and header == ":TEST:SCALe" and " " in text.strip():
            self.scale = float(text.split()[0])
            self.queue.append('-103,"Invalid separator"')
            return
        v, err = self.volts(text)
        if err:
            self.queue.append(err)
            if self.fault == "refusal moves a neighbour":
                self.mode = "FAST"
            return
        if header == ":TEST:LEVel":
            self.level = max(-5.0, min(5.0, v))
            if self.fault == "no value after a set" and v == 0:
                self.level = 3.4e38
        else:
            self.scale = max(1e-3, min(10.0, v))

    def ask(self, query, limit=None):
        if query == ":SYSTem:ERRor?":
            return self.queue.pop(0) if self.queue else '0,"No error"'
        level = self.level * 2 if self.fault == "answer in another scale" and self.level < 1e38 else self.level
        return {":TEST:LEVel?": "%e" % level, ":TEST:SCALe?": "%e" % self.scale,
                ":TEST:MODe?": self.mode}.get(query, "")

    def errors(self):
        out = []
        while self.queue:
            out.append(self.queue.pop(0))
        return out


def failures(fault):
    """What a sweep of every row with every kind finds on an instrument with that fault."""
    registry = Registry([UNITS] + ROWS)
    link = Instrument(fault)

    def fail(what):
        raise AssertionError(what)
    rules = Rules(registry, fail, lambda ln: ln.errors())
    return sweep(rules, link, registry.drawn_sets(), 0, every_kind=True)


# (the fault, a text the failure it gives must hold)
CASES = ((None, None),
         ("blank cuts the unit", "500 MV refused with ['-103"),
         ("foreign unit taken", "(foreign unit) taken with no error"),
         ("answer in another scale", "(what it read, same) taken, yet it then reads"),
         ("no value after a set", "then answers '3.400000e+38'"),
         ("refusal moves a neighbour", ":TEST:MODe? reads 'FAST'"))


class ScaleLink:
    """A link whose time bases read 20 us/div (a screen point of 160 ns)."""

    def ask(self, query):
        return "2.000000e-05"


class Row:
    def __init__(self, pattern):
        self.pattern = pattern


# (row, answer sent back, what it then read, taken)
POINT_CASES = ((":TIMebase:WINDow:OFFSet[?]", "-7.649000e-05", "-7.648000e-05", True),
               (":TIMebase:OFFSet[?]", "-7.649000e-05", "-7.648000e-05", True),
               (":TIMebase:WINDow:OFFSet[?]", "-7.649000e-05", "-7.632000e-05", False),
               (":TEST:LEVel[?]", "-7.649000e-05", "-7.648000e-05", False))


def main():
    bad = ["%s %s read %s: %s" % (row, sent, after, "refused" if taken else "taken")
           for row, sent, after, taken in POINT_CASES
           if within_a_point(ScaleLink(), Row(row), sent, after) != taken]
    for fault, want in CASES:
        found = failures(fault)
        if want is None:
            if found:
                bad.append("a sound instrument failed: %r" % found)
        elif not any(want in f for f in found):
            bad.append("%s: no failure says %r (%r)" % (fault, want, found))
    for line in bad:
        print("FAIL " + line)
    print("%d case(s), %d failed" % (len(CASES) + len(POINT_CASES), len(bad)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
