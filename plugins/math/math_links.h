#pragma once
// The math operations' answers to the acquisition's post-processing (the math channels and the
// FFT steps behind them), to the vertical controller (scale factor and unit of math and FFT
// channels) and to the timebase (a math channel's first source), each a layer over the links
// below it.
#include "core/acquire/AcqEngineLinks.h"
#include "core/acquire/AcqLinks.h"
#include "core/horizontal/XLinks.h"
#include "core/vertical/YLinks.h"

// The steps behind the mixins, on the process's math operations (absent answers without them).
namespace math_links {
bool channel(int ch, int* s1, int* s2, int* type);
void basic(int ch);
float scale_factor(int ch);
void fft_switch_off(int ch);
void fft_prepare(int ch);
void fft_calculate(int ch, bool running);
bool unit(int ch, bool seconds, int* out);
bool fft_unit(int ch, int* out);
bool controller_exists();
int src1(int ch);
bool expression(int ch);
void filter(int ch);
bool design_fir(int order, double low, double high, float* out);
} // namespace math_links

template <class Base = AcqLinks>
class WithMathAcqLinks : public Base {
public:
    bool math_channel(int ch, int* s1, int* s2, int* type) override { return math_links::channel(ch, s1, s2, type); }
    void math_basic(int ch) override { math_links::basic(ch); }
    float math_probe(int ch) override { return math_links::scale_factor(ch); }
    void fft_switch_off(int ch) override { math_links::fft_switch_off(ch); }
    void fft_housekeeping(int ch) override { math_links::fft_prepare(ch); }
    void fft_display_update(int ch, bool running) override { math_links::fft_calculate(ch, running); }
    bool math_expression(int ch) override { return math_links::expression(ch); }
    void math_filter(int ch) override { math_links::filter(ch); }
};

// The acquisition engine's custom-bandwidth FIR, designed as the math low-pass (kind 0).
template <class Base = AcqEngineLinks>
class WithMathEngineLinks : public Base {
public:
    bool design_fir(int order, double low, double high, float* out) override {
        return math_links::design_fir(order, low, high, out);
    }
};

template <class Base = YLinks>
class WithMathYLinks : public Base {
public:
    double math_probe_factor(int id) override { return math_links::scale_factor(id); }
    bool math_unit(int id, bool seconds, int* out) override { return math_links::unit(id, seconds, out); }
    bool fft_unit(int id, int* out) override { return math_links::fft_unit(id, out); }
};

template <class Base = XLinks>
class WithMathXLinks : public Base {
public:
    bool math_controller_exists() override { return math_links::controller_exists(); }
    int math_src1(int ch) override { return math_links::src1(ch); }
};
