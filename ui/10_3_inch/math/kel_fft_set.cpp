#include "ui/10_3_inch/math/kel_fft_set.h"

#include <algorithm>
#include <string>

#include "core/acquire/AcquireControl.h"
#include "plugins/math/FFTControl.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/acquire/acquire_modes.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_img.h"
#include "ui/10_3_inch/bott_bar/kel_ch_state_base.h"
#include "ui/10_3_inch/channel/kel_ch_switch.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/math/kel_math_fft.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_btns.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {
// Room left under the tab view inside the body.
constexpr int16_t kBottomMargin = 4;
std::vector<kel_fft_set*>& windows() {
    static std::vector<kel_fft_set*> v;
    return v;
}
FFTControl* fft() { return fft_controller_exists() ? get_fft_controller() : nullptr; }
bool fft_channel(int ch) { return ch >= 12 && ch <= 15; }

kel_img_set ref_set(const char* state) {
    const std::string base = std::string(kChannelPicDir) + "ref/ref_" + state;
    return {base + ".png", base + "_hold.png", base + "_hov.png"};
}
} // namespace

const std::vector<kel_fft_set*>& kel_fft_set::open_windows() { return windows(); }

void kel_fft_set::close_open() {
    auto& v = windows();
    if (v.empty())
        return;
    kel_fft_set* w = v.front();
    w->forget();
    w->close();
}

void kel_fft_set::toggle() {
    if (!windows().empty()) {
        close_open();
        return;
    }
    new kel_fft_set(gScreen(), 12);
}

void kel_fft_set::open_for_channel(kel_obj* parent, int ch) {
    FFTControl* f = fft();
    if (!f)
        return;
    if (!windows().empty()) {
        windows().front()->select_channel(ch);
        return;
    }
    f->set_curr_active(ch);
    (new kel_fft_set(parent, static_cast<uint8_t>(fft_channel(ch) ? ch : 12)))->select_channel(ch);
}

kel_fft_set::kel_fft_set(kel_obj* parent, uint8_t ch)
    : kel_window(parent, kWindowTitleHeight, "FFT_SET", true, true, true), channel(ch) {
    set_size(700, 440);
    center();
    windows().push_back(this);
    set_exclude(5, false);
    enable_title_drag();
    set_outside_close(true);
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    channel_btns = new kel_one_check_btns(bg, 4, 255, true);
    const int n = fill_options(0);
    for (int i = 0; i < 4; ++i) {
        channel_btns->set_btn_images(i, ref_set("on"), ref_set("off"));
        channel_btns->add_text(i, option_texts[i < n ? i : n - 1]);
    }
    channel_btns->set_btn_width(80);
    channel_btns->set_pos(10, 10);
    channel_btns->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_fft_set::on_channel_btn);
    channel_btns->add_event(LV_EVENT_DELETE, this, &kel_fft_set::on_row_deleted);
    FFTControl* f = fft();
    const int c = f ? f->get_curr_active() : 12;
    channel_btns->set_selected(c - 12);
    select_channel(c);
}

kel_fft_set::~kel_fft_set() { forget(); }

void kel_fft_set::forget() {
    auto& v = windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_fft_set::on_channel_btn(kas_event_t*) { select_channel(channel_btns->get_selected() + 12); }

void kel_fft_set::select_channel(int ch) {
    channel = static_cast<uint8_t>(ch);
    if (!fft_channel(ch))
        return;
    channel_btns->set_selected(ch - 12);
    if (content)
        content->close();
    page = nullptr;
    fft_switch = nullptr;
    if (auto_btn)
        auto_btn->close();
    auto_btn = nullptr;
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    content = new kel_widget(bg);
    set_hidden(true);
    build_controls();
    set_hidden(false);
    if (FFTControl* f = fft())
        f->set_curr_active(ch);
}

void kel_fft_set::build_controls() {
    AcquireControl* a = get_acquire_controller();
    YControl* y = get_y_controller();
    XControl* x = get_x_controller();
    if (!a || !y || !x)
        return;
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    if (content->obj) {
        lv_obj_set_size(content->obj, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
        lv_obj_set_style_bg_opa(content->obj, LV_OPA_TRANSP, 0);
    }
    fft_switch = new kel_ch_switch(content, row_text(2), 0, channel);
    channel_btns->update_layout();
    fft_switch->set_pos(10, static_cast<int16_t>(channel_btns->get_y2() + 10));
    fft_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_fft_set::on_switch_changed);
    fft_switch->add_event(get_event_update(), this, &kel_fft_set::on_switch_update);
    x->bind_scale(0, x->is_zoom_enabled(), fft_switch);

    auto_btn = new kel_btn(bg);
    auto_btn->set_text(row_text(3));
    auto_btn->add_event(LV_EVENT_CLICKED, this, &kel_fft_set::on_auto_click);
    auto_btn->add_event(get_event_update(), this, &kel_fft_set::on_auto_update);
    a->bind_acq_status(auto_btn);
    const int16_t w = static_cast<int16_t>(auto_btn->get_text_width() + 20);
    auto_btn->set_img_width(w);
    if (bg->obj)
        lv_obj_update_layout(bg->obj);
    fft_switch->update_layout();
    auto_btn->set_pos(static_cast<int16_t>(bg->get_width() - w - 10), fft_switch->get_y());
    update_enable_state();

    YModel* m = y->get_model(channel);
    fft_switch->set_checked(m && m->get_active());

    // The tab view takes the body's height below the switch row, no more (its pages scroll).
    const int16_t top = static_cast<int16_t>(fft_switch->get_y2() + 20);
    const int16_t room = static_cast<int16_t>(bg->get_height() - top - kBottomMargin);
    page = new kel_math_fft(bg, channel, std::min(kel_math_fft::kViewHeight, room));
    content->update_layout();
    page->set_pos(0, top);
}

void kel_fft_set::update_enable_state() {
    const bool off = is_scan_or_roll();
    if (fft_switch)
        fft_switch->set_disabled(off);
    set_auto_disabled(off);
}

void kel_fft_set::set_auto_disabled(bool off) {
    auto_off = off;
    auto_state.request();
}

void kel_fft_set::apply_auto_state() {
    if (auto_btn)
        auto_btn->set_disabled(auto_off);
}

void kel_fft_set::on_switch() {
    FFTControl* f = fft();
    AcquireControl* a = get_acquire_controller();
    if (!f || !a || !fft_switch)
        return;
    const int on = fft_switch->is_checked() ? 1 : 0;
    if (!on && f->get_fft_mark_list(channel))
        f->set_fft_mark_list(channel, 0, true);
    const int was_on = f->get_fft_onoff(channel);
    f->set_fft_onoff(channel, on);
    if (on) {
        f->set_fft_points(channel, f->get_fft_points(channel), true);
        if (a->get_acq_status() != ACQ_STATUS_STOP && was_on == 0)
            f->set_fft_unit(channel, f->get_fft_unit(channel), true);
    }
    if (page)
        page->apply_mark_type();
}

void kel_fft_set::on_switch_update(kas_event_t*) {
    YControl* y = get_y_controller();
    YModel* m = y ? y->get_model(channel) : nullptr;
    if ((m && m->get_active()) || is_scan_or_roll()) {
        update_enable_state();
        return;
    }
    fft_switch->set_checked(false);
    on_switch();
    update_enable_state();
}

void kel_fft_set::on_auto_click(kas_event_t*) {
    if (FFTControl* f = fft())
        f->fft_autoset(channel);
}

void kel_fft_set::on_auto_update(kas_event_t*) {
    if (AcquireControl* a = get_acquire_controller())
        set_auto_disabled(a->get_acq_status() == ACQ_STATUS_STOP);
}

void kel_fft_set::on_help() {
    if (const auto& open_help = get_help_services().open_help)
        open_help("FFT");
}
