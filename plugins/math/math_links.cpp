#include "plugins/math/math_links.h"

#include "plugins/math/FFTControl.h"
#include "plugins/math/MathControl.h"
#include "plugins/math/MathOpt.h"

namespace {
MathControl* controller() { return math_controller_exists() ? get_math_controller() : nullptr; }
FFTControl* fft() {
    MathOpt* o = get_math_opt();
    return o ? o->fft() : nullptr;
}
} // namespace

namespace math_links {

bool channel(int ch, int* s1, int* s2, int* type) {
    MathControl* c = controller();
    if (!c || !c->model(ch))
        return false;
    if (s1)
        *s1 = c->get_src1(ch);
    if (s2)
        *s2 = c->get_src2(ch);
    if (type)
        *type = c->get_math_type(ch);
    return true;
}

void basic(int ch) {
    if (MathOpt* o = get_math_opt())
        o->base_math_calculate(ch);
}

float scale_factor(int ch) {
    MathOpt* o = get_math_opt();
    return o ? o->get_scale_factor(ch) : 1.0f;
}

void fft_switch_off(int ch) {
    FFTControl* f = fft();
    if (!f)
        return;
    // Runs every iteration for each closed channel: the cell's observers hear only a change.
    if (f->get_fft_onoff(ch) != 0)
        f->set_fft_onoff(ch, 0);
    else if (MathFFT* e = f->engine(ch))
        e->set_onoff(0);
}

void fft_prepare(int ch) {
    if (MathOpt* o = get_math_opt())
        o->fft_prepare(ch);
}

void fft_calculate(int ch, bool running) {
    if (MathOpt* o = get_math_opt())
        o->fft_calculate(ch, running ? 1 : 0);
}

bool unit(int ch, bool seconds, int* out) {
    MathControl* c = controller();
    if (!c || !c->model(ch))
        return false;
    if (out)
        *out = c->get_math_unit(ch, seconds);
    return true;
}

bool fft_unit(int ch, int* out) {
    FFTControl* f = fft();
    if (!f || !f->model(ch))
        return false;
    if (out)
        *out = f->get_fft_unit(ch);
    return true;
}

bool controller_exists() { return math_controller_exists(); }

int src1(int ch) {
    MathControl* c = controller();
    return c ? c->get_src1(ch) : 0;
}

bool expression(int ch) {
    MathOpt* o = get_math_opt();
    return o && o->advance_calculate(ch) == 1;
}

void filter(int ch) {
    if (MathOpt* o = get_math_opt())
        o->filter_calculate(ch);
}

bool design_fir(int order, double low, double high, float* out) {
    if (!out || order < 1 || !get_math_opt())
        return false;
    MathOpt::make_fir(0, out, order, low, high);
    return true;
}

} // namespace math_links
