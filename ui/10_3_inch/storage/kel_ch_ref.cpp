#include "ui/10_3_inch/storage/kel_ch_ref.h"

#include "core/channel_order/ChannelOrder.h"
#include "core/vertical/YControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/storage/kel_ref_set.h"

#include <string>

kel_ch_ref::kel_ch_ref(kel_obj* parent, const char* label_text, uint8_t ch) : kel_ch_state_base(parent, ch), channel(ch) {
    label = new kel_label(this, 12, label_text ? label_text : "");
    label->set_pos(10, 10);
    picture("math_dark.png");
    set_hidden(true);
    if (YControl* y = get_y_controller()) {
        for (int c = 8; c <= 11; ++c)
            if (YModel* m = y->get_model(c))
                m->bind_active(this);
        if (YModel* m = y->get_model(ch))
            m->bind_colour(this);
    }
    add_event(get_event_update(), this, &kel_ch_ref::on_update);
    update_channel();
}

void kel_ch_ref::picture(const char* name) { set_src((std::string(kChannelPicDir) + "math/" + name).c_str()); }

void kel_ch_ref::show_active() {
    picture("math_light.png");
    set_hidden(false);
    YControl* y = get_y_controller();
    YModel* m = y ? y->get_model(channel) : nullptr;
    set_color_by_mask((std::string(kChannelPicDir) + "math/math_light_mod.png").c_str(), m ? m->get_colour() : 0);
}

void kel_ch_ref::show_inactive() {
    picture("math_dark.png");
    set_hidden(true);
}

void kel_ch_ref::show_focused() {
    picture("math_focus.png");
    set_hidden(false);
}

void kel_ch_ref::update_channel() {
    YControl* y = get_y_controller();
    YModel* m = y ? y->get_model(channel) : nullptr;
    if (m && m->get_active())
        show_active();
    else
        show_inactive();
    update_scale_text();
}

void kel_ch_ref::click_handle() {
    YControl* y = get_y_controller();
    if (!y)
        return;
    YModel* m = y->get_model(channel);
    if (channel > 15 || !m || !m->get_active()) {
        y->set_channel_active(channel, true);
        return;
    }
    if (ChannelOrder::instance().selected() == channel) {
        if (!kel_ref_set::open_window()) {
            open_ref_set(gScreen(), channel);
        } else {
            kel_ref_set::close_open();
            y->set_channel_active(channel, false);
        }
        return;
    }
    y->set_channel_active(channel, true);
    if (kel_ref_set* w = open_ref_set(gScreen(), channel))
        w->set_channel(channel);
}
