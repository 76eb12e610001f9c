#include "ui/10_3_inch/fan/kel_temper_state.h"

#include "thirdpart/lvgl_interface/kel_custom_events.h"
#include "plugins/fan/kel_temp_control.h"
#include "ui/10_3_inch/fan/kel_temp_over_tip.h"

OverTempPort over_temp_notice_port() {
    return {
        .beep = nullptr,
        .prompt_text = nullptr,
        .sleep_ms = nullptr,
        .open_notice = [] { new kel_temp_over_tip(); },
        .spawn = nullptr,
    };
}

kel_temper_state::kel_temper_state(kel_obj* parent) : kel_img(parent, kTempOverPic) {
    set_hidden(true);
    auto& tc = kel_temp_control::instance();
    tc.bind_over_temp(this);
    add_event(get_event_update(), this, &kel_temper_state::on_update);
    // The notice tells the user why the last run ended; a neighbour may have its own.
    if (!kel_temp_control::port().open_notice)
        kel_temp_control::port().open_notice = over_temp_notice_port().open_notice;
    tc.on_status_icon_created();
}

void kel_temper_state::on_update(kas_event_t*) { set_hidden(!kel_temp_control::instance().get_over_temp()); }
