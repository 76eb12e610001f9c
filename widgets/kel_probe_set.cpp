#include "widgets/kel_probe_set.h"

#include "core/channel_board/ProbeControl.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_switch.h"
#include "toolkit/lvgl.h"

namespace {
kel_probe_set* g_instance = nullptr;
constexpr int kInfoLines = 4;
constexpr int kFirstInfoRow = 2;
} // namespace

kel_probe_set* probe_set_instance() { return g_instance; }

kel_probe_set* probe_set_toggle(kel_obj* parent, std::uint8_t channel) {
    if (g_instance) {
        g_instance->close();
        g_instance = nullptr;
        return nullptr;
    }
    g_instance = new kel_probe_set(parent, channel);
    g_instance->center();
    return g_instance;
}

kel_probe_set::kel_probe_set(kel_obj* parent, std::uint8_t ch)
    : kel_window(parent, kWindowTitleHeight, "PROBE_SET", true, true, false), channel(ch) {
    set_size(600, 280);
    add_event(LV_EVENT_DELETE, this, &kel_probe_set::cb_deleted);
    ProbeControl& probe = ProbeControl::instance();

    led_switch = new kel_switch(background, row_text(0), 1);
    led_switch->set_pos(20, 20);
    probe.bind_probe_led_state(channel, led_switch);
    led_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_probe_set::cb_led_changed);
    led_switch->add_event(get_event_update(), this, &kel_probe_set::cb_led_update);

    const int n = fill_options(1);
    key_function = new kel_drop_btn_title(background, row_text(1), n, option_texts, 0, 200, 4);
    key_function->set_pos((int16_t)(led_switch->get_x() + led_switch->get_width() + 60), led_switch->get_y());
    probe.bind_probe_key_function(channel, key_function);
    key_function->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_probe_set::cb_key_changed);
    key_function->add_event(get_event_update(), this, &kel_probe_set::cb_key_update);

    for (int i = 0; i < kInfoLines; ++i) {
        info_caption[i] = new kel_label(background, 16, row_text(kFirstInfoRow + i));
        info_value[i] = new kel_label(background, 16, "");
        if (i == 0) {
            info_caption[i]->set_pos(led_switch->get_x(),
                                     (int16_t)(key_function->get_y() + key_function->get_height() + 20));
            info_value[i]->set_pos((int16_t)(info_caption[i]->get_x() + info_caption[i]->get_width() + 80),
                                   info_caption[i]->get_y());
        } else {
            info_caption[i]->set_pos(info_caption[i - 1]->get_x(),
                                     (int16_t)(info_caption[i - 1]->get_y() + info_caption[i - 1]->get_height() + 20));
            info_value[i]->set_pos(info_value[i - 1]->get_x(), info_caption[i]->get_y());
        }
    }
    probe.bind_probe_state(channel, info_caption[0]);
    info_caption[0]->add_event(get_event_update(), this, &kel_probe_set::cb_probe_state);

    enable_title_drag();
    set_outside_close(true);
    set_exclude(4, false);
    cb_led_update(nullptr);
    cb_key_update(nullptr);
}

kel_probe_set::~kel_probe_set() {
    if (g_instance == this)
        g_instance = nullptr;
}

void kel_probe_set::cb_deleted(kas_event_t*) {
    if (g_instance == this)
        g_instance = nullptr;
}

void kel_probe_set::cb_led_changed(kas_event_t*) {
    ProbeControl::instance().set_probe_led_state(channel, led_switch->is_checked() ? 1 : 0, true);
}

void kel_probe_set::cb_led_update(kas_event_t*) {
    led_switch->set_checked(ProbeControl::instance().get_probe_led_state(channel) != 0);
}

void kel_probe_set::cb_key_changed(kas_event_t*) {
    const int i = key_function->get_selected();
    if (i >= 0)
        ProbeControl::instance().set_probe_key_function(channel, (std::uint8_t)i, true);
}

void kel_probe_set::cb_key_update(kas_event_t*) {
    key_function->set_selected(ProbeControl::instance().get_probe_key_function(channel));
}

// The values are not shown by the window; a change of the probe is only logged.
void kel_probe_set::cb_probe_state(kas_event_t*) { DEBUG_PRINT("update probe info\n"); }
