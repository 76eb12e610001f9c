#pragma once
// The simulated FPGA's trigger block. It reads the trigger registers the firmware programs
// (type 544, source 48, slope 16, holdoff 198/200, comparators 52..58 and 546..552,
// hysteresis 60/62/1024/1026, coupling route 46, reject filter 808, condition 518, time
// limits 536..542, edge count 520, source selects 522/524, pattern 526..532, zones 310..344)
// and searches blocks of samples for the event they describe. The acquisition engine owns
// the samples and the record; this block only answers "where does it fire".
//
// Units as the FPGA counts them: holdoff in 3.2 ns, pulse width and slope time in 1.6 ns,
// every other time limit in 6.4 ns; comparator values are ADC codes on the DC path and
// positions over the channel's zero line on the AC path.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace osc::sim {

class SimFpga;

// Register numbers of the trigger block.
struct SimTriggerReg {
    static constexpr std::uint16_t kEdge = 16;            // slope / polarity / level select
    static constexpr std::uint16_t kCouplingRoute = 46;   // 0 DC, 0x1111 AC, 0x2222 LF, 0x4444 HF
    static constexpr std::uint16_t kSource = 48;          // 0..19, 32 EXT, 33 EXT/5, 34 AC line
    static constexpr std::uint16_t kLevel0[4] = {52, 54, 56, 58};
    static constexpr std::uint16_t kGateWidth[4] = {60, 62, 1024, 1026};
    static constexpr std::uint16_t kHoldoffLow = 198;
    static constexpr std::uint16_t kHoldoffHigh = 200;
    static constexpr std::uint16_t kSweepSingle = 282;
    static constexpr std::uint16_t kSweepNormal = 284;
    static constexpr std::uint16_t kRectDdr0[2] = {310, 316};  // 48 bits each, lowest first
    static constexpr std::uint16_t kRectEnable = 322;
    static constexpr std::uint16_t kRectXSize[2] = {324, 332};  // 32 bits each
    static constexpr std::uint16_t kRectYMin[2] = {328, 336};
    static constexpr std::uint16_t kRectYMax[2] = {330, 338};
    static constexpr std::uint16_t kRectRemainder[2] = {340, 342};
    static constexpr std::uint16_t kRectType = 344;
    static constexpr std::uint16_t kVideoSyncMode = 512;
    static constexpr std::uint16_t kVideoLine = 514;
    static constexpr std::uint16_t kVideoStandard = 516;
    static constexpr std::uint16_t kCondition = 518;
    static constexpr std::uint16_t kEdgeCount = 520;
    static constexpr std::uint16_t kSelectA = 522;
    static constexpr std::uint16_t kSelectB = 524;
    static constexpr std::uint16_t kPattern = 526;        // 526, 528, 530, 532
    static constexpr std::uint16_t kWindowPolarity = 534;
    static constexpr std::uint16_t kTimeMin = 536;        // 536 low, 538 high
    static constexpr std::uint16_t kTimeMax = 540;        // 540 low, 542 high
    static constexpr std::uint16_t kType = 544;
    static constexpr std::uint16_t kLevel1[4] = {546, 548, 550, 552};
    static constexpr std::uint16_t kRejectFilter = 808;
    static constexpr std::uint16_t kFinePosition = 4992;  // read back by the firmware
};

// FPGA type codes of register 544 that the block evaluates on samples; every other code
// (the video, extremum and serial types) fires at the frame starts the caller gives.
enum class SimTriggerType : std::uint8_t {
    Edge = 0,
    Pulse = 1,
    Video = 2,
    Slope = 3,
    Runt = 4,
    Window = 5,
    Delay = 6,
    Timeout = 7,
    Duration = 8,
    SetupHold = 9,
    NthEdge = 10,
    Pattern = 11,
    Extremum = 18,
};

// One block of samples, all sources on the same sample clock. Index 0 is the block's first
// sample; a source whose pointer is null is absent (an absent source never fires and reads
// as "don't care" in patterns). The block carries no state between searches: to keep the
// history a measurement needs (a pulse that began earlier, an idle gap), put those samples
// at the front and set `start` past them. Zones of the area trigger are checked on the
// samples of the block, so it should reach as far past a trigger as the zones do.
struct SimTriggerInput {
    static constexpr std::size_t kAnalog = 4;
    static constexpr std::size_t kDigital = 16;

    const std::uint16_t* analog[kAnalog] = {};  // 12-bit ADC codes of CH1..CH4
    // The code each channel's AC path measures from: the channel's zero line. AC coupling
    // blocks the signal's DC, so a caller modelling that passes the signal's mean code here
    // (the block alone may be too short to tell its DC).
    std::uint16_t zero_code[kAnalog] = {2048, 2048, 2048, 2048};
    const std::uint16_t* ext = nullptr;         // 12-bit codes of the EXT (and EXT/5) input
    std::uint16_t ext_level_code = 2048;        // the EXT comparator's level, set by the front end
    const std::uint16_t* line = nullptr;        // the AC line, compared with 2048
    const std::uint16_t* digital = nullptr;     // one word per sample, bit i = D<i>
    std::size_t count = 0;                      // samples in the block
    double sample_period_ps = 0.0;              // time between samples
    std::size_t start = 0;                      // first index that may fire
    // Index (relative to this block, may be negative) of the previous trigger, for holdoff
    // and for the time-qualified types that measure from it; none when this is the first.
    std::optional<std::int64_t> last_trigger;
    // Frame starts of the bus signals the simulated board generates, for the types the
    // block does not evaluate on samples (video, extremum, serial buses); ascending.
    std::vector<std::size_t> frame_starts;
};

struct SimTriggerResult {
    bool found = false;
    std::size_t index = 0;  // first sample at or after the trigger event
    // Where the event lies between index - 1 and index, in hundredths of a sample (100 on
    // the sample itself); what register 4992 reports.
    std::uint16_t fine = 100;
    std::uint8_t source = 0;  // source of the trigger: 0..19, 20 EXT, 21 EXT/5, 22 AC line
    explicit operator bool() const { return found; }
};

// The trigger registers decoded. Everything the block uses is here, so tests can check the
// decoding and the engine can log what it triggered on.
struct SimTriggerSettings {
    std::uint16_t type_code = 0;            // register 544
    std::uint8_t source = 0;                // 0..19, 20 EXT, 21 EXT/5, 22 AC line
    std::uint8_t slope = 0;                 // register 16
    std::uint16_t coupling_route = 0;       // register 46
    std::uint16_t reject_filter = 0;        // register 808
    std::uint32_t holdoff = 0;              // 3.2 ns counts
    std::uint16_t level0[4] = {};           // raw comparator words
    std::uint16_t level1[4] = {};
    std::uint16_t gate_width[4] = {};
    std::uint16_t condition = 0;            // register 518
    std::uint32_t time_min = 0;
    std::uint32_t time_max = 0;
    std::uint16_t edge_count = 0;           // register 520
    std::uint16_t select_a = 0;             // register 522
    std::uint16_t select_b = 0;             // register 524
    std::uint64_t pattern = 0;              // registers 526..532
    std::uint16_t window_polarity = 0;      // register 534
    bool ac_path() const { return coupling_route == 0x1111 || coupling_route == 0x2222; }
};

SimTriggerSettings decode_trigger_settings(const SimFpga& fpga);

// Publishes a found trigger's fine position at register 4992 for the firmware to read.
void publish_trigger_position(SimFpga& fpga, const SimTriggerResult& r);

class SimTrigger {
public:
    // Reads the registers at every search, so it always follows what the firmware wrote.
    explicit SimTrigger(const SimFpga& fpga);

    // The first trigger at or after in.start (and after the holdoff from in.last_trigger).
    SimTriggerResult find(const SimTriggerInput& in) const;
    // Every trigger in the block in order, each holding off the next, at most max_count.
    std::vector<SimTriggerResult> find_all(const SimTriggerInput& in,
                                           std::size_t max_count = SIZE_MAX) const;

    SimTriggerSettings settings() const;

private:
    const SimFpga& fpga_;
};

// Consecutive blocks of one stream, searched as one: the stream keeps the end of what it
// was fed (enough for crossings and for the time limits the registers hold, at most
// max_history samples) and the last trigger, so a pulse, a delay or a holdoff that spans
// a block boundary is measured as if the blocks were one. Results index the block just fed.
class SimTriggerStream {
public:
    static constexpr std::size_t kMinHistory = 4096;

    explicit SimTriggerStream(const SimFpga& fpga, std::size_t max_history = std::size_t{1} << 20);

    // Forgets the past, for a new capture.
    void restart();
    // The first trigger at or after block.start (block.last_trigger is ignored: the stream
    // knows its own). The block's sources, sample period and frame starts are as for
    // SimTrigger::find; a change of sources or period starts the history afresh.
    SimTriggerResult feed(const SimTriggerInput& block);
    std::vector<SimTriggerResult> feed_all(const SimTriggerInput& block,
                                           std::size_t max_count = SIZE_MAX);
    // Samples of the past each block is searched together with, at most (the block's
    // triggers are looked for from the first of them on, as if the stream began there).
    std::size_t history(double period_ps) const;

private:
    static constexpr std::size_t kLanes = 7;  // CH1..CH4, EXT, AC line, digital

    SimTrigger trig_;
    std::size_t max_history_;
    std::vector<std::uint16_t> hist_[kLanes];
    unsigned present_ = 0;     // which lanes the history holds
    double period_ps_ = 0.0;
    std::size_t held_ = 0;     // samples in the history
    std::int64_t fed_ = 0;     // samples fed since the restart
    std::optional<std::int64_t> last_;  // last trigger, counted like fed_
};

} // namespace osc::sim
