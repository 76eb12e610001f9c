#include "ui/10_3_inch/math/kel_ch_state_math.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "core/channel_order/ChannelOrder.h"
#include "plugins/math/MathControl.h"
#include "plugins/math/MathModel.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "base/console_log.h"
#include "data/language/dialog_content.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/channel/math_unit_label.h"
#include "ui/10_3_inch/math/kel_math_set.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"
#include "plugins/math/math_expression_cache.h"

namespace {
const char* const kNames[4] = {"Math1", "Math2", "Math3", "Math4"};
const char* const kSourceNames[4] = {"C1", "C2", "C3", "C4"};
const char* const kOperators[4] = {"+", "-", "x", "\xC3\xB7"};
constexpr int kDialogMathSourceInvalid = 85;
constexpr int kFilterType = 2, kExpressionType = 1;

void circular(kel_label* l, int16_t width) {
    l->set_width(width);
    if (l->obj)
        lv_label_set_long_mode(l->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
}
const char* source_name(int s) { return s >= 0 && s < 4 ? kSourceNames[s] : ""; }
} // namespace

kel_ch_state_math::kel_ch_state_math(kel_obj* parent, uint8_t ch) : kel_ch_state_base(parent, ch), channel(ch) {
    MathControl* mc = get_math_controller();
    if (ch < 4 || ch > 7 || !mc)
        return;
    const uint32_t upd = get_event_update();
    name_label = new kel_label(this, 16, kNames[ch - 4]);
    name_label->set_pos(6, 10);
    valid_label = new kel_label(this, 16, "");
    valid_label->set_pos(58, name_label->get_y());
    circular(valid_label, 64);
    for (int c = 4; c <= 7; ++c)
        mc->bind_math_type(c, valid_label);
    if (MathModel* m = mc->model(ch))
        m->bind(MathCell::expression, valid_label);
    valid_label->add_event(upd, this, &kel_ch_state_math::on_valid_update);
    if (scale_label->obj)
        lv_obj_align(scale_label->obj, LV_ALIGN_TOP_LEFT, 6, 35);
    circular(scale_label, 100);
    opt_label = new kel_label(this, 16, "");
    opt_label->set_pos(6, 56);
    circular(opt_label, 100);
    timebase_observer = new kel_label(this, 16, "");
    timebase_observer->set_hidden(true);
    if (XControl* x = get_x_controller())
        x->bind_scale(ch, false, timebase_observer);
    timebase_observer->add_event(upd, this, &kel_ch_state_math::on_timebase_update);

    if (YControl* y = get_y_controller()) {
        for (int c = 4; c <= 7; ++c)
            if (YModel* m = y->get_model(c))
                m->bind_active(this);
        if (YModel* m = y->get_model(ch))
            m->bind_colour(this);
    }
    mc->bind_math_indep_win(this);
    mc->bind_src1(ch, this);
    mc->bind_src2(ch, this);
    mc->bind_base_opt(ch, this);
    mc->bind_expression_unit(ch, this);
    mc->bind_math_type(ch, this);
    if (MathModel* m = mc->model(ch))
        m->bind(MathCell::expression, this);
    add_event(upd, this, &kel_ch_state_math::on_update);
    ready = true;
    update_src_valid();
    reapply_filter_freqs();
    refresh();
}

void kel_ch_state_math::picture(const char* name) { set_src((std::string(kChannelPicDir) + "math/" + name).c_str()); }

void kel_ch_state_math::show_on() {
    picture("math_light.png");
    YControl* y = get_y_controller();
    YModel* m = y ? y->get_model(channel) : nullptr;
    set_color_by_mask((std::string(kChannelPicDir) + "math/math_light_mod.png").c_str(), m ? m->get_colour() : 0);
    set_hidden(false);
}

void kel_ch_state_math::show_off() {
    picture("math_dark.png");
    set_hidden(true);
}

void kel_ch_state_math::show_selected() {
    picture("math_focus.png");
    set_hidden(false);
}

void kel_ch_state_math::refresh() {
    MathControl* mc = get_math_controller();
    YControl* y = get_y_controller();
    if (!ready || !mc || !y)
        return;
    YModel* m = y->get_model(channel);
    if (m && m->get_active())
        show_on();
    else
        show_off();
    const int type = mc->get_math_type(channel);
    if (type == 0) {
        char text[20] = {};
        const int op = mc->get_base_opt(channel);
        if (op >= 0 && op <= 3)
            std::snprintf(text, sizeof text, "%s%s%s", source_name(mc->get_src1(channel)), kOperators[op],
                          source_name(mc->get_src2(channel)));
        opt_label->set_text(text);
    } else if (type == kExpressionType) {
        char text[129] = {};
        mc->get_expression(channel, text, sizeof text - 1);
        opt_label->set_text(text);
    } else if (type == kFilterType) {
        opt_label->set_text("Filter");
    } else {
        opt_label->set_text("");
    }
    update_scale_text();
}

void kel_ch_state_math::update_scale_text() {
    YControl* y = get_y_controller();
    if (!y) {
        ERROR_HEADER();
        log_error("y_sys is NULL\r\n");
        return;
    }
    char text[11] = {};
    y->get_scale_str(channel, text, sizeof text);
    const std::string s = std::string(text) + math_expression_suffix(channel);
    scale_label->set_text(s.c_str());
}

void kel_ch_state_math::update_src_valid() {
    MathControl* mc = get_math_controller();
    if (!mc)
        return;
    if (mc->get_math_type(channel) != kExpressionType) {
        valid_label->set_text("");
        return;
    }
    char text[101] = {};
    mc->get_expression(channel, text, 100);
    wchar_t wide[101] = {};
    for (int i = 0; i < 100 && text[i]; ++i)
        wide[i] = static_cast<unsigned char>(text[i]);
    bool valid = false;
    {
        std::lock_guard<std::mutex> g(math_expression_mutex());
        if (mso_exp::cExpression* e = get_compiled_expression(wide, channel)) {
            valid = true;
            for (int c = 4; c <= 7; ++c)
                if (e->uses_source(c) && mc->get_math_type(c) == kFilterType)
                    valid = false;
        }
    }
    valid_label->set_text(valid ? "" : get_dialog_content(kDialogMathSourceInvalid).c_str());
}

void kel_ch_state_math::reapply_filter_freqs() {
    MathControl* mc = get_math_controller();
    if (!mc)
        return;
    mc->set_filter_freq(channel, 0, true, mc->get_filter_freq_low(channel));
    mc->set_filter_freq(channel, 1, true, mc->get_filter_freq_high(channel));
}

void kel_ch_state_math::click_handle() {
    YControl* y = get_y_controller();
    MathControl* mc = get_math_controller();
    if (!y || !mc)
        return;
    if (!kel_math_set::open_windows().empty()) {
        if (ChannelOrder::instance().selected() == channel) {
            kel_math_set::toggle();
            y->set_channel_active(channel, false);
            return;
        }
    } else {
        new kel_math_set(gScreen(), channel);
    }
    y->set_channel_active(channel, true);
    mc->set_math_active_ch(channel, true);
}
