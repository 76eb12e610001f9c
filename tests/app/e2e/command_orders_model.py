"""The command-order checker's model: the settings a remote user sent, and what the
instrument's state follows from them (command_orders_machine.py sends and judges)."""

# Horizontal divisions of the screen.
DIVISIONS = 8


# The settings a setup carries (saved and loaded with it).
SETUP_FIELDS = ("timebase", "position", "depth", "acq_type", "ch_on", "ch_scale", "fft_on", "fft_points", "fft_source", "dvm_src",
                "dvm_mode", "dvm_on", "counter_on", "counter_mode", "bus_on")


class Model:
    """The settings sent, and what the instrument's state follows from them."""

    def __init__(self):
        self.timebase = 5e-3
        self.position = 0.0
        self.depth = "AUTO"
        self.acq_type = "NORMal"
        self.ch_on = {1: True, 2: False}
        self.ch_scale = {1: 1.0, 2: 1.0}
        # The scale each channel's record on screen was taken at: a stopped record keeps the
        # ADC's range of its capture, so a signal cut off then stays cut off at any scale set
        # after the stop (the record is only re-expressed in the new scale).
        self.rec_scale = dict(self.ch_scale)
        self.running = True
        self.last_run = "RUN"
        # The trigger sweep: after :KEY:SINGle it stays SINGle, and a :RUN then arms one more
        # single capture (only the panel's Run/Stop key goes back to AUTO).
        self.single_sweep = False
        # A single capture sent and not seen to end: the acquisition runs until its record
        # comes, so a setting only a running acquisition takes may still be taken meanwhile.
        self.capture_pending = False
        # Stopped with a record-shaping setting changed since: what the screen holds is an older
        # record's, which no measurement is judged on.
        self.stale = False
        # Channels switched on while stopped: the held record has none of their samples.
        self.unrecorded = set()
        self.wave_source = 1
        self.wave_mode = "NORMal"
        self.wave_format = "WORD"
        self.raw_since_run = False
        # The channels whose record of the present run (reset, autoset, :RUN or single capture)
        # a check has read; and those that had none read yet when the switch to RAW stopped that
        # run: it may have stopped before the run's first record, with no record to read.
        self.record_seen = set()
        self.raw_before_record = set()
        self.fft_on = False
        self.fft_points = "8K"
        self.fft_source = 1
        self.fft_record_changed = False
        # Opened (or given another source) while stopped: the FFT takes samples only from the
        # records of a run, so it has no spectrum until the next one; its span is the held
        # record's.
        self.fft_held_only = False
        self.dvm_src = 1
        self.dvm_mode = {1: "DC", 2: "DC"}
        self.dvm_on = {1: False, 2: False}
        self.dvm_src_changed = False
        # The counter has a readout per channel, each with its own switch and mode (kept in the
        # settings); the source says which readout the commands and :COUNter:CURRent? take, and
        # is not kept (a setup load leaves it).
        self.counter_on = {1: False, 2: False}
        self.counter_src = 1
        self.counter_mode = {1: "FREQuency", 2: "FREQuency"}
        self.bus_on = True
        self.setups = {}

    def snapshot(self):
        import copy
        return {k: copy.deepcopy(getattr(self, k)) for k in SETUP_FIELDS}

    def restore(self, snap):
        import copy
        for k, v in snap.items():
            setattr(self, k, copy.deepcopy(v))

    def shaping_changed(self):
        if not self.running:
            self.stale = True
        if self.fft_on:
            self.fft_record_changed = True

    def rail_scale(self, ch):
        """The scale whose 8.19 divisions bound the channel's record on screen: the capture's,
        or the present one when it is finer (the re-expressed codes end at the screen's too)."""
        return min(self.ch_scale[ch], self.rec_scale[ch])

    def clipped(self, ch, signal):
        """Whether the record on screen has the signal cut off (the ADC spans 8.19 divisions)."""
        return max(abs(signal.mean - signal.vpp / 2), abs(signal.mean + signal.vpp / 2)) > 3.9 * self.rail_scale(ch)

    def screen_time(self):
        return DIVISIONS * self.timebase

    def periods(self, signal):
        return self.screen_time() / signal.period if signal.periodic else 0

    def new_run(self):
        """A reset, an autoset, a run or a single capture: its records are still to come."""
        self.record_seen = set()
        self.raw_before_record = set()
        self.raw_since_run = False

    def switch_to_raw(self):
        """The switch to RAW stops the acquisition on its record; the first switch since the run
        or single capture began (and before any :STOP) may come before its first record."""
        if not self.raw_since_run and (self.running or self.last_run == "SINGLE"):
            self.raw_before_record = {ch for ch in (1, 2) if self.ch_on[ch] and ch not in self.record_seen}
        self.running = False
        self.capture_pending = False
        self.raw_since_run = True

    def no_raw_record(self, ch, errors):
        """Whether an empty stopped RAW read of ch with these errors queued is the answer to a run
        stopped by the switch to RAW before its first record of ch: -230, no record."""
        return self.wave_mode == "RAW" and not self.running and ch in self.raw_before_record and \
            errors[:1] == ['-230,"Data corrupt or stale"']


# The divisor steps of the record memory the FFT takes every n-th point by.
LADDER = (1000, 800, 625, 500, 400, 250, 200, 125, 100, 80, 50, 40, 32, 25, 20, 16, 10, 8, 5, 4, 2)


def ladder(x):
    """The largest divisor step of the record memory at or below x."""
    p = 1
    while 1000 * p < x:
        p *= 1000
    return next((v * p for v in LADDER if v * p <= x), max(x, 1))


def fft_divisor(points, depth):
    """Every how many points the FFT takes its points from a record of depth points: the step of
    its length, set with the length from the depth the length asks for (the smallest that holds
    it); a record that does not hold the length times that step (a depth set shallower by hand
    since) is read with the largest step it holds. A depth set deeper by hand keeps the length's
    step: the FFT reads the record's first points."""
    own = next(d for d in (25000, 250000, 500000, 5000000, 50000000) if d >= points)
    step = 1 if own == 25000 else ladder(own // points)
    if points * step > depth:
        step = max(1, min(step, ladder(depth // points)))
    return step


def fft_rows(link):
    """The FFT's mark table of a link as (frequency, level) rows; lines that are no mark are left out."""
    from e2e_checks import fft_mark_rows
    return fft_mark_rows(link.inst)
