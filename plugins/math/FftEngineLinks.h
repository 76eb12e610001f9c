#pragma once
// What an FFT engine asks of the acquisition core: whether the acquisition runs, a channel's
// zero position, coupling and scale, and the FFT channel's scale index for the automatic
// vertical scale. The base class answers from the process's vertical and acquisition
// controllers (stopped, position 0, scale 0 without them); tests connect their own answers.
class FftEngineLinks {
public:
    virtual ~FftEngineLinks() = default;

    virtual bool acquisition_running();
    // Zero position of the channel in display codes (500 per division).
    virtual int position(int id);
    // 2 = ground.
    virtual int coupling(int id);
    // Scale per division in the channel's unit (volts with the probe applied; dB or volts for
    // an FFT channel).
    virtual double scale_per_div(int id);
    // The channel's scale index; false when its model has none.
    virtual bool scale_index(int id, int* out);
    // Stores the scale index with notification.
    virtual void set_scale_index(int id, int index);
    virtual void push_command(int id);
};

FftEngineLinks& fft_engine_links();
// Connects links; null reconnects the controllers' answers. The object must outlive its use.
void set_fft_engine_links(FftEngineLinks* links);
