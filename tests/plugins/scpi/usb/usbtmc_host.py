"""Host side of the simulated USBTMC gadget for the transport test.

Frames every transfer with pyvisa-py's USBTMC message classes and checks what the
instrument sends back. Arguments: the Bulk-OUT stream descriptor and the Bulk-IN message
descriptor. Prints one line per check, "OK <name>" or "FAIL <name>: <detail>".
"""
import os
import socket
import sys

from pyvisa_py.protocols.usbtmc import BulkInMessage, BulkOutMessage

out_fd = int(sys.argv[1])
bulk_in = socket.socket(fileno=int(sys.argv[2]))
bulk_in.settimeout(10)
tag = 0


def next_tag():
    global tag
    tag = tag % 255 + 1
    return tag


def command(text, eom=True):
    return BulkOutMessage.build_array(next_tag(), eom, text.encode())


def request(size):
    t = next_tag()
    return t, BulkInMessage.build_array(t, size)


def transfer():
    return bulk_in.recv(1 << 20)


def whole_transfer():
    """A Bulk-IN transfer read as a host reads a long one off the bus: pieces until one that is
    not a whole number of 512-byte packets (an empty one included); None when it stops coming."""
    data = b""
    try:
        while True:
            piece = transfer()
            data += piece
            if len(piece) % 512 or not piece:
                return data
    except OSError:
        return None


def check(name, cond, detail=""):
    print(("OK " if cond else "FAIL ") + name + ("" if cond else ": " + str(detail)), flush=True)


# "*IDN?" without a line end, its request right behind it in the same write: the command must
# consume exactly 20 bytes for the request to be found.
t, req = request(1000)
os.write(out_fd, command("*IDN?") + req)
raw = transfer()
msg = BulkInMessage.from_bytes(raw)
check("idn", msg.data.endswith(b",V1.00.0035\r\n") and msg.btag == t, raw)

# 30 pending bytes, host accepts 1000: 44-byte transfer, TransferSize 30, EOM, bTag echoed.
os.write(out_fd, command(":TEST:BIG? 28"))
t, req = request(1000)
os.write(out_fd, req)
raw = transfer()
msg = BulkInMessage.from_bytes(raw)
check("short reply", len(raw) == 44 and msg.transfer_size == 30 and msg.transfer_attributes == 1
      and msg.btag == t and msg.btaginverse == (~t & 0xFF) and msg.data == b"0123456789" * 2 + b"01234567\r\n",
      (len(raw), msg))

# A 500-byte reply fills 512 bytes and is followed by a zero-length transfer.
os.write(out_fd, command(":TEST:BIG? 498"))
t, req = request(1000)
os.write(out_fd, req)
raw = transfer()
end = transfer()
msg = BulkInMessage.from_bytes(raw)
check("512-byte reply", len(raw) == 512 and msg.transfer_size == 500 and len(end) == 0, (len(raw), len(end)))

# A reply longer than the request goes out in pieces, EOM on the last only.
os.write(out_fd, command(":TEST:BIG? 28"))
t, req = request(10)
os.write(out_fd, req)
first = BulkInMessage.from_bytes(transfer())
t, req = request(20)
os.write(out_fd, req)
second = BulkInMessage.from_bytes(transfer())
check("pieces", first.transfer_size == 10 and first.transfer_attributes == 0 and second.transfer_size == 20
      and second.transfer_attributes == 1 and first.data + second.data == b"0123456789" * 2 + b"01234567\r\n",
      (first, second))
t, req = request(1000)
os.write(out_fd, req)
again = BulkInMessage.from_bytes(transfer())
check("repeat", again.transfer_size == 30 and again.data == first.data + second.data, again)

# A command split over two transfers (EOM on the second) runs once.
os.write(out_fd, BulkOutMessage.build_array(next_tag(), False, b":TEST:EC"))
os.write(out_fd, BulkOutMessage.build_array(next_tag(), True, b"HO? split\n"))
t, req = request(100)
os.write(out_fd, req)
msg = BulkInMessage.from_bytes(transfer())
check("split command", msg.data == b"split\r\n", msg)

# A reply far larger than one message of the socket, asked for in one request, arrives whole.
os.write(out_fd, command(":TEST:BIG? 299998"))
t, req = request(1 << 20)
os.write(out_fd, req)
raw = whole_transfer()
msg = BulkInMessage.from_bytes(raw) if raw else None
check("large reply", msg is not None and msg.transfer_size == 300000 and msg.transfer_attributes == 1
      and msg.btag == t and msg.data == (b"0123456789" * 30000)[:299998] + b"\r\n",
      (len(raw) if raw else raw, msg.transfer_size if msg else None))
