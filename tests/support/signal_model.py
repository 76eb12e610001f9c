"""What the instrument must answer about the simulated board's test signals: the signals as the
root's board file gives them ("sim/board.json", the keys it leaves out at the board's own
defaults), the values a measurement, the voltmeter and the counter read of them, and the checks
of a waveform block against them on the block's own preamble axis (numpy's least squares).

The model knows the signal, not the instrument: every right answer follows from the signal and
the settings a client sent (time base, depth, channel scale)."""
import json
import math
import os

# The board's defaults, as the simulated board takes them when the file leaves a key out.
_DEFAULTS = {
    "CH1": {"type": "sine", "frequency": 1000.0, "amplitude": 2.0, "offset": 0.0, "duty": 50.0},
    "CH2": {"type": "square", "frequency": 1000.0, "amplitude": 2.0, "offset": 0.0, "duty": 50.0},
    "CH3": {"type": "dc", "frequency": 1000.0, "amplitude": 0.0, "offset": 0.0, "duty": 50.0},
    "CH4": {"type": "dc", "frequency": 1000.0, "amplitude": 0.0, "offset": 0.0, "duty": 50.0},
}


class Signal:
    """One analog input's test signal."""

    def __init__(self, spec):
        self.kind = spec.get("type", "dc")
        self.freq = float(spec.get("frequency", 1000.0))
        self.vpp = float(spec.get("amplitude", 0.0)) if self.kind != "dc" else 0.0
        self.offset = float(spec.get("offset", 0.0))
        self.duty = float(spec.get("duty", 50.0))

    @property
    def periodic(self):
        return self.kind in ("sine", "square", "triangle") and self.freq > 0 and self.vpp > 0

    @property
    def period(self):
        return 1.0 / self.freq

    @property
    def rms_ac(self):
        """The RMS of the signal about its mean."""
        if self.kind == "sine":
            return self.vpp / (2 * math.sqrt(2))
        if self.kind == "square":
            d = self.duty / 100.0
            return self.vpp * math.sqrt(d * (1 - d))
        if self.kind == "triangle":
            return self.vpp / (2 * math.sqrt(3))
        return 0.0

    @property
    def mean(self):
        if self.kind == "square":
            return self.offset + self.vpp * (self.duty / 100.0 - 0.5)
        return self.offset

    @property
    def rms_dc(self):
        """The RMS of the signal with its mean."""
        return math.hypot(self.rms_ac, self.mean)


def board_signals(root):
    """{"CH1": Signal, ...} of a laid-out root's board file."""
    path = os.path.join(root, "sim", "board.json")
    try:
        board = json.load(open(path))
    except (OSError, ValueError):
        board = {}
    channels = board.get("channels", {})
    return {ch: Signal(dict(_DEFAULTS[ch], **channels.get(ch, {}))) for ch in _DEFAULTS}


def parse_block(raw):
    """The data of a definite-length block reply ("#<d><len><data>"), or None when the reply is
    not a whole block (a line end alone, or cut short)."""
    if not raw.startswith(b"#") or len(raw) < 2 or not raw[1:2].isdigit():
        return None
    digits = int(raw[1:2])
    if digits == 0 or len(raw) < 2 + digits:
        return None
    n = int(raw[2:2 + digits])
    body = raw[2 + digits:2 + digits + n]
    return body if len(body) == n else None


def parse_preamble(text):
    """The ten preamble fields as a dict, or None when the line does not have them."""
    f = text.strip().split(",")
    if len(f) < 10:
        return None
    try:
        return {"format": f[0], "type": f[1], "points": int(f[2]), "count": int(f[3]), "xinc": float(f[4]),
                "xorigin": float(f[5]), "xref": int(f[6]), "yinc": float(f[7]), "yorigin": int(f[8]),
                "yref": int(f[9])}
    except ValueError:
        return None


def fit_at(volts, times, freq):
    """(amplitude, offset, RMS residual) of the best sine of freq Hz through volts at times."""
    import numpy
    t = numpy.asarray(times, dtype=numpy.float64)
    v = numpy.asarray(volts, dtype=numpy.float64)
    a = numpy.column_stack([numpy.sin(2 * numpy.pi * freq * t), numpy.cos(2 * numpy.pi * freq * t),
                            numpy.ones(len(t))])
    coef, *_ = numpy.linalg.lstsq(a, v, rcond=None)
    resid = v - a @ coef
    return float(numpy.hypot(coef[0], coef[1])), float(coef[2]), float(numpy.sqrt(numpy.mean(resid ** 2)))


def codes_of(body, fmt):
    """The values of a block's data by its format (WORD: 16-bit codes, DWORD: floats)."""
    import numpy
    if fmt == "DWORD":
        return numpy.frombuffer(body[:len(body) // 4 * 4], dtype="<f4").astype(numpy.float64)
    return numpy.frombuffer(body[:len(body) // 2 * 2], dtype="<u2").astype(numpy.float64)


def clipped_stretch(signal, rail_v):
    """How long, each period, the signal stays beyond a rail at rail_v from its mean (the part
    of a clipped record that reads one code): a sine's cap above the level, a square's half."""
    amp = signal.vpp / 2
    level = abs(rail_v - signal.mean)
    if amp <= level:
        return 0.0
    if signal.kind == "sine":
        return signal.period * (math.pi - 2 * math.asin(level / amp)) / (2 * math.pi)
    return signal.period / 2


def least_swing(signal, span, swing):
    """The smallest swing the signal can have within any window of span seconds: a window that
    lies over a sine's or a triangle's peak sees only the turn (a sine's flat top, the triangle's
    two slopes), so a short window there swings far less than its share of the period."""
    part = min(span / signal.period, 1.0)
    if signal.kind == "sine":
        return swing / 2 * (1 - math.cos(math.pi * part))
    if signal.kind == "triangle":
        return swing * part
    return min(swing, part * 4 * swing)


def judge_block(signal, pre, values, raw_mode, volts_per_div, clipped=False, rail_per_div=None, held=False):
    """Why a block's values are not the signal on the preamble's own axis, or None when they are.

    RAW: each value a sample at xorigin + i * xinc. NORMal: pairs of a column's low and high, the
    columns xinc * 2 apart (the block spans the screen); a pair's middle is taken at its column's
    middle. The sine is fitted at the signal's frequency where the span covers a period and the
    columns are narrow beside it; elsewhere the values must lie within the signal's swing. A block
    of one value throughout (zeros, a cleared record) is never the signal. clipped: the channel's
    scale cuts the signal off at the ADC's range (no fit then); rail_per_div: the scale whose range
    cuts it (a stopped record's capture scale, when finer than the present one; volts_per_div
    unless given). held: a NORMal block of a stopped record that a later time base or position
    redraws, which may fill only a few columns of the screen (a record of 8 us on a screen of
    1.6 ms): its swing and fit are judged over the columns that hold data, and a record of fewer
    than eight values there only by their range."""
    import numpy
    if pre is None:
        return "no preamble"
    valid = values[(values < 4096) & numpy.isfinite(values)] if len(values) else values
    if len(valid) < (1 if held and not raw_mode else 8):
        return "%d valid values of %d" % (len(valid), len(values))
    volts_of = lambda v: (v - pre["yref"] - pre["yorigin"]) * pre["yinc"]  # noqa: E731
    lo_v = signal.mean - signal.vpp / 2
    hi_v = signal.mean + signal.vpp / 2
    if clipped:
        # The ADC's codes 0 .. 4095 about the centre's 2048, 500 a division: its range ends 4.096
        # divisions below the centre and 4.094 above.
        rail = volts_per_div if rail_per_div is None else rail_per_div
        lo_v, hi_v = max(lo_v, -2048 / 500 * rail), min(hi_v, 2047 / 500 * rail)
    # Half a division of the screen beside the swing: the rounding of the codes and the noise.
    slack = max(0.5 * volts_per_div, 0.05 * signal.vpp, 0.02)
    v = volts_of(values.astype(numpy.float64))
    ok = (values < 4096)
    v = v[ok]
    if v.min() < lo_v - slack or v.max() > hi_v + slack:
        return "values %.4g .. %.4g V beside the signal's %.4g .. %.4g V" % (v.min(), v.max(), lo_v, hi_v)
    if not signal.periodic or len(valid) < 8:
        return None
    if raw_mode:
        times = pre["xorigin"] + numpy.arange(len(values))[ok] * pre["xinc"]
        span = len(values) * pre["xinc"]
        column = pre["xinc"]
        mids = v
    else:
        n = len(values) // 2 * 2
        pairs = volts_of(values[:n].astype(numpy.float64)).reshape(-1, 2)
        good = (values[:n].reshape(-1, 2) < 4096).all(axis=1)
        column = 2 * pre["xinc"]
        times = pre["xorigin"] + (numpy.arange(len(pairs)) + 0.5) * column
        mids, times = pairs[good].mean(axis=1), times[good]
        span = len(pairs) * column
        if held:
            # From the first column with data to the last.
            span = (times[-1] - times[0]) + column if len(times) else 0.0
    swing = hi_v - lo_v
    if clipped and v.max() == v.min() and values[ok].min() in (0, 4095) and span < clipped_stretch(signal, hi_v):
        # A window that lies wholly where the input is beyond the ADC's range reads its rail.
        return None
    if signal.kind == "square" and span < signal.period * min(signal.duty, 100 - signal.duty) / 100 and \
            v.max() - v.min() <= slack and (abs(v.mean() - lo_v) <= slack or abs(v.mean() - hi_v) <= slack):
        # A window shorter than the square's shorter half may lie within one level.
        return None
    # The least swing the signal has over the window, less the rounding of the codes.
    if v.max() - v.min() < 0.5 * least_swing(signal, span, swing) - 2 * pre["yinc"]:
        return "a swing of %.4g V where the signal swings %.4g V over %.3g periods (codes %d .. %d)" % (
            v.max() - v.min(), signal.vpp, span / signal.period, values[ok].min(), values[ok].max())
    if clipped or signal.kind != "sine" or span < signal.period or column > signal.period / 50 or len(mids) < 8:
        return None
    amp, _, resid = fit_at(mids, times, signal.freq)
    want = signal.vpp / 2
    if abs(amp - want) > 0.1 * want + slack / 2 or resid > 0.1 * want + slack / 2:
        return "the %g Hz sine on the preamble's axis (x %.6g s/point from %.6g s): amplitude %.4g V (%.4g wanted), " \
               "residual %.4g V" % (signal.freq, pre["xinc"], pre["xorigin"], amp, want, resid)
    return None
