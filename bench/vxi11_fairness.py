#!/usr/bin/python3
"""How the real program shares its VXI-11 server between clients, on the simulated board:
- queries a second of one client alone, and while other clients fill their receive windows
  with replies they never read and reconnect to do it again;
- TCP create_links refused (error 9) while a UDP client makes a link every 0.5 s and never
  destroys one;
- the longest wait of one client's *IDN? while another client's long message runs
  (":RUN;" fifty thousand times), and that message's run time;
- the waits of one client's *IDN? while other clients' autosets run (":AUTO" AUTOS times in
  one message, from AUTO_CLIENTS clients at once; 1 and 1 unless set), and their run times;
- a setup block sent in its command's own message (pyvisa's write_binary_values): the error
  queue and the next query's answer afterwards;
- *IDN? queries a second of several pyvisa-py clients at once (each in a process of its own,
  the same each in a session of its own, then as threads of one process) against one client
  alone: the total as a multiple of the one
  client's rate, and the spread between the busiest and the quietest client;
- sixteen such clients, each a process in a session of its own, all on one core of their own
  with the program's threads kept off it (pinned): the spread between the busiest and the
  quietest then comes from the server alone;
- settings that wait for the main lock while the acquisition runs with CH1 and CH2 on: CLIENTS
  clients at once, each in a process of its own, send ":CHANnel1:OFFSet 0;*OPC?" for
  CLIENT_SECONDS; each round trip (min/median/90th/max over all clients and rounds), the
  settings a second, and the spread between the busiest and the quietest client.

Run it in a network of its own (the program registers with the portmapper there):
  python3 tests/support/private_net.py /usr/bin/python3 bench/vxi11_fairness.py <src> <build> [parts]
where parts is a comma-separated choice of alone, fill, udp, long, auto, setup, clients, pinned,
main (default: all).
CLIENTS (4) and CLIENT_SECONDS (5) set the size of the clients part; it runs ROUNDS (3) times
and reports min/median/max. PIN_CLIENTS (a comma-separated list of cores) keeps each client on one
of them: clients that share one core get its time in equal shares, so a spread left between them
is the server's.

The program runs with its link report (OSC_VXI11_LINK_REPORT): for each round of the clients
part the server's own counts of the links are reported beside the clients' rates: the spread of
the calls it answered between the busiest and the quietest link, the most calls it read from one
link in one round of its loop (1: no link is served more than once a round), and the mean
place in a round of the busiest and of the quietest link (0 = served first). A spread in calls
while every link is served at most once a round and the places do not follow the calls comes
from the clients: a link got fewer calls because its client had a call ready in fewer rounds."""
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

SRC, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
PARTS = sys.argv[3].split(",") if len(sys.argv) > 3 else ["alone", "fill", "udp", "long", "auto", "setup", "clients",
                                                          "pinned", "main"]
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from osc_program import open_vxi11, start_instrument, stop  # noqa: E402

DEVICE_CORE = 395183
CREATE_LINK, DEVICE_WRITE, DEVICE_READ, DESTROY_LINK = 10, 11, 12, 23


def opaque(b):
    return struct.pack(">I", len(b)) + b + b"\0" * (-len(b) % 4)


def call(xid, proc, args):
    return struct.pack(">IIIIII", xid, 0, 2, DEVICE_CORE, 1, proc) + b"\0" * 16 + args


def record(body):
    return struct.pack(">I", 0x80000000 | len(body)) + body


def create_link_args():
    return struct.pack(">iii", 1, 0, 0) + opaque(b"inst0")


def core_port(proto):
    out = subprocess.run(["rpcinfo", "-p", "127.0.0.1"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        f = line.split()
        if len(f) >= 4 and f[0] == str(DEVICE_CORE) and f[2] == proto:
            return int(f[3])
    return None


def tcp_link(port):
    """A raw connection with one link: (socket, lid)."""
    s = socket.create_connection(("127.0.0.1", port), 10)
    s.sendall(record(call(1, CREATE_LINK, create_link_args())))
    data = b""
    while len(data) < 4 + 24 + 8:
        data += s.recv(4096)
    return s, struct.unpack(">i", data[4 + 24 + 4:4 + 24 + 8])[0]


def queries_per_second(inst, seconds):
    n, end = 0, time.monotonic() + seconds
    while time.monotonic() < end:
        inst.query("*IDN?")
        n += 1
    return n / seconds


def window_fillers(port, stop_event):
    """Connections that ask for long replies, never read them, and reconnect."""
    owner, lid = tcp_link(port)
    owner.sendall(record(call(2, DEVICE_WRITE, struct.pack(">iIII", lid, 1000, 1000, 8) +
                              opaque(b"*IDN?;" * 40000 + b"\n"))))
    time.sleep(1)
    held = []
    while not stop_event.is_set():
        try:
            s = socket.create_connection(("127.0.0.1", port), 10)
            s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            reads = b"".join(record(call(10 + i, DEVICE_READ, struct.pack(">iIIIii", lid, 1 << 21, 1000, 1000, 0, 0)))
                             for i in range(4))
            s.sendall(reads)
            held.append(s)
        except OSError:
            pass
        if len(held) > 6:
            held.pop(0).close()
        time.sleep(0.05)
    for s in held:
        s.close()
    owner.close()


def udp_flooder(port, stop_event, made):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.settimeout(2)
    xid = 1000
    while not stop_event.is_set():
        xid += 1
        s.sendto(call(xid, CREATE_LINK, create_link_args()), ("127.0.0.1", port))
        try:
            s.recvfrom(4096)
            made[0] += 1
        except OSError:
            pass
        stop_event.wait(0.5)
    s.close()


LINK_REPORT = None


def main():
    global LINK_REPORT
    root = tempfile.mkdtemp(prefix="osc-vxi11-fairness-")
    LINK_REPORT = os.path.join(root, "vxi11-links.txt")
    proc = None
    try:
        proc = start_instrument(SRC, BUILD, root, env={"OSC_VXI11_LINK_REPORT": LINK_REPORT})
        # Started without "uart" the program logs nothing: its first answer tells it is up.
        inst = open_vxi11(180, 60000)
        tcp, udp = core_port("tcp"), core_port("udp")
        if "alone" in PARTS:
            print("alone: %.0f queries/s" % queries_per_second(inst, 3), flush=True)
        if "fill" in PARTS:
            fill(inst, tcp)
        if "udp" in PARTS:
            udp_flood(tcp, udp)
        if "long" in PARTS:
            long_message(inst)
        if "auto" in PARTS:
            autoset_messages()
        if "setup" in PARTS:
            setup_in_one_message(inst)
        if "clients" in PARTS:
            # The clients may take every link the server has: this one is given back meanwhile.
            inst.close()
            many_clients()
            inst = open_vxi11(60, 60000)
        if "pinned" in PARTS:
            inst.close()
            pinned_clients(proc.pid)
            inst = open_vxi11(60, 60000)
        if "main" in PARTS:
            main_lock_clients(inst)
        inst.close()
    finally:
        if proc:
            stop(proc)
        shutil.rmtree(root, ignore_errors=True)
    return 0


def fill(inst, tcp):
    halt = threading.Event()
    t = threading.Thread(target=window_fillers, args=(tcp, halt))
    t.start()
    time.sleep(2)
    print("beside window-filling clients: %.1f queries/s" % queries_per_second(inst, 10), flush=True)
    halt.set()
    t.join()


def udp_flood(tcp, udp):
    halt = threading.Event()
    made = [0]
    t = threading.Thread(target=udp_flooder, args=(udp, halt, made))
    t.start()
    time.sleep(10)
    refused = 0
    for _ in range(75):
        s, _lid = None, None
        try:
            s = socket.create_connection(("127.0.0.1", tcp), 10)
            s.sendall(record(call(1, CREATE_LINK, create_link_args())))
            data = b""
            while len(data) < 4 + 28:
                data += s.recv(4096)
            if struct.unpack(">i", data[28:32])[0] == 9:
                refused += 1
        finally:
            if s:
                s.close()
        time.sleep(0.1)
    halt.set()
    t.join()
    print("TCP create_links refused beside a UDP create_link every 0.5 s: %d of 75 (%d UDP links made)"
          % (refused, made[0]), flush=True)


def long_message(inst):
    other = open_vxi11(60, 60000)
    waits = []
    done = threading.Event()

    def run_long():
        start = time.monotonic()
        inst.write(":RUN;" * 50000)
        inst.query("*OPC?")
        waits.append(("run", time.monotonic() - start))
        done.set()
    t = threading.Thread(target=run_long)
    t.start()
    time.sleep(0.5)
    worst = 0.0
    while not done.is_set():
        start = time.monotonic()
        other.query("*IDN?")
        worst = max(worst, time.monotonic() - start)
    t.join()
    print("long message ran %.1f s; the other client's longest *IDN? wait %.3f s" % (waits[0][1], worst),
          flush=True)
    other.close()


def autoset_messages():
    autos = int(os.environ.get("AUTOS", "1"))
    senders = [open_vxi11(60, 600000) for _ in range(int(os.environ.get("AUTO_CLIENTS", "1")))]
    other = open_vxi11(60, 600000)
    runs, waits = [], []
    left = [len(senders)]
    lock = threading.Lock()

    def run(inst):
        start = time.monotonic()
        inst.write(";".join([":AUTO"] * autos))
        inst.query("*OPC?")
        with lock:
            runs.append(time.monotonic() - start)
            left[0] -= 1
    threads = [threading.Thread(target=run, args=(inst,)) for inst in senders]
    for t in threads:
        t.start()
    time.sleep(0.2)
    while True:
        with lock:
            if left[0] == 0:
                break
        start = time.monotonic()
        other.query("*IDN?")
        waits.append(time.monotonic() - start)
    for t in threads:
        t.join()
    waits.sort()
    print("%d client(s) sending %d :AUTO in one message (load %.1f): ran %s s; the other client's *IDN? "
          "waits min/median/max %.4f/%.4f/%.4f s over %d queries" %
          (len(senders), autos, os.getloadavg()[0], ", ".join("%.2f" % r for r in runs), waits[0],
           waits[len(waits) // 2], waits[-1], len(waits)), flush=True)
    for inst in senders + [other]:
        inst.close()


def setup_in_one_message(inst):
    payload = bytes(inst.query_binary_values(":SYSTem:SETup?", datatype="B", container=bytes))
    inst.write(":CHANnel2:DISPlay OFF")
    start = time.monotonic()
    inst.write_binary_values(":SYSTem:SETup ", payload, datatype="B")
    took = time.monotonic() - start
    idn = inst.query("*IDN?").strip()
    print("setup of %d bytes in one message: %.2f s; next *IDN? %r; channel 2 %s; error queue %r" %
          (len(payload), took, idn[:30], inst.query(":CHANnel2:DISPlay?").strip(),
           inst.query(":SYST:ERR?").strip()), flush=True)


def counting_client(seconds, ready, out, own_session=False, pin=None):
    """Opens its own link, waits until every client has one (a client that is still starting
    on a loaded machine would otherwise count nothing), then counts *IDN? answers for the given
    seconds. A client process of its own session is scheduled as a separate user's program
    would be (with automatic scheduler groups, the processes of one session share one share of
    the machine, however many they are)."""
    if own_session:
        os.setsid()
    if pin is None:
        pin = [int(c) for c in os.environ.get("PIN_CLIENTS", "").split(",") if c.strip()]
    if pin:
        # Clients that share the cores named are scheduled by one core's fair share alone.
        os.sched_setaffinity(0, {pin[threading.get_native_id() % len(pin)]})
    inst = open_vxi11(60, 60000)
    if inst is None:
        ready.abort()  # the others stop waiting: the round gives no figure
        out.put(None)
        return
    try:
        ready.wait(180)
    except threading.BrokenBarrierError:
        out.put(None)
        inst.close()
        return
    n, end = 0, time.monotonic() + seconds
    while time.monotonic() < end:
        inst.query("*IDN?")
        n += 1
    out.put(n / seconds)
    inst.close()


def rates_of(count, seconds, threads, own_session=False, pin=None):
    import multiprocessing
    import queue
    context = multiprocessing.get_context("fork")
    out = queue.Queue() if threads else context.Queue()
    ready = threading.Barrier(count) if threads else context.Barrier(count)
    make = threading.Thread if threads else context.Process
    workers = [make(target=counting_client, args=(seconds, ready, out, own_session and not threads, pin))
               for _ in range(count)]
    for w in workers:
        w.start()
    rates = [out.get(timeout=seconds + 240) for _ in workers]
    for w in workers:
        w.join()
    return rates


def report_lines():
    try:
        with open(LINK_REPORT) as f:
            return f.read().splitlines()
    except OSError:
        return []


def server_counts(before, count):
    """The server's lines of the count links of a round of clients, which ended after the report
    had before lines: [{calls, ready, rounds, most, place}], or None when they did not all come.
    Connections that held no link (a client's second connection, for its abort channel) are
    left out, and of the rest the count links made last are the round's. The links of the
    rounds before have ended long since: a report still empty is a program that keeps none."""
    if before == 0:
        return None

    def linked():
        out = []
        for line in report_lines()[before:]:
            f = line.split()
            if len(f) > 1 and f[1] != "-":
                out.append((max(int(lid) for lid in f[1].split(",")), f))
        return out
    end = time.monotonic() + 60
    while len(linked()) < count and time.monotonic() < end:
        time.sleep(0.05)
    lines = sorted(linked())[-count:]
    if len(lines) < count:
        return None
    return [{k: float(f[f.index(k) + 1]) for k in ("calls", "ready", "rounds", "most", "place")} for _, f in lines]


def many_clients(count=None, pin=None, kinds=((False, False), (False, True), (True, False)), where=""):
    """The clients part: count clients (CLIENTS, 4 unless given), of each kind (processes,
    processes each in a session of its own, threads), on the cores pin names (PIN_CLIENTS unless
    given); where is said in the rows."""
    count = count or int(os.environ.get("CLIENTS", "4"))
    seconds = float(os.environ.get("CLIENT_SECONDS", "5"))
    rounds = int(os.environ.get("ROUNDS", "3"))

    def spread(values):
        if not values:
            return "-"
        values = sorted(values)
        return "%.2f/%.2f/%.2f" % (values[0], values[len(values) // 2], values[-1])
    for threads, own_session in kinds:
        ratios, unfair, totals, ones = [], [], [], []
        server_unfair, most, places = [], [], []
        for _ in range(rounds):
            one = rates_of(1, seconds, threads, own_session, pin)[0]
            before = len(report_lines())
            rates = rates_of(count, seconds, threads, own_session, pin)
            if one is None or None in rates:
                print("a client got no link: the round gives no figure", flush=True)
                continue
            links = server_counts(before, count)
            if links:
                by_calls = sorted(links, key=lambda l: l["calls"])
                server_unfair.append(by_calls[-1]["calls"] / max(by_calls[0]["calls"], 1))
                most.append(max(l["most"] for l in links))
                places.append("%.1f/%.1f" % (by_calls[-1]["place"], by_calls[0]["place"]))
            ones.append(one)
            totals.append(sum(rates))
            ratios.append(sum(rates) / one)
            unfair.append(max(rates) / max(min(rates), 1e-9))
        print("%d clients as %s%s (min/median/max of %d rounds, load %.1f): one alone %s q/s, together %s q/s, "
              "total/one %s, busiest/quietest %s" %
              (count, "threads" if threads else "processes, each its own session" if own_session else "processes",
               where, rounds, os.getloadavg()[0], spread(ones),
               spread(totals), spread(ratios), spread(unfair)), flush=True)
        if server_unfair:
            print("  the server's counts: busiest/quietest link by calls answered %s, most calls of one link in "
                  "one round %d, mean place in a round of the busiest/quietest link %s" %
                  (spread(server_unfair), max(most), ", ".join(places)), flush=True)
        else:
            print("  the server's counts: no link report (a program without it)", flush=True)


def pinned_clients(pid):
    """Sixteen clients, each a process in a session of its own, all on one core of their own (the
    last this script may use), the program's threads kept off it: the clients share that core's
    time alike, so a spread left between them is the server's."""
    cores = sorted(os.sched_getaffinity(0))
    if len(cores) < 2:
        print("16 clients on a core of their own: one core only, no figure", flush=True)
        return
    core = cores[-1]
    rest = set(cores[:-1])
    # The threads a running thread starts take its cores: the server's link workers too.
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            os.sched_setaffinity(int(task), rest)
        except OSError:
            pass
    try:
        many_clients(16, [core], ((False, True),), " on core %d of their own (the program off it)" % core)
    finally:
        for task in os.listdir("/proc/%d/task" % pid):
            try:
                os.sched_setaffinity(int(task), set(cores))
            except OSError:
                pass


MAIN_LOCK_SETTING = ":CHANnel1:OFFSet 0;*OPC?"


def setting_client(seconds, start_at, out):
    """Opens its own link, then sends a setting under the main lock (with *OPC? for its end)
    from start_at for the given seconds; puts the round trips."""
    inst = open_vxi11(60, 60000)
    while time.monotonic() < start_at:
        time.sleep(0.001)
    trips, end = [], start_at + seconds
    while time.monotonic() < end:
        t0 = time.monotonic()
        inst.query(MAIN_LOCK_SETTING)
        trips.append(time.monotonic() - t0)
    out.put(trips)
    inst.close()


def main_lock_clients(inst):
    import multiprocessing
    count = int(os.environ.get("CLIENTS", "4"))
    seconds = float(os.environ.get("CLIENT_SECONDS", "5"))
    rounds = int(os.environ.get("ROUNDS", "3"))
    inst.write(":CHANnel1:DISPlay ON;:CHANnel2:DISPlay ON;:RUN")
    inst.query("*OPC?")
    ctx = multiprocessing.get_context("fork")
    trips, rates, unfair, loads = [], [], [], []
    for _ in range(rounds):
        out = ctx.Queue()
        start_at = time.monotonic() + 3
        workers = [ctx.Process(target=setting_client, args=(seconds, start_at, out)) for _ in range(count)]
        for w in workers:
            w.start()
        per_client = [out.get(timeout=seconds + 120) for _ in workers]
        for w in workers:
            w.join()
        loads.append(os.getloadavg()[0])
        counts = [len(t) for t in per_client]
        trips.extend(t for c in per_client for t in c)
        rates.append(sum(counts) / seconds)
        unfair.append(max(counts) / max(min(counts), 1))
    trips.sort()
    rates.sort()
    unfair.sort()

    def at(values, q):
        return values[min(len(values) - 1, int(q * len(values)))]
    print("main lock: %d clients x %s (CH1+CH2 on, running; %d rounds of %.0f s, load %.1f-%.1f): round trip "
          "min/median/90th/max %.3f/%.3f/%.3f/%.3f s over %d; settings/s min/median/max %.1f/%.1f/%.1f; "
          "busiest/quietest min/median/max %.2f/%.2f/%.2f" %
          (count, MAIN_LOCK_SETTING, rounds, seconds, min(loads), max(loads), trips[0], at(trips, 0.5),
           at(trips, 0.9), trips[-1], len(trips), rates[0], rates[len(rates) // 2], rates[-1], unfair[0],
           unfair[len(unfair) // 2], unfair[-1]), flush=True)


if __name__ == "__main__":
    sys.exit(main())
