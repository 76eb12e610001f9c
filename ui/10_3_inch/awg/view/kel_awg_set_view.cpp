#include "ui/10_3_inch/awg/view/kel_awg_set_view.h"

#include "usr_lib/Assistant.h"
#include "plugins/awg/awg_model.h"
#include "base/console_log.h"
#include "data/language/dialog_content.h"
#include "data/lvgl_interface/kas_event.h"
#include "ui/10_3_inch/awg/view/kel_awg_output_am.h"
#include "ui/10_3_inch/awg/view/kel_awg_output_ask.h"
#include "ui/10_3_inch/awg/view/kel_awg_output_conti.h"
#include "ui/10_3_inch/awg/view/kel_awg_output_fm.h"
#include "ui/10_3_inch/awg/view/kel_awg_output_fsk.h"
#include "ui/10_3_inch/awg/view/kel_awg_output_sweep.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_knob_box.h"
#include "widgets/kel_one_check_btns.h"
#include "widgets/kel_switch.h"
#include "data/language/language_keyed_texts.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {
constexpr int16_t kWidth = 600, kHeight = 480;
constexpr int kDialogAwg = 5;
constexpr short kUnitOhm = 31, kUnity = 4;
constexpr int kDbm = 2;
// The inversion switch: on the content area's last row (beside the copy buttons), where it is
// seen.
constexpr int16_t kReverseX = 240, kReverseY = 400;
kel_awg_set_view* g_view = nullptr;

kel_awg_set_contr* contr() { return kel_awg_set_contr::instance(); }
awg_model* model() {
    kel_awg_set_contr* c = contr();
    return c ? c->model() : nullptr;
}
kel_img_set awg_pictures(const char* prefix, const char* state) {
    const std::string base = std::string(kWidgetPictures) + "AWG/" + prefix + state;
    return {base + "_nor.png", base + "_hold.png", base + "_hov.png"};
}
} // namespace

kel_awg_set_view* kel_awg_set_view::instance() { return g_view; }

kel_awg_set_view* kel_awg_set_view::new_instance(kel_obj* parent, uint8_t ch) {
    awg_model* m = model();
    if (!g_view) {
        g_view = new kel_awg_set_view(parent);
        DEBUG_PRINT("awg_set_view new\r");
    } else if (m && (int)m->current_ch()->get() == ch) {
        if (kel_awg_set_contr* c = contr())
            c->set_output_switch((awg_ch_id_t)ch, AWG_OUTPUT_OFF, true);
        kel_awg_set_view* v = g_view;
        g_view = nullptr;
        v->close();
        DEBUG_PRINT("awg_set_view delete\r");
    }
    if (kel_awg_set_contr* c = contr())
        c->set_current_ch((awg_ch_id_t)(ch & 1), true);
    return g_view;
}

kel_awg_set_view::kel_awg_set_view(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "AWG_SET", true, true, true) {
    set_size(kWidth, kHeight);
    set_title(get_dialog_content(kDialogAwg).c_str());
    center();
    enable_title_drag();
    // A touch on the main screen outside the window closes it, as the close button does (the
    // generator keeps its output; the tile's second tap is what switches it off).
    set_outside_close(true);
    set_exclude(5, false);
    add_event(LV_EVENT_DELETE, this, &kel_awg_set_view::cb_deleted);
    build_view();
}

kel_awg_set_view::~kel_awg_set_view() {
    if (g_view == this)
        g_view = nullptr;
}

void kel_awg_set_view::cb_deleted(kas_event_t*) {
    page_step.cancel();
    if (g_view == this)
        g_view = nullptr;
}

void kel_awg_set_view::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("AWG");
}

void kel_awg_set_view::build_view() {
    kel_obj* bg = background;
    awg_model* m = model();
    if (!bg || !bg->obj)
        return;
    const uint32_t upd = get_event_update();

    channel_tabs = new kel_one_check_btns(bg, 2, 2, true);
    channel_tabs->set_btn_images(0, awg_pictures("awga", "_on"), awg_pictures("awga", "_off"));
    channel_tabs->set_btn_images(1, awg_pictures("awgb", "_on"), awg_pictures("awgb", "_off"));
    channel_tabs->add_text(0, get_awg_text("TI_G1_Name"));
    channel_tabs->add_text(1, get_awg_text("TI_G2_Name"));
    channel_tabs->set_pos(10, 10);
    channel_tabs->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_awg_set_view::cb_channel_tab);
    channel_tabs->add_event(upd, this, &kel_awg_set_view::channel_change_update_cb);

    out_switch = new kel_switch(bg, row_text(2), 0);
    out_switch->set_pos(10, 50);
    out_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_awg_set_view::cb_out_switch);
    out_switch->add_event(upd, this, &kel_awg_set_view::cb_main_update);

    load_box = new kel_knob_box(bg, row_text(3), 0);
    load_box->set_pos(10, 358);
    keyboard_limits l;
    l.type = 6;
    l.title = row_text(3);
    l.def_value = 50;
    l.max_value = 1000000;
    l.min_value = 50;
    load_box->enable_keyboard_input(l, load_text, sizeof load_text);
    load_box->set_led_enable(0);
    load_box->add_event(get_event_keyboard(), this, &kel_awg_set_view::cb_load_key);
    load_box->add_event(upd, this, &kel_awg_set_view::cb_main_update);

    const int n = fill_options(4);
    output_mode = new kel_drop_btn_title(bg, row_text(4), n, option_texts, 0, 160, 0);
    output_mode->set_pos(240, out_switch->get_y());
    output_mode->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_awg_set_view::cb_output_mode);
    output_mode->add_event(upd, this, &kel_awg_set_view::cb_output_mode_update);

    reverse_switch = new kel_switch(bg, row_text(5), 0);
    reverse_switch->set_pos(kReverseX, kReverseY);
    reverse_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_awg_set_view::cb_output_reverse);
    reverse_switch->add_event(upd, this, &kel_awg_set_view::cb_reverse_update);

    if (m) {
        m->current_ch()->bind(channel_tabs);
        for (int k = 0; k < 2; k++) {
            const awg_channel_cells& c = m->ch(k);
            c.output_switch->bind(out_switch);
            c.impedance->bind(load_box);
            c.amp_unit->bind(load_box);
            c.output_type->bind(output_mode);
            c.reverse->bind(reverse_switch);
        }
        channel = (uint8_t)m->current_ch()->get();
    }
    update_main_view();
    update_output_type();

    const kel_img_set plain = widget_img_set("list/list_off.png", "list/list_hold.png", "list/list_hov.png");
    copy_1_to_2 = new kel_btn(bg, plain);
    copy_1_to_2->stretch_width(80);
    copy_1_to_2->set_text("G1->G2");
    copy_1_to_2->set_pos(10, 432 - kWindowTitleHeight);
    copy_2_to_1 = new kel_btn(bg, plain);
    copy_2_to_1->stretch_width(80);
    copy_2_to_1->set_text("G1<-G2");
    copy_2_to_1->set_pos(100, 432 - kWindowTitleHeight);
    copy_1_to_2->add_event(LV_EVENT_CLICKED, this, &kel_awg_set_view::cb_copy_1_to_2);
    copy_2_to_1->add_event(LV_EVENT_CLICKED, this, &kel_awg_set_view::cb_copy_2_to_1);
    if (m) {
        m->copy_count()->bind(copy_1_to_2);
        m->copy_count()->bind(copy_2_to_1);
    }
    copy_1_to_2->add_event(upd, this, &kel_awg_set_view::cb_copy_update);
    copy_2_to_1->add_event(upd, this, &kel_awg_set_view::cb_copy_update);
}

void kel_awg_set_view::update_main_view() {
    awg_model* m = model();
    if (!m) {
        ERROR_PRINT("g_awg_model_io is null\r\n");
        return;
    }
    const awg_channel_cells& c = m->ch(channel);
    channel_tabs->set_selected(channel);
    out_switch->set_checked(c.output_switch->get() != 0);
    const bool dbm = c.amp_unit->get() == kDbm;
    // dBm is a power into 50 ohms: the load is fixed while it is shown.
    load_box->set_disabled(dbm);
    Assistant a;
    a.set_value(dbm ? 50.0 : (double)c.impedance->get(), kUnitOhm, kUnity);
    char text[32] = {};
    a.LogicValueToStr(text, sizeof text, 3, 5, true);
    load_box->set_text(text);
    output_mode->set_selected((int)c.output_type->get());
    reverse_switch->set_checked(c.reverse->get() != 0);
    DEBUG_PRINT("channel_current = %d\r\n", channel);
}

void kel_awg_set_view::update_output_type() {
    if (page) {
        page->close();
        page = nullptr;
    }
    DEBUG_PRINT("update_wave_config_view\r");
    awg_model* m = model();
    kel_obj* bg = background;
    if (!m || !bg)
        return;
    switch (m->ch(channel).output_type->get()) {
    case AWG_MODE_CONTINUOUS: page = new kel_awg_output_conti(bg, channel); break;
    case AWG_MODE_AM: page = new kel_awg_output_am(bg, channel); break;
    case AWG_MODE_FM: page = new kel_awg_output_fm(bg, channel); break;
    case AWG_MODE_ASK: page = new kel_awg_output_ask(bg, channel); break;
    case AWG_MODE_FSK: page = new kel_awg_output_fsk(bg, channel); break;
    case AWG_MODE_SWEEP: page = new kel_awg_output_sweep(bg, channel); break;
    default: return; // no page for a mode outside the list
    }
    // The page lies under the window's own controls.
    page->move_background();
}

void kel_awg_set_view::channel_change_update_cb(kas_event_t*) {
    if (awg_model* m = model())
        channel = (uint8_t)m->current_ch()->get();
    DEBUG_PRINT("channel_change_update_cb:%d\r\n", channel);
    update_main_view();
    page_step.request();
}

void kel_awg_set_view::cb_channel_tab(kas_event_t*) {
    if (kel_awg_set_contr* c = contr())
        c->set_current_ch((awg_ch_id_t)(channel_tabs->get_selected() & 1), true);
}

void kel_awg_set_view::cb_out_switch(kas_event_t*) {
    DEBUG_PRINT("out_switch->get_switch_state()=%d\r\n", out_switch->is_checked());
    if (kel_awg_set_contr* c = contr())
        c->set_output_switch((awg_ch_id_t)channel, out_switch->is_checked() ? AWG_OUTPUT_ON : AWG_OUTPUT_OFF, true);
}

void kel_awg_set_view::cb_load_key(kas_event_t*) {
    Assistant a;
    a.set_value(0, kUnitOhm, kUnity);
    const double v = a.parse_value(load_text, (int)sizeof load_text);
    if (kel_awg_set_contr* c = contr())
        c->set_load((awg_ch_id_t)channel, v > 0 ? (double)(unsigned)v : 0.0, true);
}

void kel_awg_set_view::cb_output_mode(kas_event_t*) {
    const int i = output_mode->get_selected();
    if (kel_awg_set_contr* c = contr(); c && i >= 0)
        c->set_work_mode((awg_ch_id_t)channel, (awg_output_type_t)i, true);
}

void kel_awg_set_view::cb_output_mode_update(kas_event_t*) {
    if (awg_model* m = model())
        output_mode->set_selected((int)m->ch(channel).output_type->get());
    page_step.request();
}

void kel_awg_set_view::cb_output_reverse(kas_event_t*) {
    if (kel_awg_set_contr* c = contr())
        c->set_reverse((awg_ch_id_t)channel, reverse_switch->is_checked(), false);
}

void kel_awg_set_view::cb_reverse_update(kas_event_t*) {
    if (awg_model* m = model())
        reverse_switch->set_checked(m->ch(channel).reverse->get() != 0);
}

void kel_awg_set_view::cb_main_update(kas_event_t*) { update_main_view(); }

void kel_awg_set_view::cb_copy_1_to_2(kas_event_t*) {
    if (kel_awg_set_contr* c = contr())
        c->copy_g1_to_g2();
}

void kel_awg_set_view::cb_copy_2_to_1(kas_event_t*) {
    if (kel_awg_set_contr* c = contr())
        c->copy_g2_to_g1();
}

void kel_awg_set_view::cb_copy_update(kas_event_t*) {
    update_main_view();
    page_step.request();
}
