#include "ui/10_3_inch/math/fft_sync.h"

#include "plugins/math/FFTControl.h"
#include "core/horizontal/XControl.h"

namespace {
fft_sync*& last_page() {
    static fft_sync* p = nullptr;
    return p;
}
} // namespace

fft_sync* fft_sync::last() { return last_page(); }

fft_sync::fft_sync(kel_obj* parent, uint16_t ch) : kel_page(parent, "fft_sync"), channel(ch) {
    set_hidden(true);
    if (XControl* x = get_x_controller()) {
        x->bind_scale(0, false, this);
        scale_index = x->get_scale_index(0, false);
    }
    if (fft_controller_exists()) {
        get_fft_controller()->bind_fft_unit(ch, this);
        unit = get_fft_controller()->get_fft_unit(ch);
    }
    last_page() = this;
}
