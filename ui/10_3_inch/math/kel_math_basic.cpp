#include "ui/10_3_inch/math/kel_math_basic.h"

#include <algorithm>
#include <vector>

#include "plugins/math/MathControl.h"
#include "ui/10_3_inch/channel/kel_ch_scale.h"
#include "ui/10_3_inch/channel/kel_ch_zero_pos.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_one_check_box.h"
#include "toolkit/lvgl.h"

namespace {
// The source cells hold CH1..CH4: a longer option list writes C4 for every later option.
constexpr int kTopSource = 3;

int16_t below(kel_obj* o, int gap) {
    o->update_layout();
    return static_cast<int16_t>(o->get_y2() + gap);
}
} // namespace

kel_math_basic::kel_math_basic(kel_obj* parent, uint8_t ch) : kel_page(parent, "MATH_BASIC_OPERA"), channel(ch) {
    MathControl* mc = get_math_controller();
    if (!mc)
        return;
    const uint32_t upd = get_event_update();
    std::vector<const char*> opts = page_row_options(this, 0);
    opt = new kel_one_check_box(this, page_row_caption(this, 0), static_cast<int>(opts.size()), opts.data(), 0, 0);
    opt->set_check_look(true);
    opt->set_btn_gap(40);
    opt->set_pos(10, 0);
    opt->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_basic::on_opt);
    opt->add_event(upd, this, &kel_math_basic::on_opt_update);
    mc->bind_base_opt(ch, opt);

    opts = page_row_options(this, 1);
    src1 = new kel_drop_btn_title(this, page_row_caption(this, 1), static_cast<int>(opts.size()), opts.data(), 0, 140, 4);
    src1->set_pos(10, below(opt, 10));
    src1->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_basic::on_src1);
    src1->add_event(upd, this, &kel_math_basic::on_src1_update);
    mc->bind_src1(ch, src1);

    opts = page_row_options(this, 2);
    src2 = new kel_drop_btn_title(this, page_row_caption(this, 2), static_cast<int>(opts.size()), opts.data(), 0, 140, 4);
    src2->set_pos(10, below(src1, 10));
    src2->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_basic::on_src2);
    src2->add_event(upd, this, &kel_math_basic::on_src2_update);
    mc->bind_src2(ch, src2);

    scale = new kel_ch_scale_math(this, page_row_caption(this, 3), ch, 0);
    scale->set_pos(10, below(src2, 10));
    position = new kel_ch_zero_pos_math(this, page_row_caption(this, 4), ch, 0);
    position->set_pos(10, below(scale, 10));
    refresh();
}

void kel_math_basic::refresh() {
    on_opt_update(nullptr);
    on_src1_update(nullptr);
    on_src2_update(nullptr);
    scale->refresh();
    position->refresh();
}

void kel_math_basic::on_opt(kas_event_t*) {
    if (MathControl* mc = get_math_controller())
        mc->set_base_opt(channel, opt->get_selected(), true);
}
void kel_math_basic::on_opt_update(kas_event_t*) {
    if (MathControl* mc = get_math_controller())
        opt->set_selected(mc->get_base_opt(channel));
}
void kel_math_basic::on_src1(kas_event_t*) {
    if (MathControl* mc = get_math_controller())
        mc->set_src1(channel, std::min(src1->get_selected(), kTopSource), true);
}
void kel_math_basic::on_src1_update(kas_event_t*) {
    if (MathControl* mc = get_math_controller())
        src1->set_selected(mc->get_src1(channel));
}
void kel_math_basic::on_src2(kas_event_t*) {
    if (MathControl* mc = get_math_controller())
        mc->set_src2(channel, std::min(src2->get_selected(), kTopSource), true);
}
void kel_math_basic::on_src2_update(kas_event_t*) {
    if (MathControl* mc = get_math_controller())
        src2->set_selected(mc->get_src2(channel));
}
