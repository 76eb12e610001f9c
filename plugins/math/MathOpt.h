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

private:
    MathSource source_of(int s) const;

    MathControl* math_ = nullptr;
    FFTControl* fft_ = nullptr;
    ScaleAdapter adapter_;
};

// Point by point out := a (op) b over count points from out.info->Left; op is the channel's
// basic operation. Invalid, clipped or zero source codes give FLT_MAX, as does a division by
// zero volts.
void binary_calulate(int ch, MathSource& out, const MathSource& a, const MathSource& b, int count);
int base_math_calculate(int ch);

// Creates the math operations (and through them both controllers) once; 1 on success.
int math_opt_init();
// The math operations; null before math_opt_init.
MathOpt* get_math_opt();
