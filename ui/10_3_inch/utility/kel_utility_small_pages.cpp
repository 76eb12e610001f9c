#include "ui/10_3_inch/utility/kel_utility_small_pages.h"

#include <algorithm>

#include "core/mso/UtilityOutput.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_keyboard_test.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_box.h"
#include "ui/10_3_inch/utility/kel_screen_test.h"
#include "widgets/kel_touch_test.h"
#include "plugins/utility/kel_utility_control.h"

namespace {
kel_utility_control& uc() { return kel_utility_control::instance(); }
} // namespace

// ---------------------------------------------------------------------------- quick key

kel_utility_quick::kel_utility_quick(kel_obj* parent) : kel_utility(parent, "UTILITY_QUICK", 300, 600) {
    const int n = entry_choices(0);
    box = new kel_one_check_box(this, entry_text(0), n, item_texts, 1, 0);
    box->set_pos(30, 50);
    uc().bind_quick_mode(box);
    box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_utility_quick::cb_changed);
    box->add_event(get_event_update(), this, &kel_utility_quick::on_update);
    box->set_selected(uc().get_quick_mode());
}
void kel_utility_quick::cb_changed(kas_event_t*) { uc().set_quick_mode((std::uint8_t)box->get_selected(), true); }
void kel_utility_quick::on_update(kas_event_t*) { box->set_selected(uc().get_quick_mode()); }

// ---------------------------------------------------------------------------- rear panel

kel_utility_rear_panel::kel_utility_rear_panel(kel_obj* parent) : kel_utility(parent, "REAR_PANEL", 300, 600) {
    int n = entry_choices(0);
    clk_sync = new kel_one_check_box(this, entry_text(0), n, item_texts, 1, 0);
    clk_sync->set_pos(30, 50);
    uc().bind_clk_sync_mode(clk_sync);
    clk_sync->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_utility_rear_panel::cb_clk_sync);
    clk_sync->add_event(get_event_update(), this, &kel_utility_rear_panel::on_clk_sync_update);
    clk_sync->set_selected(uc().get_clk_sync_mode());

    clk_status = new kel_label(this, 16, "");
    clk_status->set_pos((int16_t)(utility_right_of(clk_sync) + 20), (int16_t)(clk_sync->get_y() + 34));
    uc().bind_clk_sync_status(clk_status);
    clk_status->add_event(get_event_update(), this, &kel_utility_rear_panel::on_clk_status_update);
    show_clk_status();

    n = entry_choices(2);
    aux_out = new kel_one_check_box(this, entry_text(2), n, item_texts, 1, 0);
    aux_out->set_pos(30, (int16_t)(utility_bottom_of(clk_sync) + 20));
    uc().bind_aux_out_mode(aux_out);
    aux_out->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_utility_rear_panel::cb_aux_out);
    aux_out->add_event(get_event_update(), this, &kel_utility_rear_panel::on_aux_out_update);
    aux_out->set_selected(uc().get_aux_out_mode());

    clk_sync->set_disabled(true);
    clk_sync->set_hidden(true);
    clk_status->set_hidden(true);
    aux_out->set_pos(30, 50);
}

void kel_utility_rear_panel::show_clk_status() {
    const bool locked = uc().get_clk_sync_status() != 0;
    entry_choices(1);
    clk_status->set_text(item_texts[locked ? 0 : 1]);
    clk_status->set_text_color(locked ? 0xFF3298FEu : 0xFFFF0000u);
}
void kel_utility_rear_panel::cb_clk_sync(kas_event_t*) { uc().set_clk_sync_mode((std::uint8_t)clk_sync->get_selected(), true); }
void kel_utility_rear_panel::on_clk_sync_update(kas_event_t*) { clk_sync->set_selected(uc().get_clk_sync_mode()); }
void kel_utility_rear_panel::on_clk_status_update(kas_event_t*) { show_clk_status(); }
void kel_utility_rear_panel::cb_aux_out(kas_event_t*) { uc().set_aux_out_mode((std::uint8_t)aux_out->get_selected(), true); }
void kel_utility_rear_panel::on_aux_out_update(kas_event_t*) { aux_out->set_selected(uc().get_aux_out_mode()); }

// ---------------------------------------------------------------------------- self test

kel_utility_self_inspect::kel_utility_self_inspect(kel_obj* parent) : kel_utility(parent, "SELF_INSPECT", 400, 600) {
    using handler = void (kel_utility_self_inspect::*)(kas_event_t*);
    const handler handlers[4] = {&kel_utility_self_inspect::cb_key_test, &kel_utility_self_inspect::cb_led_test,
                                 &kel_utility_self_inspect::cb_touch_test, &kel_utility_self_inspect::cb_screen_test};
    for (int i = 0; i < 4; ++i) {
        buttons[i] = new kel_btn(this);
        buttons[i]->set_text(entry_text(i));
        if (i == 0)
            buttons[i]->set_pos(30, 50);
        else
            buttons[i]->set_pos(30, (int16_t)(utility_bottom_of(buttons[i - 1]) + 20));
        buttons[i]->add_event(LV_EVENT_CLICKED, this, handlers[i]);
    }
    // One width for the four, their pictures stretched to the widest caption.
    int16_t w = 0;
    for (kel_btn* b : buttons)
        w = std::max<int16_t>(w, static_cast<int16_t>(std::max<int>(b->get_text_width() + 20, b->get_width())));
    for (kel_btn* b : buttons)
        b->set_img_width(w);
}

void kel_utility_self_inspect::cb_key_test(kas_event_t*) { kel_keyboard_test_new(gScreen(), 0); }
void kel_utility_self_inspect::cb_led_test(kas_event_t*) { kel_keyboard_test_new(gScreen(), 1); }
void kel_utility_self_inspect::cb_touch_test(kas_event_t*) {
    DEBUG_PRINT("kel_utility_self_inspect::cb_touch_test");
    kel_touch_test_new(nullptr);
}
void kel_utility_self_inspect::cb_screen_test(kas_event_t*) { kel_screen_test::new_del_instance(gScreen()); }

// ---------------------------------------------------------------------------- square wave

kel_utility_square_select::kel_utility_square_select(kel_obj* parent) : kel_utility(parent, "SQUARE_SELECT", 240, 600) {
    UtilityOutput& u = UtilityOutput::instance();
    for (int k = 0; k < 2; ++k) {
        const int n = entry_choices(k);
        outputs[k] = new kel_drop_btn_title(this, entry_text(k), n, item_texts, 1, 140, 0);
        if (k == 0)
            outputs[k]->set_pos(30, 50);
        else
            outputs[k]->set_pos((int16_t)(utility_right_of(outputs[0]) + 100), 50);
        u.bind_square_sel(k, outputs[k]);
        outputs[k]->add_event(LV_EVENT_VALUE_CHANGED, this,
                              k == 0 ? &kel_utility_square_select::cb_changed0 : &kel_utility_square_select::cb_changed1);
        outputs[k]->add_event(get_event_update(), this, &kel_utility_square_select::on_update);
        outputs[k]->set_selected(u.get_square_sel(k));
    }
    outputs[1]->set_hidden(true);
}

void kel_utility_square_select::cb_changed0(kas_event_t*) {
    UtilityOutput::instance().set_square_sel(0, (std::uint8_t)outputs[0]->get_selected(), true);
}
void kel_utility_square_select::cb_changed1(kas_event_t*) {
    UtilityOutput::instance().set_square_sel(1, (std::uint8_t)outputs[1]->get_selected(), true);
}
void kel_utility_square_select::on_update(kas_event_t*) {
    UtilityOutput& u = UtilityOutput::instance();
    for (int k = 0; k < 2; ++k)
        outputs[k]->set_selected(u.get_square_sel(k));
}
