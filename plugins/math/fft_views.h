#pragma once
// The FFT engines as the rest of the instrument reaches them: one lookup by channel id (the
// FFT controller connects its engines; none until then), the waveform display's waterfall,
// label and trace hooks, and the hold clearing of the vertical controller and the key
// dispatch.
#include "core/vertical/YLinks.h"
#include "runtime_utils/hook_members.h"

#include <cstdint>
#include <functional>

class MathFFT;

// Where the engines are found: filled whole by the FFT controller when it is made
// (fft_controller_engines() in FFTControl.cpp); empty, no engine exists. It stays a link, though
// filled in this folder: the views' tests give an engine of their own without a controller.
struct FftEngineLookup {
    std::function<MathFFT*(int id)> engine;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = FftEngineLookup;
        OSC_FILLS(engine);
    }
};
// The engine of FFT channel id 12..15; null outside that range or before one is connected.
MathFFT* fft_engine(int id);
// Connects the lookup; an empty one disconnects it.
void set_fft_engine_lookup(FftEngineLookup lookup);
// The lookup in place (the hook list describes it).
FftEngineLookup& fft_engine_lookup();

// Colour of each waterfall colour index: 0 black, then blue through green and yellow to red.
const std::uint32_t* fft_waterfall_palette();

// The window composition's FFT traces, markers, waterfall and labels from the engines, filled
// whole; connect_fft_views puts them in place.
struct WaveFftLinks;
WaveFftLinks fft_wave_links();
void connect_fft_views();

// Resets the holds of the channel's engine (the hold clearing of vertical changes).
void clear_fft_engine_hold(int id);

template <class Base = YLinks>
class WithFftYLinks : public Base {
public:
    void clear_fft_hold(int id) override { clear_fft_engine_hold(id); }
};
