#pragma once
// The generator window's previews, computed from the settings alone: one period of the carrier,
// the AM (and ASK) product with its envelope, and the phase-accumulating preview that FM, FSK
// and sweep share. Full scale is 32767 for waves, 16383 for modulating tables and envelopes.
#include <cstdint>

inline constexpr int kAwgPreviewFull = 32767;
inline constexpr int kAwgModFull = 16383;
inline constexpr int kAwgModPoints = 1024;
inline constexpr int kAwgAccumPoints = 4096;

// What a carrier preview needs of a channel.
struct awg_carrier_settings {
    int base_wave = 0; // awg_base_wave_t
    double phase = 0;  // degrees
    double duty = 50;  // percent
    double symmetry = 50;
    const char* arb_path = nullptr; // resolved file of the arbitrary wave
};

// n samples of one carrier period (n up to 4096): sine, square (also pulse), ramp, the
// arbitrary file resampled (flat when it cannot be read), noise (the same every call), DC flat.
void awg_carrier_samples(const awg_carrier_settings& s, std::int16_t* out, int n);
// The same from a channel's cells (through the generator controller); zeros without it.
void gen_preview_samples(int channel, std::int16_t* out, int n);

// The AM product of 1024 carrier samples and a 1024-sample modulating table (0..16383) at a
// depth in percent, for carrier frequency f and modulating frequency fm: out the modulated
// wave (full scale 32767), envelope its envelope (full scale 16383).
void awg_am_preview(const std::int16_t* carrier, const std::uint16_t* mod, double depth, double f, double fm,
                    std::int16_t* out, std::int16_t* envelope);

// The phase-accumulating preview: carrier 4096 samples, mod 1024 samples (0..16383), centre
// frequency F, half span S and modulating rate R; out 1024 samples.
void awg_accum_preview(const std::int16_t* carrier, const std::uint16_t* mod, float F, float S, float R,
                       std::int16_t* out);

struct awg_accum_params {
    float F = 0, S = 0, R = 0;
};
awg_accum_params awg_fm_params(double f, double deviation, double fm);
awg_accum_params awg_fsk_params(double f, double hop, double rate);
awg_accum_params awg_sweep_params(double start, double stop, double time);
