#include "ui/10_3_inch/decode/kel_decode_set_view.h"

#include "core/acquire/AcquireControl.h"
#include "core/channel_order/ChannelOrder.h"
#include "plugins/decode/DecodeControl.h"
#include "core/trigger/TriggerControl.h"
#include "core/horizontal/XControl.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/decode/kel_decode_page.h"
#include "widgets/kel_drop_btn_title.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_monitor.h"
#include "ui/10_3_inch/decode/kel_event_list_decode.h"
#include "ui/10_3_inch/decode/kel_event_list_save_view.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_knob_box_num.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_btns.h"
#include "widgets/kel_switch.h"
#include "ui/10_3_inch/trigger/kel_trigger_set_view.h"
#include "toolkit/lvgl.h"
#include "widgets/row_fit.h"
#include "usr_lib/window_services.h"

#include <algorithm>
#include <vector>

namespace {
kel_decode_set_view* g_view = nullptr;
constexpr int16_t kW = 800, kH = 460;
constexpr int kFirstProtocolTrigger = 12;
constexpr const char* kLinePic = "/run/media/mmcblk0p7/oscillograph/picture_suc//trigger/decorate_line.png";

int16_t below(kel_obj* o, int gap) {
    o->update_layout();
    return static_cast<int16_t>(o->get_y2() + gap);
}
std::vector<const char*> options(kel_window* w, int row) {
    const int n = w->fill_options(row);
    return {w->option_texts, w->option_texts + n};
}
} // namespace

bool decode_protocol_offered(int type) {
    return type == DECODE_TYPE_UART || type == DECODE_TYPE_I2C || type == DECODE_TYPE_SPI || type == DECODE_TYPE_CAN ||
           type == DECODE_TYPE_LIN;
}

kel_decode_set_view* kel_decode_set_view::new_del_instance(kel_obj* parent) {
    if (g_view) {
        kel_decode_set_view* v = g_view;
        g_view = nullptr;
        v->close();
        return nullptr;
    }
    if (DecodeControl* c = DecodeControl::instance())
        c->set_active_bus_id(c->get_decode_bus_id(), false);
    g_view = new kel_decode_set_view(parent);
    // Centred on the band between the top bar (rows 0..44) and the bottom bar (from row 511),
    // 22 rows above the screen's centre: the bottom bar stays in sight.
    if (g_view->obj)
        lv_obj_align(g_view->obj, LV_ALIGN_CENTER, 0, -22);
    return g_view;
}

kel_decode_set_view* kel_decode_set_view::instance() { return g_view; }

kel_decode_set_view::kel_decode_set_view(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "DECODE", true, true, true), controller(DecodeControl::instance()) {
    set_size(kW, kH);
    enable_title_drag();
    set_exclude(5, false);
    // A press on the waveform area outside the window closes it, as the other settings windows do.
    set_outside_close(true);
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    DecodeControl* c = controller;

    std::vector<const char*> o = options(this, 0);
    bus_buttons = new kel_one_check_btns(bg, static_cast<int>(o.size()), static_cast<int>(o.size()), true);
    bus_buttons->add_text(o.data(), static_cast<int>(o.size()));
    bus_buttons->set_pos(5, 0);
    bus_buttons->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_set_view::cb_select_bus);
    bus_buttons->add_event(get_event_update(), this, &kel_decode_set_view::cb_bus_id_update);
    const int16_t row1 = below(bus_buttons, 20);

    o = options(this, 1);
    protocol = new kel_drop_btn_title(bg, row_text(1), static_cast<int>(o.size()), o.data(), 0, 145, 0);
    protocol->set_pos(10, row1);
    protocol->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_set_view::cb_decode_type_changed);
    protocol->add_event(get_event_update(), this, &kel_decode_set_view::cb_type_update);
    for (int t = 0; t <= 16; ++t)
        if (!decode_protocol_offered(t) && t < protocol->get_count())
            protocol->set_list_hidden(t, true);

    bus_switch = new kel_switch(bg, row_text(2), 0);
    bus_switch->set_pos(kW / 3, row1);
    bus_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_set_view::cb_bus_switch);
    bus_switch->add_event(get_event_update(), this, &kel_decode_set_view::cb_bus_switch_update);

    keyboard_limits l;
    l.type = 7;
    l.title = row_text(3);
    l.max_value = 560;
    bus_position = new kel_knob_box_num(bg, row_text(3), &l, 0, true);
    bus_position->set_pos(2 * kW / 3, row1);
    bus_position->set_edit_width(120);
    bus_position->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_set_view::cb_bus_pos);
    bus_position->add_event(get_event_keyboard(), this, &kel_decode_set_view::cb_bus_pos);
    bus_position->add_event(get_event_update(), this, &kel_decode_set_view::cb_bus_pos_update);

    auto* line1 = new kel_img(bg, kLinePic);
    line1->set_img_width(kW - 8);
    line1->set_pos(5, below(protocol, 10));

    o = options(this, 4);
    display_format = new kel_drop_btn_title(bg, row_text(4), static_cast<int>(o.size()), o.data(), 0, 145, 0);
    if (display_format->obj)
        lv_obj_align(display_format->obj, LV_ALIGN_BOTTOM_LEFT, 10, -50);
    display_format->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_set_view::cb_format);
    display_format->add_event(get_event_update(), this, &kel_decode_set_view::cb_format_update);
    display_format->update_layout();
    const int16_t fmt_y = display_format->get_y();

    label_switch = new kel_switch(bg, row_text(5), 0);
    label_switch->set_pos(kW / 3, fmt_y);
    label_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_set_view::cb_label);
    label_switch->add_event(get_event_update(), this, &kel_decode_set_view::cb_label_update);
    list_switch = new kel_switch(bg, row_text(6), 0);
    list_switch->set_pos(2 * kW / 3, fmt_y);
    list_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_decode_set_view::cb_list_switch);
    list_switch->add_event(get_event_update(), this, &kel_decode_set_view::cb_list_update);

    trigger_button = new kel_btn(bg);
    trigger_button->set_text(row_text(7));
    trigger_button->set_pos(display_format->get_x(), below(display_format, 10));
    trigger_button->add_event(LV_EVENT_CLICKED, this, &kel_decode_set_view::cb_trigger);
    list_button = new kel_btn(bg);
    list_button->set_img_width(150);
    list_button->set_text(row_text(8));
    list_button->set_pos(list_switch->get_x(), trigger_button->get_y());
    list_button->set_img_width(static_cast<int16_t>(list_button->get_text_width() + 10));
    list_button->add_event(LV_EVENT_CLICKED, this, &kel_decode_set_view::cb_list_button);
    copy_button = new kel_btn(bg);
    copy_button->set_img_width(120);
    copy_button->set_text(row_text(9));
    copy_button->set_pos(label_switch->get_x(), trigger_button->get_y());
    copy_button->set_img_width(static_cast<int16_t>(copy_button->get_text_width() + 10));
    copy_button->add_event(LV_EVENT_CLICKED, this, &kel_decode_set_view::cb_copy);

    auto* line2 = new kel_img(bg, kLinePic);
    line2->set_img_width(kW - 8);
    line2->set_pos(5, static_cast<int16_t>(fmt_y - 10));

    if (c) {
        c->bind_decode_bus_id(bus_buttons);
        c->bind_bus_max_pos(bus_position);
        for (int b = 0; b < 4; ++b) {
            c->bind_decode_type(b, protocol);
            c->bind_bus_switch(b, bus_switch);
            c->bind_bus_line_pos(b, bus_position);
            c->bind_dis_format(b, display_format);
            c->bind_lable_switch(b, label_switch);
            c->bind_event_list_switch(b, list_switch);
        }
    }
    if (XControl* x = get_x_controller())
        x->bind_scale(0, false, this);
    if (AcquireControl* a = get_acquire_controller())
        a->bind_acq_status(this);
    add_event(get_event_update(), this, &kel_decode_set_view::cb_scan_update);
    // However the window closes (its toggle, its close button, a press outside it, another
    // window), the next toggle opens a new one.
    add_event(LV_EVENT_DELETE, this, &kel_decode_set_view::cb_deleted);
    refresh_all();
}

kel_decode_set_view::~kel_decode_set_view() {
    page_rebuild.cancel();
    if (g_view == this)
        g_view = nullptr;
    if (kel_event_list_save_view::instance())
        kel_event_list_save_view::new_del_instance(nullptr);
}

int kel_decode_set_view::selected_bus() const { return bus_buttons ? bus_buttons->get_selected() : 0; }

void kel_decode_set_view::on_help() {
    const auto& open_help = get_help_services().open_help;
    if (!open_help || !controller)
        return;
    const char* topic = decode_help_topic(controller->get_decode_type(controller->get_decode_bus_id()));
    open_help(topic ? topic : "");
}

void kel_decode_set_view::select_bus() {
    if (!controller)
        return;
    const int b = selected_bus();
    controller->set_decode_bus_id(static_cast<std::uint8_t>(b), true);
    controller->set_active_bus_id(static_cast<std::uint8_t>(b), true);
    refresh_all();
}

void kel_decode_set_view::cb_bus_id_update(kas_event_t*) {
    if (controller)
        bus_buttons->set_selected(controller->get_decode_bus_id());
}

void kel_decode_set_view::cb_decode_type_changed(kas_event_t*) {
    if (!controller)
        return;
    controller->set_decode_type(selected_bus(), static_cast<eDecodeType>(protocol->get_selected()), true);
    page_rebuild.cancel();
    update_decode_type();
}

void kel_decode_set_view::update_decode_type() {
    if (!controller)
        return;
    if (page) {
        kel_decode_page* p = page;
        page = nullptr;
        p->close();
    }
    const int t = controller->get_decode_type(controller->get_decode_bus_id());
    protocol->set_selected(t);
    if (decode_page_factory make = decode_page_for(t)) {
        kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
        page = make(bg);
        page->set_height(200);
        page->set_pos(0, below(protocol, 20));
        // The protocol's columns within the window: a row wider than it moves apart and narrows.
        bg->update_layout();
        page->set_width(bg->get_width());
        fit_control_rows(page->obj, static_cast<lv_coord_t>(bg->get_width() - 12));
    }
}

void kel_decode_set_view::update_bus_switch() {
    if (!controller)
        return;
    const int bus = controller->get_decode_bus_id();
    const bool on = controller->get_bus_switch(bus) != 0;
    bus_switch->set_checked(on);
    list_switch->set_disabled(!on);
    if (!on)
        list_button->set_disabled(true);
    else if (controller->get_event_list_switch(bus) == 1)
        list_button->set_disabled(false);
    update_scan_state();
}

void kel_decode_set_view::update_bus_pos() {
    if (!controller)
        return;
    keyboard_limits l;
    l.type = 7;
    l.title = row_text(3);
    l.max_value = controller->get_bus_max_pos();
    bus_position->set_range(l);
    const int bus = controller->get_decode_bus_id();
    bus_position->set_value(std::min<int>(controller->get_bus_line_pos(bus), controller->get_bus_max_pos()));
}

void kel_decode_set_view::update_list_switch() {
    if (!controller)
        return;
    const bool on = controller->get_event_list_switch(controller->get_decode_bus_id()) != 0;
    list_switch->set_checked(on);
    list_button->set_disabled(!on);
    update_scan_state();
}

void kel_decode_set_view::update_scan_state() {
    if (!controller)
        return;
    const int bus = controller->get_decode_bus_id();
    const bool list_on = controller->get_event_list_switch(bus) != 0;
    auto& scan = event_list_scan_running();
    if (scan && scan()) {
        bus_switch->set_checked(false);
        bus_switch->set_disabled(true);
        list_switch->set_disabled(true);
        list_button->set_disabled(true);
        if (list_on)
            list_switch->set_checked(false);
        return;
    }
    const bool bus_on = controller->get_bus_switch(bus) != 0;
    bus_switch->set_checked(bus_on);
    bus_switch->set_disabled(false);
    list_switch->set_checked(list_on);
    list_switch->set_disabled(!bus_on);
    list_button->set_disabled(!list_on || !bus_on);
}

void kel_decode_set_view::refresh_all() {
    if (!controller)
        return;
    const int bus = controller->get_decode_bus_id();
    bus_buttons->set_selected(bus);
    page_rebuild.cancel();
    update_decode_type();
    update_bus_switch();
    update_bus_pos();
    display_format->set_selected(controller->get_dis_format(bus));
    label_switch->set_checked(controller->get_lable_switch(bus) != 0);
    update_list_switch();
    update_scan_state();
}

void kel_decode_set_view::cb_bus_switch(kas_event_t*) {
    if (controller)
        controller->set_decode_bus_switch(selected_bus(), bus_switch->is_checked(), true);
}

void kel_decode_set_view::cb_bus_pos(kas_event_t*) {
    if (controller)
        controller->set_bus_line_pos(selected_bus(), static_cast<std::int16_t>(bus_position->get_value()), true);
}

void kel_decode_set_view::cb_format(kas_event_t*) {
    if (controller)
        controller->set_dis_format(selected_bus(), static_cast<eDecodeDispFormat>(display_format->get_selected()), true);
}

void kel_decode_set_view::cb_format_update(kas_event_t*) {
    if (controller)
        display_format->set_selected(controller->get_dis_format(controller->get_decode_bus_id()));
}

void kel_decode_set_view::cb_label(kas_event_t*) {
    if (controller)
        controller->set_lable_switch(selected_bus(), label_switch->is_checked() ? DECODE_ON : DECODE_OFF, true);
}

void kel_decode_set_view::cb_label_update(kas_event_t*) {
    if (controller)
        label_switch->set_checked(controller->get_lable_switch(controller->get_decode_bus_id()) != 0);
}

void kel_decode_set_view::cb_list_switch(kas_event_t*) {
    if (controller)
        controller->set_event_list_switch(selected_bus(), list_switch->is_checked() ? DECODE_ON : DECODE_OFF, true);
}

void kel_decode_set_view::cb_trigger(kas_event_t*) {
    // The current channel is handed over as the trigger set; the trigger core uses set 0.
    if (TriggerControl* t = get_trigger_controller())
        t->set_trigger_type(ChannelOrder::instance().get_current_channel(),
                            static_cast<std::uint8_t>(protocol->get_selected() + kFirstProtocolTrigger), true);
    kel_trigger_set_view::new_del_instance(gScreen());
}

void kel_decode_set_view::cb_list_button(kas_event_t*) { kel_event_list_save_view::new_del_instance(gScreen()); }

void kel_decode_set_view::cb_deleted(kas_event_t*) {
    if (g_view == this)
        g_view = nullptr;
}

void kel_decode_set_view::cb_copy(kas_event_t*) {
    if (controller)
        controller->copy_trigger_settings();
}
