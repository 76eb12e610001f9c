#pragma once
// The FFT controller's answers to the acquisition read (the hand-off of source records to the
// engines), to the timebase (an open FFT reloads its parameters after a timebase change) and
// to the vertical controller's hold clearing, each a layer over the links below it.
#include "core/acquire/AcqLinks.h"
#include "core/horizontal/XLinks.h"

#include <cstdint>

// The steps behind the mixins, on the process's controller (no controller: absent answers).
namespace fft_links {
bool present();
int source(int ch);
bool direct_idle(int ch);
int points(int ch);
int divisor(int ch);
// The controller's steps before a record: Nyquist check, the record's sample rate and the
// length's divisor, the re-applications of the frequency window, the waterfall advance; -1
// when the record is too short for the channel's length (nothing to read for it).
int prepare(int ch, double sample_rate, std::int64_t record_points, bool held);
float* input(int ch);
void finish(int ch);
std::uint32_t state_bits(int ch);
void clear_hold(int ch);
bool on(int ch);
void reload(int ch, int kind);
// The acquisition stopped: the open FFTs lay their windows over the record it holds.
void stopped();
} // namespace fft_links

template <class Base = AcqLinks>
class WithFftAcqLinks : public Base {
public:
    bool fft_present() override { return fft_links::present(); }
    // A stop can come before the record held was handed to an FFT (its slot still busy with
    // the one before, or a record too short for a length just set): its window stayed that
    // of the record handed last, of another length or depth, with no record to follow.
    void run_state_changed(bool running) override {
        Base::run_state_changed(running);
        if (!running)
            fft_links::stopped();
    }
    std::uint32_t fft_state_bits(int ch) override { return fft_links::state_bits(ch); }
    void fft_clear_hold(int ch) override { fft_links::clear_hold(ch); }
    int fft_source(int ch) override { return fft_links::source(ch); }
    bool fft_direct_idle(int ch) override { return fft_links::direct_idle(ch); }
    int fft_points(int ch) override { return fft_links::points(ch); }
    int fft_divisor(int ch) override { return fft_links::divisor(ch); }
    int fft_prepare(int ch, double sample_rate, std::int64_t record_points, bool held) override {
        return fft_links::prepare(ch, sample_rate, record_points, held);
    }
    float* fft_input(int ch) override { return fft_links::input(ch); }
    void fft_finish(int ch) override { fft_links::finish(ch); }
};

template <class Base = XLinks>
class WithFftXLinks : public Base {
public:
    bool fft_on(int ch) override { return fft_links::on(ch); }
    void fft_reload_param(int ch, int flag) override { fft_links::reload(ch, flag); }
};
