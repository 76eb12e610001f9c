"""An independent reader of the instrument's waveform file (.dat): a JSON text header ended by
CR LF, a 96-byte little-endian block descriptor (byte 0 the channel id + 1, byte 1 compressed,
byte 2 the kind, byte 3 the sample code, bytes 12..15 the block length, bytes 16..31 the MD5 of
the block), then the block of 16-bit sample codes."""
import hashlib
import json
import struct


class DatError(ValueError):
    pass


def read_dat(path):
    """(header dict, descriptor bytes, list of sample codes) of a plain .dat file; DatError when
    any part is malformed."""
    with open(path, "rb") as f:
        raw = f.read()
    end = raw.find(b"\r\n")
    if end < 0:
        raise DatError("no header end")
    try:
        header = json.loads(raw[:end].decode("ascii"))
    except (UnicodeDecodeError, ValueError) as e:
        raise DatError("header is not JSON: %s" % e)
    channels = header.get("CHANNEL_PARAM")
    if not isinstance(channels, list) or not channels or "DISPLAY_PARAM" not in header:
        raise DatError("header without its parts")
    for key in ("Channel", "SampleRate", "xStart", "xEnd", "yZero", "yScale", "Depth", "Unit"):
        if key not in channels[0]:
            raise DatError("header field %s missing" % key)
    desc = raw[end + 2:end + 2 + 96]
    if len(desc) != 96:
        raise DatError("short descriptor")
    length = struct.unpack_from("<I", desc, 12)[0]
    block = raw[end + 2 + 96:]
    if len(block) != length:
        raise DatError("block of %d bytes, descriptor says %d" % (len(block), length))
    if hashlib.md5(block).digest() != desc[16:32]:
        raise DatError("digest mismatch")
    if desc[1] != 0 or desc[3] != 2 or length % 2:
        raise DatError("not a plain 16-bit block")
    if desc[0] != int(channels[0]["Channel"]):
        raise DatError("descriptor channel differs from the header")
    samples = list(struct.unpack("<%dH" % (length // 2), block))
    if len(samples) != int(channels[0]["Depth"]):
        raise DatError("%d samples, header Depth %s" % (len(samples), channels[0]["Depth"]))
    return header, desc, samples
