#pragma once
// The test signals on the simulated board's four analog inputs, in volts, as a function of
// time. They come from "sim/board.json" below the runtime root:
//
//   { "seed": 1,
//     "channels": {
//       "CH1": { "type": "sine", "frequency": 1000, "amplitude": 2.0 },
//       "CH2": { "type": "square", "frequency": 1000, "amplitude": 2.0, "duty": 50 } } }
//
// Per channel: "type" (sine, square, pulse, triangle, noise, dc), "frequency" in Hz,
// "amplitude" peak to peak in volts (for "noise" its RMS value), "offset" in volts,
// "phase" in degrees, "duty" in percent (square, pulse), "noise" RMS volts added to any
// type. Sine, square and triangle swing symmetrically about the offset; a pulse rests on
// the offset and rises by the amplitude. Keys the file leaves out keep their defaults.
// A sine may carry harmonics: "harmonics" is a list of [order, amplitude] pairs, each a sine
// of order times the frequency (order a whole number 1..1000, amplitude peak to peak in volts,
// in phase with the fundamental), added to the fundamental:
//   "CH2": { "type": "sine", "frequency": 50, "amplitude": 2.0, "harmonics": [[3, 0.6], [5, 0.3]] }
// An empty list removes them; other kinds ignore them.
// The "digital" and "buses" sections (SimBusSignals) are read beside the channels: an
// analog input that a bus generator drives carries the bus's levels instead of its signal.
//
// A channel of type "G1" or "G2" is wired to that output of the built-in generator; it
// sees the generator's open-circuit voltage divided between the generator's source
// resistance and the channel's input resistance "impedance" (ohms, default 1 MOhm):
//   "channels": { "CH1": { "type": "G1", "impedance": 1000000 } },
//   "generator": { "source_impedance": 50 }
// Which voltage the generator drives comes from the simulated generator (set_generator);
// without one a wired channel reads 0 V. A wired channel may see the output through a device
// under test, a first-order RC filter of corner frequency "fc" (Hz):
//   "CH2": { "type": "G1", "dut": { "filter": "lowpass", "fc": 10000 } }
// ("filter": "none", "lowpass" or "highpass"); the output's wave is scaled by |H(f)| and
// shifted by arg H(f) at the generator's frequency f, its mean by H(0).
//
// Noise is a pure function of (seed, channel, sample index), so a capture is the same
// however often and in whatever order its samples are evaluated.
#include "board/sim/fpga/SimBusSignals.h"
#include "board/sim/fpga/SimGeneratorOutput.h"

#include <array>
#include <cstdint>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace osc::sim {

enum class SignalKind { sine, square, pulse, triangle, noise, dc, generator };
enum class DutFilter { none, lowpass, highpass };

struct SignalSpec {
    SignalKind kind = SignalKind::dc;
    double frequency_hz = 1000.0;
    double amplitude_v = 0.0;  // peak to peak; RMS for noise
    double offset_v = 0.0;
    double phase_deg = 0.0;
    double duty_pct = 50.0;
    double noise_rms_v = 0.0;
    int generator = 0;          // kind generator: output 0 (G1) or 1 (G2)
    double input_ohm = 1e6;     // kind generator: the channel's input resistance
    DutFilter dut = DutFilter::none;  // kind generator: the device under test in between
    double dut_fc_hz = 1000.0;
    bool dead = false;          // a broken input: the ADC reads 4095 whatever comes in ("dead": true)
    std::vector<std::pair<int, double>> harmonics;  // kind sine: (order, peak-to-peak volts)
};

// The device under test's response at f: gain and phase (radians); f 0 gives the DC gain.
void dut_response(DutFilter filter, double fc_hz, double f_hz, double* gain, double* phase_rad);

class SimBoardSignals {
public:
    static constexpr const char* kPath = "/sim/board.json";
    static constexpr int kChannels = 4;

    // The board's defaults: 1 kHz 2 Vpp sine on CH1, 1 kHz 2 Vpp square on CH2, CH3 and
    // CH4 at 0 V.
    SimBoardSignals();

    // Reads a JSON text over the current signals. False when the text is not JSON or a
    // value is unusable; errors() then names each problem, and every channel whose entry
    // had a problem keeps what it had.
    bool parse(const std::string& json);
    // Reads kPath below the runtime root; a missing file keeps the defaults and is no error.
    bool load();
    const std::vector<std::string>& errors() const { return errors_; }

    const SignalSpec& channel(int ch) const { return specs_[static_cast<std::size_t>(ch & 3)]; }
    void set_channel(int ch, const SignalSpec& s);
    std::uint64_t seed() const { return seed_; }
    double generator_source_ohm() const { return source_ohm_; }
    // The generator's outputs as they stand; null: the wired channels read 0 V.
    void set_generator(std::shared_ptr<const SimGeneratorOutput> g) { generator_ = std::move(g); }
    void set_seed(std::uint64_t seed) { seed_ = seed; }
    // The bus generators and digital inputs (never null).
    const std::shared_ptr<const SimBusSignals>& buses() const { return buses_; }
    void set_buses(std::shared_ptr<const SimBusSignals> b) {
        if (b)
            buses_ = std::move(b);
    }

    // Time is whole picoseconds from the board's origin plus a fraction of a second on top,
    // so a long run keeps sample-level precision.
    // The noise-free value at that time.
    double clean_volts(int ch, std::int64_t t0_ps, double dt_s) const;
    // The value with noise; `sample` names the noise draw.
    double volts(int ch, std::int64_t t0_ps, double dt_s, std::uint64_t sample) const;
    // The signal's mean (its DC part, which AC coupling removes).
    double mean_volts(int ch) const;

    // volts() of a run of samples sample0 + k * step (k < n) without the per-sample dispatch,
    // for a channel that carries a plain wave (sine without harmonics, square, pulse,
    // triangle, dc; no noise, no bus, no generator). Sample k lies at (sample0 + k * step) x
    // sample_ps with its lane's skew: lane (lane0 + k * step) mod 8. Every kind but the sine
    // gives exactly what volts() gives; a sine's values may differ from it by up to *error
    // volts (its sine is summed from a polynomial), so a caller that needs volts()'s exact
    // result decides near a boundary with volts() itself. False (nothing written) when the
    // channel carries anything else.
    bool plain_run(int ch, std::int64_t sample0, std::int64_t step, std::int64_t lane0, std::int64_t sample_ps,
                   const std::array<double, 8>& lane_skew_s, std::size_t n, double* out, double* error) const;

    // volts() of a run of samples sample0 + k * step (k < n), sample k at its lane's skew as
    // plain_run() takes it: exactly what volts() gives sample by sample, for any channel, with
    // what the samples share (a generator channel's path through the device under test)
    // worked out once for the run.
    void volts_run(int ch, std::int64_t sample0, std::int64_t step, std::int64_t lane0, std::int64_t sample_ps,
                   const std::array<double, 8>& lane_skew_s, std::size_t n, double* out) const;

    // What plain_run() works out, as a shape: a plain wave's kind (sine, square, pulse, triangle
    // or dc) and its spec; null for anything else. With cycle_at(), a part of the board can tell
    // where such a wave turns or steps over a stretch of samples without making each one.
    const SignalSpec* plain_shape(int ch) const;
    // The fraction of its period channel ch's wave has run at t0_ps + dt_s, as clean_volts()
    // works it out.
    double cycle_at(int ch, std::int64_t t0_ps, double dt_s) const;

    static const char* kind_name(SignalKind k);

private:
    double noise(int ch, std::uint64_t sample, double rms) const;

    // A generator channel's path from the output to the input, the same for every sample.
    struct GeneratorPath {
        double share = 1.0;        // the input's part of the source's voltage
        bool filtered = false;     // a device under test lies in between
        double mean = 0.0;         // the output's mean
        double dc_gain = 1.0;      // the device's gain at 0 Hz and at the output's frequency
        double gain = 1.0;
        std::int64_t shift_ps = 0; // the device's phase shift as a delay
    };
    GeneratorPath generator_path(const SignalSpec& s) const;
    double generator_volts(const SignalSpec& s, const GeneratorPath& path, std::int64_t t_ps) const;
    double generator_volts(const SignalSpec& s, std::int64_t t_ps) const;
    double generator_share(const SignalSpec& s) const;

    std::array<SignalSpec, kChannels> specs_;
    double source_ohm_ = 50.0;
    std::shared_ptr<const SimGeneratorOutput> generator_;
    std::shared_ptr<const SimBusSignals> buses_ = std::make_shared<SimBusSignals>();
    std::uint64_t seed_ = 1;
    std::vector<std::string> errors_;
};

} // namespace osc::sim
