#!/usr/bin/python3
"""Soak of the remote control: the real program on the simulated board (best a build with the
sanitizers, -DOSC_SANITIZE=address), started through tests/support and driven for a number of
minutes by remote clients at once:
- VXI-11 clients that send random SCPI (also refused and random bytes) and keep making and
  dropping links and connections;
- a VXI-11 file client that reads waveforms and screen pictures, saves and loads setups, and
  loads damaged setup files (each must fail, never answer "No error");
- a web client logged in over the command port that sends SCPI and reads pictures (its picture
  connection asks as the page does: at once, and never silent for long), beside connections
  that try requests without the login (ambiguous member names, broken JSON);
- a long-message client that sends ":AUTO" and messages of several long commands, while a
  probe client asks "*IDN?" every 50 ms and the others' waits for a short query are measured;
- a half-open flood: two loopback addresses keep hundreds of raw TCP connections open to the
  web ports without ever sending a byte, and a many-address one: 500 more addresses keep one
  each to each port, every one renewed as soon as the program closes it;
- a slot crowd: 64 WebSocket clients, one per loopback address, that connect and ping every
  10 s without ever logging in, and come back when they are closed;
- leaving clients: every LEAVE_EVERY seconds LEAVING clients each make a link, send one long
  message (":RUN;" 50,000 times, 250 KB) and leave without its answer; a newcomer must then get
  a link within LEAVE_GOAL (the messages of clients that left end, and their links with them).
The web client logs in again every PAGE_LIFE seconds, as a page that is reloaded does: each login
is timed from its first try, under the floods and the crowd.

The clients whose short queries are timed (the VXI-11 clients and the probe) and the web
client run in processes of their own: in the one process that drives the others (the file and
long-message clients, the crowd, the flood) a client's timer also counts the turns it waits for
the interpreter, and a picture connection's asks could fall behind the program's silence limit. A capture of the
loopback's packets to and from the VXI-11 port (in a process of its own, where the soak has
its own network) times each short query again as the program saw it: from a call's first
packet in to its reply's last packet out, summed over the query's write and read.
OSC_SOAK_ONE_PROCESS=1 runs every client in this process, as the soak did before.

Each client checks what it can: a message of k "*IDN?" units must be answered with exactly k
identifications, a query followed by "*IDN?" by a reply ending in the identification (else the
reply counts as crossed), a block reply must hold the length its header gives, a save or load
of a good setup must leave the error queue empty and a load of a damaged one must not, and a
request without the login must get no answer. At the end the script reports the work done, the
wrong answers, failed calls by kind (a flood or crowd connection the program sheds is counted
as such, not as a failed call), the other clients' waits for a short query while long messages
ran (at the client and at the program), the owner's login times under the crowd and the floods, a newcomer's wait
for a link after each burst of leaving clients, the program's CPU time, resident memory and
descriptors before the clients, after warm-up and at the end, and the sanitizer reports the
program wrote (into its runtime root). Only loopback addresses (127.0.0.0/8) are used.

The soak runs in a network of its own when the machine allows it (tests/support/private_net.py:
its own loopback and portmapper); elsewhere it takes the portmapper turn.

usage: vxi11_soak.py [build dir, default build-address] [minutes, default 10] [VXI-11 clients, default 3]
Exit 0 when the program lived, answered right, failed no call, kept the short queries' worst wait
within SHORT_WAIT_GOAL, gave every newcomer a link within LEAVE_GOAL and the owner every login
within OWNER_LOGIN_GOAL, and the sanitizers reported nothing."""
import bisect
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

SRC = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(SRC, "build-address"))
MINUTES = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
CLIENTS = int(sys.argv[3]) if len(sys.argv) > 3 else 3
PROGRAM = os.path.join(BUILD, "bin", "oscillograph")
SUPPORT = os.path.join(SRC, "tests", "support")
sys.path.insert(0, SUPPORT)
from osc_program import READY, read, set_board_channels, start_instrument, stop, take_portmapper_turn, wait_for  # noqa: E402,E501
import web_control_rig as rig  # noqa: E402
from vxi11_soak_scenarios import (  # noqa: E402
    DOOR_WAITS, FLOOD_ADDRESSES, LEAVE_GOAL, LINKS_AFTER_LEAVING, LONG_RUNS, MANY_FLOOD_ADDRESSES, OWNER_LOGINS,
    OWNER_LOGIN_GOAL, PASSWORD, SHORT_QUERIES, SHORT_WAITS, SHORT_WAIT_GOAL, STORAGE, Totals, Vxi11, Waits,
    churn_client, core_port, file_client, gather, half_open_flood, leaving_clients, long_client, own_process,
    probe_client, slot_crowd, web_client)


def loopback_capture(port, deadline, totals):
    """The packets to and from the VXI-11 port as the kernel timed them (sent time, once each),
    those that carry data: (time, client port, True when the program sent it), and the number
    the kernel dropped. Needs a raw socket (the soak's own network, as root); None without."""
    import ctypes
    try:
        s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(0x0003))
        s.bind(("lo", 0))
    except OSError:
        return None
    # The loopback's frames: a 14-byte link header, then IPv4. Keep TCP to or from the port,
    # its first 160 bytes (the headers).
    code = [(0x28, 0, 0, 12), (0x15, 0, 8, 0x0800), (0x30, 0, 0, 23), (0x15, 0, 6, 6), (0xb1, 0, 0, 14),
            (0x48, 0, 0, 14), (0x15, 2, 0, port), (0x48, 0, 0, 16), (0x15, 0, 1, port), (0x06, 0, 0, 160),
            (0x06, 0, 0, 0)]
    prog = ctypes.create_string_buffer(b"".join(struct.pack("HBBI", *c) for c in code))
    s.setsockopt(socket.SOL_SOCKET, 26, struct.pack("HL", len(code), ctypes.addressof(prog)))  # SO_ATTACH_FILTER
    s.setsockopt(socket.SOL_SOCKET, 33, 64 << 20)  # SO_RCVBUFFORCE
    s.setsockopt(socket.SOL_SOCKET, 35, 1)  # SO_TIMESTAMPNS
    s.settimeout(0.5)
    packets = []
    while time.monotonic() < deadline + 5:
        try:
            data, anc, _flags, addr = s.recvmsg(256, 64)
        except socket.timeout:
            continue
        if addr[2] != 4:  # only as sent (PACKET_OUTGOING): the loopback shows each one twice
            continue
        ts = None
        for level, kind, value in anc:
            if level == socket.SOL_SOCKET and kind == 35:
                sec, nsec = struct.unpack("qq", value[:16])
                ts = sec + nsec / 1e9
        ip = data[14:]
        ihl = (ip[0] & 15) * 4
        (total,) = struct.unpack(">H", ip[2:4])
        sport, dport = struct.unpack(">HH", ip[ihl:ihl + 4])
        if ts is None or total - ihl - (ip[ihl + 12] >> 4) * 4 <= 0:
            continue
        packets.append((ts, dport if sport == port else sport, sport == port))
    _seen, drops = struct.unpack("II", s.getsockopt(263, 6, 8))  # SOL_PACKET, PACKET_STATISTICS
    s.close()
    return packets, drops


def program_waits(queries, packets):
    """Each short query's wait as the program saw it: from a call's first packet in to its
    reply's last packet out, summed over the query's calls (its write and its read); what lies
    between them (the client's own turn) is left out. None where no packet was seen."""
    by_port = {}
    for ts, client, mine in sorted(packets):
        by_port.setdefault(client, ([], []))
        by_port[client][0].append(ts)
        by_port[client][1].append(mine)
    out = []
    for client, w0, w1 in queries:
        times, mine = by_port.get(client, ([], []))
        i, j = bisect.bisect_left(times, w0), bisect.bisect_right(times, w1)
        calls, call_at, reply_at = [], None, None
        for k in range(i, j):
            if not mine[k]:
                if reply_at is not None:
                    calls.append(reply_at - call_at)
                    call_at = reply_at = None
                if call_at is None:
                    call_at = times[k]
            elif call_at is not None:
                reply_at = times[k]
        if reply_at is not None:
            calls.append(reply_at - call_at)
        out.append((w1 - w0, sum(calls) if calls else None, calls))
    return out


def rss_kb(pid):
    for line in read("/proc/%d/status" % pid).decode().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def rss_by_kind(pid):
    """The program's resident memory (kB) by what holds it, from its memory map: "stacks" (the
    threads' stacks: a writable mapping behind a one-page guard), "pools" (the allocator's
    pools of the threads: 64 MiB-aligned reservations), "heap" (the main pool), "files"
    (code and mapped files) and "other" (large blocks the allocator maps one by one, buffers),
    with the number of threads."""
    kinds = {"stacks": 0, "pools": 0, "heap": 0, "files": 0, "other": 0}
    try:
        lines = read("/proc/%d/smaps" % pid).decode("latin-1").splitlines()
        threads = len(os.listdir("/proc/%d/task" % pid))
    except OSError:
        return kinds, 0
    maps = []
    for line in lines:
        head = line.split()
        if head and "-" in head[0] and len(head) >= 5 and not head[0].endswith(":"):
            start, end = (int(x, 16) for x in head[0].split("-"))
            maps.append({"start": start, "end": end, "perms": head[1], "path": head[5] if len(head) > 5 else "",
                         "inode": head[4], "rss": 0})
        elif maps and line.startswith("Rss:"):
            maps[-1]["rss"] = int(line.split()[1])
    pool = 64 << 20
    for i, m in enumerate(maps):
        prev = maps[i - 1] if i else None
        if m["path"] == "[heap]":
            kind = "heap"
        elif m["inode"] != "0" or m["path"]:
            kind = "files"
        elif m["start"] % pool == 0 and m["perms"].startswith("rw") and m["end"] - m["start"] < pool:
            kind = "pools"
        elif (prev and prev["end"] == m["start"] and prev["perms"].startswith("---")
              and prev["end"] - prev["start"] <= 64 << 10 and m["end"] - m["start"] <= 16 << 20):
            kind = "stacks"
        else:
            kind = "other"
        kinds[kind] += m["rss"]
    return kinds, threads


def rss_kinds_text(pid):
    kinds, threads = rss_by_kind(pid)
    return "%s; %d threads" % (", ".join("%s %.1f" % (k, v / 1024) for k, v in kinds.items()), threads)


def cpu_seconds(pid):
    """The program's CPU time (user and system) so far."""
    fields = read("/proc/%d/stat" % pid).decode().rsplit(")", 1)[-1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK") if len(fields) > 12 else 0.0


def fd_count(pid):
    try:
        return len(os.listdir("/proc/%d/fd" % pid))
    except OSError:
        return -1


def sanitizer_reports(root):
    found = []
    for name in os.listdir(root):
        if name.startswith("sanitizer."):
            text = read(os.path.join(root, name)).decode("latin-1")
            found += [line for line in text.splitlines()
                      if "ERROR: AddressSanitizer" in line or "ERROR: LeakSanitizer" in line
                      or "runtime error:" in line]
    return found


def in_private_net():
    """Runs this script again in a network of its own (its exit status) when it is not in one
    and the machine allows it; None to go on here."""
    if os.environ.get("OSC_PRIVATE_NET") == "1":
        return None
    import private_net
    if not private_net.namespaces_allowed():
        return None
    return subprocess.run([sys.executable, os.path.join(SUPPORT, "private_net.py"), sys.executable,
                           os.path.abspath(__file__)] + sys.argv[1:]).returncode


def main():
    if not os.access(PROGRAM, os.X_OK):
        print("no program at %s: build it first (cmake -B build-address -DOSC_SANITIZE=address)" % PROGRAM)
        return 1
    try:
        import websockets  # noqa: F401
    except ImportError:
        print("python3-websockets missing")
        return 1
    again = in_private_net()
    if again is not None:
        return again
    turn = take_portmapper_turn(SRC)
    if turn is None:
        print("no portmapper")
        return 1
    root = tempfile.mkdtemp(prefix="osc-soak-")
    os.environ["ASAN_OPTIONS"] = "log_path=%s/sanitizer:detect_leaks=1" % root
    os.environ["UBSAN_OPTIONS"] = "log_path=%s/sanitizer:print_stacktrace=1" % root
    ports = {}

    def prepare(laid_out):
        ports["ctrl"], ports["pic"] = rig.prepare_root(SRC, BUILD, laid_out, PASSWORD)
        set_board_channels(laid_out, {"CH1": {"type": "sine", "frequency": 1000.0, "amplitude": 2.0}})
        os.makedirs(os.path.join(laid_out, STORAGE, "setting"), exist_ok=True)
    proc = start_instrument(SRC, BUILD, root, ["uart"], prepare=prepare)
    out = os.path.join(root, "stdout.txt")
    reports = []
    try:
        if not wait_for(lambda: READY in read(out) and core_port() != 0, 600, step=1):
            print("the program did not start (see %s)" % out)
            return 1
        port = core_port()
        probe = Vxi11(port, 60.0)
        lid = probe.link()
        probe.write(lid, b"*IDN?")
        idn = probe.read(lid).decode().rstrip("\r\n")
        probe.close()

        # The flood's own sockets.
        import resource
        _soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
        rest_kb, rest_fds = rss_kb(proc.pid), fd_count(proc.pid)
        cpu_at_start = cpu_seconds(proc.pid)
        totals = Totals()
        start = time.monotonic()
        deadline = start + MINUTES * 60
        warm_at = start + min(60.0, MINUTES * 6)
        # The clients whose short queries are timed, and the packet capture that times them at
        # the program, each in a process of its own.
        capture = own_process(totals, loopback_capture, port, deadline)
        children = [own_process(totals, churn_client, port, deadline, i, idn) for i in range(CLIENTS)]
        children.append(own_process(totals, probe_client, port, deadline, idn))
        # The owner's web client too: its pictures are asked for in time only when it never
        # waits for the crowd and the flood, which share this interpreter.
        children.append(own_process(totals, web_client, ports["ctrl"], ports["pic"], deadline, 200, idn))
        # The newcomer after each burst of leaving clients is timed in a process of its own too.
        children.append(own_process(totals, leaving_clients, port, deadline))
        threads = [threading.Thread(target=file_client, args=(port, root, deadline, 100, totals))]
        threads.append(threading.Thread(target=long_client, args=(port, deadline, 300, idn, totals)))
        threads.append(threading.Thread(target=half_open_flood,
                                        args=((ports["ctrl"], ports["pic"]), deadline, totals)))
        threads.append(threading.Thread(target=half_open_flood,
                                        args=((ports["ctrl"], ports["pic"]), deadline, totals, MANY_FLOOD_ADDRESSES,
                                              2)))
        threads.append(threading.Thread(target=slot_crowd, args=(ports["ctrl"], deadline, totals)))
        for t in threads:
            t.start()
        warm, warm_kinds, samples, most_fds = None, "-", [], rest_fds
        while any(t.is_alive() for t in threads):
            time.sleep(5)
            if proc.poll() is not None:
                break
            kb = rss_kb(proc.pid)
            most_fds = max(most_fds, fd_count(proc.pid))
            samples.append((time.monotonic() - start, kb))
            if warm is None and time.monotonic() >= warm_at:
                warm = kb
                warm_kinds = rss_kinds_text(proc.pid)
        for t in threads:
            t.join()
        for c in children:
            gather(c, totals)
        captured = gather(capture, totals)
        secs = time.monotonic() - start
        end_kb = rss_kb(proc.pid) if proc.poll() is None else 0
        end_kinds = rss_kinds_text(proc.pid) if proc.poll() is None else "-"
        end_fds = fd_count(proc.pid) if proc.poll() is None else -1
        cpu_used = cpu_seconds(proc.pid) - cpu_at_start if proc.poll() is None else -1
        alive = proc.poll() is None
        status = stop(proc, 120)
        reports = sanitizer_reports(root)
        g = totals.get
        print("soak: %.0f s, %d VXI-11 clients + a file client + a web client" % (secs, CLIENTS))
        print("VXI-11: %d messages (%.0f/s), %d links made, %d crossed replies" %
              (g("messages"), g("messages") / secs, g("links"), g("crossed")))
        print("files: %d waveforms (%d without a record yet), %d screen pictures, %d setups saved and "
              "loaded, %d damaged setups refused, %d cut after a whole line loaded" %
              (g("waveforms"), g("waveforms_stale"), g("pictures"), g("setups"), g("damaged_refused"),
               g("shorter_loaded")))
        print("damaged setup loads by kind: " + ", ".join(
            "%s %d" % (k, v) for k, v in sorted(totals.counts.items()) if k.startswith(("loaded setup:", "refused setup:"))))
        print("web: %d queries, %d pictures, %d requests without the login refused (%d more at the door)" %
              (g("web_queries"), g("web_pictures"), g("web_refused"), g("web_refused_at_connect")))
        print("long messages: %d (%s)" % (g("long_messages"), LONG_RUNS.summary()))
        print("short queries of the other clients: %s (goal <= %.1f s; %d over it)" %
              (SHORT_WAITS.summary(), SHORT_WAIT_GOAL, SHORT_WAITS.over(SHORT_WAIT_GOAL)))
        if captured:
            packets, drops = captured
            waits = program_waits(SHORT_QUERIES, packets)
            at_program = Waits()
            for _client, w, _calls in waits:
                if w is not None:
                    at_program.add(w)
            slow = sorted((w for w in waits if w[0] > SHORT_WAIT_GOAL), reverse=True)
            slow_there = sorted((w for w in waits if w[1] is not None and w[1] > SHORT_WAIT_GOAL), reverse=True)
            print("the same as the program answered them (its packets in and out): %s (%d over the goal; %d "
                  "packets, %d dropped by the capture)" % (at_program.summary(), at_program.over(SHORT_WAIT_GOAL),
                                                            len(packets), drops))
            print("short queries over the goal at the client (s, client/program): " + (", ".join(
                "%.3f/%s" % (c, "-" if w is None else "%.3f" % w) for c, w, _ in slow[:20]) or "none"))
            print("short queries over the goal at the program (s, each call's share): " + (", ".join(
                "+".join("%.3f" % x for x in calls) for _c, _w, calls in slow_there[:20]) or "none"))
        else:
            print("the program's side of the waits: no packet capture here (it needs the soak's own network)")
        print("half-open floods (%d and %d addresses): %d connections opened, %d closed by the program; slot crowd: "
              "%d connected, %d dropped or refused" % (len(FLOOD_ADDRESSES), len(MANY_FLOOD_ADDRESSES),
                                                       g("flood_opened"), g("flood_closed"), g("crowd_connected"),
                                                       g("crowd_dropped")))
        print("owner logins under the crowd and the floods (goal <= %.0f s): %s" % (OWNER_LOGIN_GOAL,
                                                                                 OWNER_LOGINS.summary()))
        print("leaving clients: %d sent a long message and left (%d found no free link); a newcomer's link "
              "after each burst (goal <= %.0f s): %s" % (g("leaving_clients"), g("leaving_refused"), LEAVE_GOAL,
                                                        LINKS_AFTER_LEAVING.summary()))
        print("the program's CPU time during the soak: %.0f s" % cpu_used)
        print("the web client's connections without the login, until open or refused: %s" % DOOR_WAITS.summary())
        print("descriptors: %d before the clients, at most %d, %d at the end" % (rest_fds, most_fds, end_fds))
        print("wrong answers: %d, failed calls: %d, program alive at the end: %s, exit status %s" %
              (g("wrong"), g("failed"), "yes" if alive else "NO", status))
        print("failed calls by kind: " + (", ".join("%s %d" % (k[len("failed: "):], v) for k, v in
                                                    sorted(totals.counts.items()) if k.startswith("failed: ")) or "none"))
        for note in totals.notes:
            print("  " + note)
        print("RSS: %.1f MB before the clients, %s after warm-up, %.1f MB at the end" %
              (rest_kb / 1024, "%.1f MB" % (warm / 1024) if warm else "-", end_kb / 1024))
        print("RSS by kind (MB) after warm-up: %s" % warm_kinds)
        print("RSS by kind (MB) at the end: %s" % end_kinds)
        print("RSS samples (s, MB): " + ", ".join("%.0f:%.1f" % (t, kb / 1024) for t, kb in samples[::12]))
        print("sanitizer reports: %d" % len(reports))
        for line in reports[:20]:
            print("  " + line)
        passed = (alive and status == 0 and not g("crossed") and not g("wrong") and not g("failed") and not reports
                  and SHORT_WAITS.worst() <= SHORT_WAIT_GOAL and LINKS_AFTER_LEAVING.worst() <= LEAVE_GOAL
                  and OWNER_LOGINS.values and OWNER_LOGINS.worst() <= OWNER_LOGIN_GOAL)
        if not passed:
            keep = tempfile.mkdtemp(prefix="osc-soak-kept-")
            for name in os.listdir(root):
                if name.startswith("sanitizer.") or name in ("stdout.txt", "stderr.txt"):
                    shutil.copy(os.path.join(root, name), keep)
            print("the program's output and sanitizer reports are kept in %s" % keep)
        return 0 if passed else 1
    finally:
        if proc.poll() is None:
            stop(proc, 120)
        turn.close()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
