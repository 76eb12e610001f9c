#!/usr/bin/python3
"""The timing-analysis commands against the running instrument over VXI-11 (pyvisa-py and
lxi-tools): the I2C result table read as a definite-length block that python's csv splits,
the pass/fail summary, the bit-string replies, an SPI analysis on the simulated SPI bus whose
counters grow and whose block carries a verdict, and lxi reading :TAN:TYPe?.

usage: tanalysis_scpi_e2e.py <source dir> <build dir>
Exit 0 when every check held, 77 when a tool it needs is missing, 1 otherwise."""
import csv
import io
import os
import shutil
import sys
import tempfile

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import lxi, open_vxi11, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402
from e2e_checks import check, failures  # noqa: E402
from spi_bus_root import lay_out_spi_bus  # noqa: E402



def block(inst, command):
    return bytes(inst.query_binary_values(command, datatype="B", container=bytes))


def main():
    if shutil.which("rpcinfo") is None or shutil.which("lxi") is None:
        print("lxi-tools or rpcbind missing")
        return 77
    try:
        import pyvisa
    except ImportError:
        print("pyvisa-py missing")
        return 77
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 77

    root = tempfile.mkdtemp(prefix="osc-tanalysis-scpi-")
    proc = None
    try:
        def prepare(laid_out):
            # The bus and its three channels stored on in the laid-out settings.
            check(lay_out_spi_bus(BUILD, laid_out), "the first start laid out the settings")
        # Started without "uart" its output stays quiet: the link answering tells it is up.
        proc = start_instrument(SRC, BUILD, root, args=(), prepare=prepare)
        inst = open_vxi11(240, timeout_ms=20000)
        check(inst is not None, "the program answers over VXI-11")
        if inst is None:
            return 1

        inst.write(":TAN:TYP I2C;:TAN:I2C:SPE STAN")
        table = block(inst, ":TAN:RES?")
        check(len(table) == 777, "the I2C table before any analysis has 777 bytes: %d" % len(table))
        rows = list(csv.reader(io.StringIO(table.decode())))
        check(rows[0][:3] == ["I2C", "STANdard", "---"], "header line: %r" % rows[:1])
        check(rows[1][:8] == ["Index", "Name", "Param.Max", "Param.Min", "Value.Max", "Value.Min", "Value",
                              "Status"], "column line: %r" % rows[1:2])
        check(len(rows) == 20 and rows[2][:2] == ["1", "VIH.SDA"] and rows[19][:2] == ["18", "tBUF(min)"],
              "18 rows follow: %d lines" % len(rows))
        check(inst.query(":TAN:PF:RES?") == "0,0,0,\r\n" or inst.query(":TAN:PF:RES?").strip() == "0,0,0,",
              "the summary before any run")
        inst.write(":TAN:I2C:AWID 7")
        inst.write(':TAN:I2C:ADDR "1010000"')
        inst.write(":TAN:I2C:ADDR?")
        raw = inst.read_raw()
        check(raw == b"1010000", "the address reads back with no line end: %r" % raw)
        inst.write(':TAN:CAN:SCR STAN;:TAN:CAN:FRAM:ID "101"')
        inst.write(":TAN:CAN:FRAM:ID?")
        raw = inst.read_raw()
        check(raw == b"00000000101\r\n", "the CAN identifier: %r" % raw)
        inst.write(":TAN:I2C:ADDR 1010000")
        check(inst.query(":SYST:ERR?").startswith("-222"), "an unquoted bit string is refused with -222")
        check(inst.query(":SYST:ERR?").strip().startswith("0,"), "nothing else queued")

        # The SPI analysis on the simulated bus: passes are counted and judged.
        inst.write(":TAN:TYP SPI;:TAN:SPI:SCK CHAN1;:TAN:SPI:CS CHAN2;:TAN:SPI:SDI CHAN3;:TAN:SPI:SDO NONE")
        inst.write(":RUN")
        inst.write(":TAN:PF:RES;:TAN:ENAB 1")
        check(inst.query(":TAN:ENAB?").strip() == "1", "the analysis is on")

        def counted():
            try:
                return int(inst.query(":TAN:PF:RES?").split(",")[2]) > 0
            except (ValueError, IndexError, pyvisa.errors.VisaIOError):
                return False
        check(wait_for(counted, int(os.environ.get("OSC_WAIT", "150")), step=2), "SPI passes are counted")
        summary = inst.query(":TAN:PF:RES?").strip().split(",")
        spi = list(csv.reader(io.StringIO(block(inst, ":TAN:RES?").decode())))
        check(spi and spi[0][0] == "SPI" and spi[0][2] in ("Pass", "Fail"),
              "the SPI block carries a verdict: %r (summary %r)" % (spi[:1], summary))
        names = [r[1] for r in spi[2:] if len(r) > 1]
        check("VIH.CS" in names and "VIH.SDO" not in names, "the rows follow the lines in use: %r" % names)
        inst.write(":TAN:ENAB 0")
        inst.close()

        rc, answer = lxi(":TAN:TYPe?")
        check(rc == 0 and answer == "SPI", "lxi reads :TAN:TYPe?: %r" % answer)
    finally:
        if proc:
            stop(proc)
        shutil.rmtree(root, ignore_errors=True)
        turn.close()
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
