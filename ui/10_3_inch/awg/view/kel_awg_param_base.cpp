#include "ui/10_3_inch/awg/view/kel_awg_param_base.h"

#include "ui/10_3_inch/awg/view/awg_preview.h"
#include "ui/10_3_inch/awg/view/kel_awg_amp_offset.h"
#include "ui/10_3_inch/awg/view/kel_awg_freq.h"
#include "ui/10_3_inch/awg/view/kel_awg_duty.h"
#include "ui/10_3_inch/awg/view/kel_awg_phase.h"
#include "ui/10_3_inch/awg/view/kel_awg_rise_fall_time.h"
#include "ui/10_3_inch/awg/view/kel_awg_symmetry.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int16_t kPageWidth = 330;
// The rows of editor bits 0..6 (bit 6, rise and fall, takes two).
constexpr int16_t kRowHeight[7] = {50, 100, 50, 50, 50, 50, 100};
} // namespace

kel_awg_param_base::kel_awg_param_base(kel_obj* parent, uint8_t ch) : kel_widget(parent), channel(ch) {
    if (!obj)
        return;
    set_size(kPageWidth, 10);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
}

void kel_awg_param_base::add_editors(uint32_t mask, int16_t y) {
    for (int bit = 0; bit < 7; bit++) {
        if (!(mask & (1u << bit)))
            continue;
        kel_obj* e = nullptr;
        switch (bit) {
        case 0: e = new kel_awg_freq(this, channel); break;
        case 1: e = new kel_awg_amp_offset(this, channel); break;
        case 3: e = new kel_awg_phase(this, channel); break;
        case 4: e = new kel_awg_duty(this, channel); break;
        case 5: e = new kel_awg_symmetry(this, channel); break;
        case 6: e = new kel_awg_rise_fall_time(this, channel); break;
        default: break;
        }
        if (e)
            e->set_pos(0, y);
        y = (int16_t)(y + kRowHeight[bit]);
    }
    set_size(kPageWidth, y);
}

void kel_awg_param_base::gen_preview_samples(std::int16_t* out, int n) { ::gen_preview_samples(channel, out, n); }
