#include "ui/10_3_inch/math/kel_ch_state_fft.h"

#include <cstdio>
#include <string>

#include "core/acquire/AcquireControl.h"
#include "plugins/math/FFTControl.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "base/console_log.h"
#include "ui/10_3_inch/math/fft_sync.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/math/kel_fft_set.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"

namespace {
const char* const kNames[4] = {"FFT1", "FFT2", "FFT3", "FFT4"};

// The axis texts keep to ASCII and the micro sign.
std::string utf8(const std::wstring& w) {
    std::string out;
    for (wchar_t c : w) {
        if (c >= 0 && c < 128)
            out.push_back(static_cast<char>(c));
        else if (c == 181)
            out += "\xC2\xB5";
    }
    return out;
}
bool controllers() {
    return fft_controller_exists() && get_acquire_controller() && get_y_controller() && get_x_controller();
}
} // namespace

kel_ch_state_fft::kel_ch_state_fft(kel_obj* parent, uint8_t ch) : kel_ch_state_base(parent, ch), channel(ch) {
    if (ch < 12 || ch > 15 || !controllers())
        return;
    FFTControl* f = get_fft_controller();
    AcquireControl* a = get_acquire_controller();
    YControl* y = get_y_controller();
    XControl* x = get_x_controller();
    f->bind_fft_unit(ch, scale_label);
    name_label = new kel_label(this, 16, kNames[ch - 12]);
    name_label->set_pos(10, 10);
    info_label = new kel_label(this, 16, "");
    info_label->set_pos(10, 60);
    for (int c = 0; c < 4; ++c)
        if (YModel* m = y->get_model(c)) {
            m->bind_active(this);
            m->bind(YCell::Probe, this);
        }
    a->bind_sample_time(this);
    for (int c = 12; c <= 15; ++c) {
        if (YModel* m = y->get_model(c))
            m->bind_active(this);
        f->bind_fft_refresh(c, this);
    }
    x->bind_scale(0, false, this);
    f->bind_fft_points(ch, this);
    f->bind_fft_freqmode(ch, this);
    f->bind_fft_centerfreq(ch, this);
    f->bind_fft_freqbw(ch, this);
    f->bind_fft_startfreq(ch, this);
    f->bind_fft_endfreq(ch, this);
    f->reload_fft_param(ch, 0);
    add_event(get_event_update(), this, &kel_ch_state_fft::on_update);
    new fft_sync(gScreen(), ch); // lives as long as the screen
    ready = true;
    update_scale_text();
    refresh();
}

void kel_ch_state_fft::picture(const char* name) { set_src((std::string(kChannelPicDir) + "math/" + name).c_str()); }

void kel_ch_state_fft::show_on() {
    picture("math_light.png");
    set_hidden(false);
}

void kel_ch_state_fft::show_off() {
    picture("math_dark.png");
    set_hidden(true);
}

void kel_ch_state_fft::show_selected() {
    picture("math_focus.png");
    set_hidden(false);
}

void kel_ch_state_fft::update_scale_text() {
    YControl* y = get_y_controller();
    if (!y) {
        ERROR_HEADER();
        log_error("y_sys is NULL\r\n");
        return;
    }
    char text[32] = {};
    if (y->get_scale_str(ch_id, text, sizeof text - 1)) {
        std::string s = std::string(text) + "/";
        scale_label->set_text(s.c_str());
    }
    if (scale_label->obj)
        lv_obj_align(scale_label->obj, LV_ALIGN_TOP_RIGHT, -6, 12);
}

void kel_ch_state_fft::refresh() {
    if (!ready || !controllers())
        return;
    FFTControl* f = get_fft_controller();
    YModel* m = get_y_controller()->get_model(channel);
    if (m && m->get_active())
        show_on();
    else
        show_off();
    // As the acquisition published it: the record itself is rewritten by the acquisition thread.
    const double t = get_acquire_controller()->get_source_sample_time(0);
    rate = t != 0 ? 1e12 / t : 0;
    f->set_sample_rate(channel, rate);
    f->update_labels(channel);
    std::wstring rate_text, div_text;
    f->get_rate_texts(channel, &rate_text, &div_text);
    char text[51];
    std::snprintf(text, sizeof text, "%s\n%s/div", utf8(rate_text).c_str(), utf8(div_text).c_str());
    info_label->set_font_size(12);
    info_label->set_pos(10, 50);
    info_label->set_text(text);
}

void kel_ch_state_fft::click_handle() {
    if (!kel_fft_set::open_windows().empty()) {
        kel_fft_set::close_open();
        if (YControl* y = get_y_controller())
            y->set_channel_active(channel, false);
        return;
    }
    kel_fft_set* w = new kel_fft_set(gScreen(), channel);
    w->select_channel(channel);
}
