#include "ui/10_3_inch/math/kel_math_set.h"

#include <algorithm>
#include <string>

#include "plugins/math/MathControl.h"
#include "ui/10_3_inch/channel/kel_ch_color.h"
#include "ui/10_3_inch/channel/kel_ch_label.h"
#include "ui/10_3_inch/channel/kel_ch_label_en.h"
#include "ui/10_3_inch/bott_bar/kel_ch_state_base.h"
#include "ui/10_3_inch/channel/kel_ch_switch.h"
#include "widgets/kel_checkbox.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "ui/10_3_inch/math/kel_math_advance.h"
#include "ui/10_3_inch/math/kel_math_basic.h"
#include "ui/10_3_inch/math/kel_math_filter.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_btns.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {
std::vector<kel_math_set*>& windows() {
    static std::vector<kel_math_set*> v;
    return v;
}
bool math_channel(int ch) { return ch >= 4 && ch <= 7; }
constexpr int16_t kWidth = 750, kHeight = 440;
constexpr int16_t kRightMargin = 10;
const char* const kHelpPages[3] = {"MATH", "ADVANCE", "FILTER"};

kel_img_set ref_set(const char* state) {
    const std::string base = std::string(kChannelPicDir) + "ref/ref_" + state;
    return {base + ".png", base + "_hold.png", base + "_hov.png"};
}
} // namespace

const std::vector<kel_math_set*>& kel_math_set::open_windows() { return windows(); }

void kel_math_set::toggle() {
    auto& v = windows();
    if (!v.empty()) {
        kel_math_set* w = v.front();
        w->forget();
        w->close();
        return;
    }
    MathControl* mc = get_math_controller();
    new kel_math_set(gScreen(), static_cast<uint8_t>(mc ? mc->get_math_active_ch() : 4));
}

void kel_math_set::new_del_instance(kel_obj*) { toggle(); }

void kel_math_set::open_for_channel(kel_obj* parent, int ch) {
    MathControl* mc = get_math_controller();
    if (!mc || !math_channel(ch))
        return;
    if (windows().empty())
        new kel_math_set(parent, static_cast<uint8_t>(ch));
    mc->set_math_active_ch(ch, true);
}

kel_math_set::kel_math_set(kel_obj* parent, uint8_t ch)
    : kel_window(parent, kWindowTitleHeight, "MATH_SET", true, true, true), channel(ch) {
    enable_title_drag();
    set_size(kWidth, kHeight);
    // Centred on the band between the top bar (rows 0..44) and the bottom bar (from row 511),
    // 22 rows above the screen's centre: the bottom bar stays in sight.
    if (obj)
        lv_obj_align(obj, LV_ALIGN_CENTER, 0, -22);
    set_exclude(5, false);
    windows().push_back(this);
    set_outside_close(true);
    MathControl* mc = get_math_controller();
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    channel_btns = new kel_one_check_btns(bg, 4, 255, true);
    const int n = fill_options(0);
    for (int i = 0; i < 4; ++i) {
        channel_btns->set_btn_images(i, ref_set("on"), ref_set("off"));
        if (i < n)
            channel_btns->add_text(i, option_texts[i]);
    }
    channel_btns->set_btn_width(80);
    channel_btns->set_pos(10, 10);
    channel_btns->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_set::on_channel_btn);
    channel_btns->add_event(get_event_update(), this, &kel_math_set::on_channel_update);
    channel_btns->add_event(LV_EVENT_DELETE, this, &kel_math_set::on_row_deleted);
    if (mc)
        mc->bind_math_active_ch(channel_btns);

    indep = new kel_checkbox(bg, row_text(1));
    indep->set_pos(static_cast<int16_t>(kWidth / 2), channel_btns->get_y());
    indep->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_set::on_indep);
    indep->add_event(get_event_update(), this, &kel_math_set::on_indep_update);
    if (mc)
        mc->bind_math_indep_win(indep);
    rebuild();
    on_indep_update(nullptr);
}

kel_math_set::~kel_math_set() { forget(); }

void kel_math_set::forget() {
    auto& v = windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_math_set::on_channel_btn(kas_event_t*) {
    if (MathControl* mc = get_math_controller())
        mc->set_math_active_ch(channel_btns->get_selected() + 4, true);
}

void kel_math_set::on_indep(kas_event_t*) {
    if (MathControl* mc = get_math_controller())
        mc->set_math_indep_win(indep->is_checked() ? 1 : 0, true);
}

void kel_math_set::on_indep_update(kas_event_t*) {
    MathControl* mc = get_math_controller();
    indep->set_checked(mc && mc->get_math_indep_win() != 0);
}

void kel_math_set::rebuild() {
    MathControl* mc = get_math_controller();
    if (mc && math_channel(mc->get_math_active_ch()))
        channel = static_cast<uint8_t>(mc->get_math_active_ch());
    channel_btns->set_selected(channel - 4);
    if (content)
        content->close();
    ch_switch = nullptr;
    type = nullptr;
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    content = new kel_widget(bg);
    if (content->obj) {
        lv_obj_set_size(content->obj, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
        lv_obj_set_style_bg_opa(content->obj, LV_OPA_TRANSP, 0);
    }
    set_hidden(true);
    build_controls();
    set_hidden(false);
}

void kel_math_set::build_controls() {
    MathControl* mc = get_math_controller();
    if (!mc)
        return;
    channel_btns->update_layout();
    ch_switch = new kel_ch_switch(content, row_text(2), 0, channel);
    ch_switch->set_pos(10, static_cast<int16_t>(channel_btns->get_y2() + 20));

    const int n = fill_options(3);
    type = new kel_drop_btn_title(content, row_text(3), n, option_texts, 0, 140, 0);
    ch_switch->update_layout();
    type->set_pos(static_cast<int16_t>(kWidth / 2), ch_switch->get_y());
    type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_math_set::on_type);
    type->add_event(get_event_update(), this, &kel_math_set::on_type_update);
    type->set_selected(mc->get_math_type(channel));
    page_type = -1;
    update_opera_page();
    mc->bind_math_type(channel, type);

    auto* label_en = new kel_ch_label_en(content, row_text(4), 0, channel);
    label_en->set_pos(ch_switch->get_x(), static_cast<int16_t>(ch_switch->get_y2() + 250));
    auto* label = new kel_ch_label(content, row_text(5), 260, 0, channel);
    label_en->update_layout();
    label->set_pos(static_cast<int16_t>(kWidth / 2 - 110), label_en->get_y());
    auto* colour = new kel_ch_color(content, channel);
    // The colour button keeps to the window's right edge, whatever its caption's width.
    colour->update_layout();
    colour->set_pos(static_cast<int16_t>(kWidth - kRightMargin - colour->get_width()), label_en->get_y());
}

void kel_math_set::on_type(kas_event_t*) {
    if (MathControl* mc = get_math_controller())
        mc->set_math_type(channel, type->get_selected(), true);
}

void kel_math_set::on_type_update(kas_event_t*) {
    if (MathControl* mc = get_math_controller())
        type->set_selected(mc->get_math_type(channel));
    page_step.request();
}

void kel_math_set::update_opera_page() {
    MathControl* mc = get_math_controller();
    if (!mc || !type)
        return;
    if (page) {
        page->close();
        page = nullptr;
    }
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    page_type = mc->get_math_type(channel);
    if (page_type == 0)
        page = new kel_math_basic(bg, channel);
    else if (page_type == 1)
        page = new kel_math_advance(bg, channel);
    else if (page_type == 2)
        page = new kel_math_filter(bg, channel);
    if (page) {
        type->update_layout();
        page->set_pos(0, static_cast<int16_t>(type->get_y2() + 10));
    }
}

void kel_math_set::on_help() {
    MathControl* mc = get_math_controller();
    const int t = mc ? mc->get_math_type(channel) : 0;
    if (const auto& open_help = get_help_services().open_help)
        if (t >= 0 && t <= 2)
            open_help(kHelpPages[t]);
}
