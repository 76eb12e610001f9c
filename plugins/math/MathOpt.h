#pragma once
// The math operations of the acquisition's post-processing: it creates the math and FFT
// controllers and turns acquired records into the waveforms of the math channels (ids 4..7)
// and the FFT channels (ids 12..15). Runs on the acquisition thread under "mtxMainThread";
// get_scale_factor is also asked by the threads that read a channel's vertical scale.
#include <cstdint>

class MathControl;
class FFTControl;
struct DATA_ZOOM_INFO;

// One operand or the result of the basic operation, in codes: 500 per division, zero volts
// at `zero`, `volts` per code (negative for an inverted source).
struct MathSource {
    float* data = nullptr;
    std::int16_t zero = 2048;
    float volts = 0;
    const DATA_ZOOM_INFO* info = nullptr;  // the points start at its Left
};

class MathOpt {
public:
    // The vertical scale search step (yscale_adapt's form).
    using ScaleAdapter = bool (*)(int scale, int amp, int margin, int max_step, int* out);

    MathOpt();

    MathControl* math() const { return math_; }
    FFTControl* fft() const { return fft_; }

    // Math channel ch as the sum, difference, product or quotient of its two sources, with the
    // one-shot vertical auto-scale when requested; records the channel's vertical settings
    // with its data. 1.
    int base_math_calculate(int ch);
    // The factor applied to a math or FFT channel's tabulated volts per division (and recorded
    // with its data): probe factors of the sources by operation; 1 for other channels.
    float get_scale_factor(int ch);

    // FFT steps of the post-processing: FFT1 refreshes the engines' buffers; an FFT channel
    // with an open source renders its spectrum into its display buffer, one whose source is
    // closed shows no trace.
    void fft_prepare(int ch);
    void fft_calculate(int ch, int acq_status);

    // Test seam: the scale search of the auto-scale (yscale_adapt by default).
    void set_scale_adapter(ScaleAdapter a);

    // Advanced math (type 1): the stored expression evaluated over the record into the
    // channel's main wave buffer; 1 when it was, 0 when the channel shows nothing.
    int advance_calculate(int ch);
    // Filter math (type 2): the source's display record through the channel's FIR filter into
    // the channel's display buffer.
    void filter_calculate(int ch);
    // The N + 1 taps of an order-N windowed-sinc filter: kind 0 low-pass at b (unit gain at
    // DC), 1 high-pass at a, 2 band-pass a..b, 3 band-stop a..b; edges as fractions of the
    // Nyquist frequency. Nothing for N below 0 (fir_design) or 1 (make_fir) or another kind.
    static void fir_design(int kind, float* h, int n, double a, double b);
    static void make_fir(int kind, float* h, int n, double a, double b);
    // Whether the channel's filter settings changed since its table was designed (and records
    // them when they did).
    bool filter_params_changed(int ch);
    // Tables designed so far (all channels).
    int filter_designs() const { return designs_; }

private:
    MathSource source_of(int s) const;
    void filter(int ch, MathSource& out, const MathSource& src, const DATA_ZOOM_INFO& info);

    // Per math channel: the filter's work buffers, its taps and the settings they were made for.
    struct FilterState {
        static constexpr int kBuffer = 1081;
        float in[kBuffer] = {};
        float out[kBuffer] = {};
        float coef[144] = {};
        std::int16_t params[4] = {};
    };
    FilterState filters_[4];
    int designs_ = 0;
    MathControl* math_ = nullptr;
    FFTControl* fft_ = nullptr;
    ScaleAdapter adapter_;
};

// Point by point out := a (op) b over count points from out.info->Left; op is the channel's
// basic operation. Invalid, clipped or zero source codes give FLT_MAX, as does a division by
// zero volts.
void binary_calulate(int ch, MathSource& out, const MathSource& a, const MathSource& b, int count);
int base_math_calculate(int ch);

// The cursor columns A and B of a math channel's window (installed by the cursor control;
// without it the advance range cannot be limited and the channel shows nothing).
void set_math_cursor_columns(bool (*columns)(int ch, int* xa, int* xb));
bool math_cursor_columns(int ch, int* xa, int* xb);

// Creates the math operations (and through them both controllers) once; 1 on success.
int math_opt_init();
// The math operations; null before math_opt_init.
MathOpt* get_math_opt();
