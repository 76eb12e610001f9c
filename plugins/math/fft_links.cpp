#include "plugins/math/fft_links.h"

#include "plugins/math/FFTControl.h"
#include "plugins/math/FftEngineLinks.h"

namespace {
FFTControl* controller() { return fft_controller_exists() ? get_fft_controller() : nullptr; }
} // namespace

namespace fft_links {

bool present() { return controller() != nullptr; }

int source(int ch) {
    FFTControl* c = controller();
    return c && c->model(ch) ? c->get_fft_src(ch) : -1;
}

bool direct_idle(int ch) {
    FFTControl* c = controller();
    return c && c->slot_ready(ch) && c->sample_buffer(ch) != nullptr;
}

int points(int ch) {
    FFTControl* c = controller();
    return c ? c->get_fft_length(ch) : 0;
}

// The divisor the engine took with the record (prepare runs first).
int divisor(int ch) {
    FFTControl* c = controller();
    MathFFT* e = c ? c->engine(ch) : nullptr;
    return e ? e->get_divisor() : 1;
}

int prepare(int ch, double sample_rate, std::int64_t record_points, bool held) {
    FFTControl* c = controller();
    return c && c->prepare_record(ch, sample_rate, record_points, held) ? 0 : -1;
}

float* input(int ch) {
    FFTControl* c = controller();
    return c ? c->sample_buffer(ch) : nullptr;
}

void finish(int ch) {
    if (FFTControl* c = controller())
        c->mark_new_record(ch);
}

std::uint32_t state_bits(int ch) {
    FFTControl* c = controller();
    return c ? static_cast<std::uint32_t>(c->get_trace_mask(ch)) : 0;
}

void clear_hold(int ch) {
    if (FFTControl* c = controller())
        c->clear_fft_hold(ch);
}

bool on(int ch) {
    FFTControl* c = controller();
    return c && c->model(ch) && fft_engine_links().channel_open(ch);
}

void reload(int ch, int kind) {
    if (FFTControl* c = controller())
        c->reload_fft_param(ch, kind);
}

void stopped() {
    if (controller())
        fft_engine_links().read_held_record();
}

} // namespace fft_links
