#include "ui/10_3_inch/trigger/kel_trigger_set_view.h"

#include <algorithm>
#include <vector>

#include "core/channel_order/ChannelOrder.h"
#include "core/trigger/TriggerControl.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_checkbox.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_slider.h"
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"
#include "widgets/kel_switch.h"
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"
#include "toolkit/lv_async.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_views.h"
#include "usr_lib/window_services.h"

namespace {
kel_trigger_set_view* g_instance = nullptr;

constexpr int16_t kW = 800, kH = 460;
constexpr int16_t kBandHeight = 240;
constexpr const char* kDecorateLine = "/run/media/mmcblk0p7/oscillograph/picture_suc//trigger/decorate_line.png";
constexpr uint64_t kMaxHoldCount = 3125000000ULL;
constexpr double kHoldPeriodNs = 3.2;
// The codes the list does not offer (set elsewhere they still show and get their view).
constexpr int kHiddenTypes[] = {16, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
constexpr int kLastIconCode = 12;

int current_set() { return ChannelOrder::instance().get_current_channel(); }

enum Item { ItemType, ItemForce, ItemSweep, ItemHoldoff, ItemNoise, ItemSensitiveEn, ItemSensitive };
} // namespace

kel_trigger_set_view* kel_trigger_set_view::instance() { return g_instance; }

kel_trigger_set_view* kel_trigger_set_view::new_del_instance(kel_obj* parent) {
    if (g_instance) {
        kel_trigger_set_view* w = g_instance;
        g_instance = nullptr;
        w->close();
        return nullptr;
    }
    g_instance = new kel_trigger_set_view(parent);
    g_instance->center();
    g_instance->add_event(LV_EVENT_DELETE, g_instance, &kel_trigger_set_view::cb_deleted);
    return g_instance;
}

kel_trigger_set_view::kel_trigger_set_view(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "TRIGGER", true, true, true) {
    set_size(kW, kH);
    set_exclude(5, false);
    create();
    enable_title_drag();
    center();
    set_outside_close(true);
}

kel_trigger_set_view::~kel_trigger_set_view() {
    if (g_instance == this)
        g_instance = nullptr;
}

void kel_trigger_set_view::cb_deleted(kas_event_t*) {
    rebuild_step.cancel();
    if (g_instance == this)
        g_instance = nullptr;
}

void kel_trigger_set_view::create() {
    TriggerControl* t = get_trigger_controller();
    kel_img* bg = background;
    if (!bg || !bg->obj || !t)
        return;
    const menu_text* section = texts ? texts->table : nullptr;

    build_type_list();

    force_btn = new kel_btn(bg);
    force_btn->set_img_width(80);
    force_btn->set_text(trigger_menu_caption(section, ItemForce));
    force_btn->set_pos(kW / 3, type_list->get_y());
    force_btn->add_event(LV_EVENT_CLICKED, this, &kel_trigger_set_view::cb_trigger_force);

    std::vector<const char*> modes = trigger_menu_options(section, ItemSweep);
    sweep_box = new kel_one_check_box(bg, trigger_menu_caption(section, ItemSweep), (int)modes.size(), modes.data(),
                                      0, 0);
    sweep_box->set_btn_width(94);
    sweep_box->set_pos(kW / 2, 10);
    t->bind_trigger_mode(0, sweep_box);
    sweep_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_set_view::cb_trigger_mode);
    sweep_box->add_event(get_event_update(), this, &kel_trigger_set_view::cb_mode_refresh);

    lv_obj_update_layout(bg->obj);
    upper_line = new kel_img(bg, kDecorateLine);
    upper_line->stretch_width(kW - 8);
    upper_line->set_pos(5, (int16_t)(sweep_box->get_y2() + 10));

    lv_obj_t* cont = lv_obj_create(bg->obj);
    view_cont = new kel_obj_sample(cont);
    view_cont->set_size(kW, kBandHeight);
    lv_obj_set_style_bg_opa(cont, 0, 0);
    lv_obj_set_style_radius(cont, 0, 0);
    lv_obj_set_style_pad_all(cont, 0, 0);
    lv_obj_set_style_border_width(cont, 0, 0);
    lv_obj_set_style_outline_width(cont, 0, 0);
    lv_obj_set_scroll_dir(cont, LV_DIR_VER);
    view_cont->bind_scroll();
    lv_obj_update_layout(bg->obj);
    view_cont->set_pos(0, (int16_t)(upper_line->get_y2() + 10));

    lower_line = new kel_img(bg, kDecorateLine);
    lower_line->stretch_width(kW - 8);
    lv_obj_update_layout(bg->obj);
    lower_line->set_pos(5, (int16_t)(view_cont->get_y2() + 10));

    holdoff_box = new kel_spinbox_time(bg, trigger_menu_caption(section, ItemHoldoff), 160, 6, 1, -12, kHoldPeriodNs);
    holdoff_box->set_time_range((std::int64_t)kMaxHoldCount, 0);
    lv_obj_align(holdoff_box->obj, LV_ALIGN_BOTTOM_LEFT, 10, -10);
    t->bind_trigger_hold_count(0, holdoff_box);
    holdoff_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_set_view::cb_holdoff);
    holdoff_box->add_event(get_event_keyboard(), this, &kel_trigger_set_view::cb_holdoff);
    holdoff_box->add_event(get_event_update(), this, &kel_trigger_set_view::cb_holdoff_refresh);

    lv_obj_update_layout(bg->obj);
    noise_switch = new kel_switch(bg, trigger_menu_caption(section, ItemNoise), 0);
    noise_switch->set_pos(kW / 2, holdoff_box->get_y());
    t->bind_noise_restrain(0, noise_switch);
    noise_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_set_view::cb_trigger_noise_restrain);
    noise_switch->add_event(get_event_update(), this, &kel_trigger_set_view::cb_noise_refresh);

    sensitivity_check = new kel_checkbox(bg, trigger_menu_caption(section, ItemSensitiveEn));
    lv_obj_align(sensitivity_check->obj, LV_ALIGN_BOTTOM_LEFT, 10, -60);
    t->bind_sensitive_en(sensitivity_check);
    sensitivity_check->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_set_view::cb_sensitive_en);
    sensitivity_check->add_event(get_event_update(), this, &kel_trigger_set_view::cb_sensitive_en_refresh);

    lv_obj_update_layout(bg->obj);
    sensitivity_slider = new kel_slider(bg, trigger_menu_caption(section, ItemSensitive), 250, 3, 0, "%",
                                        t->get_trigger_sensitive(), 100, 0);
    sensitivity_slider->set_pos((int16_t)(sensitivity_check->get_x2() + 40), sensitivity_check->get_y());
    t->bind_trigger_sensitive(sensitivity_slider);
    sensitivity_slider->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_set_view::cb_sensitive);
    sensitivity_slider->add_event(get_event_update(), this, &kel_trigger_set_view::cb_sensitive_refresh);

    // Each control from its cell, the type list last: it builds the type's view.
    holdoff_box->set_time_width_update(t->get_trigger_hold_count(0));
    sweep_box->set_selected(t->get_trigger_mode(0));
    noise_switch->set_checked(t->get_noise_restrain(0) != 0);
    sensitivity_check->set_checked(t->get_sensitive_en());
    sensitivity_slider->set_value(t->get_trigger_sensitive());
    show_slider();
    type_list->set_selected(t->get_trigger_type(0));
    update_trigger_view();
}

void kel_trigger_set_view::build_type_list() {
    TriggerControl* t = get_trigger_controller();
    const menu_text* section = texts ? texts->table : nullptr;
    std::vector<const char*> names = trigger_menu_options(section, ItemType);
    // The section's last three names are not types; fewer than four leave no type at all.
    const int n = std::max(0, (int)names.size() - 3);
    type_list = new kel_drop_btn_title(background, trigger_menu_caption(section, ItemType), n, names.data(), 0, 145, 0);
    type_list->set_pos(10, 10);
    for (int i = 0; i < n; i++)
        type_list->set_item_icon(i, trigger_type_entry_of(std::min(i, kLastIconCode)).icon);
    for (int code : kHiddenTypes)
        if (code < n)
            type_list->set_list_hidden(code, true);
    t->bind_trigger_type(0, type_list);
    type_list->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_trigger_set_view::cb_trigger_type);
    type_list->add_event(get_event_update(), this, &kel_trigger_set_view::cb_type_refresh);
}

void kel_trigger_set_view::show_slider() {
    TriggerControl* t = get_trigger_controller();
    if (sensitivity_slider && t)
        sensitivity_slider->set_hidden(!t->get_sensitive_en());
}

void kel_trigger_set_view::update_trigger_view() {
    if (current_view) {
        current_view->close();
        current_view = nullptr;
    }
    const int index = type_list ? type_list->get_selected() : -1;
    if (noise_switch)
        noise_switch->set_hidden(false);
    if (sensitivity_check)
        sensitivity_check->set_hidden(false);
    show_slider();
    const auto code = (uint8_t)index;
    if (code >= kTriggerViewCodes || !view_cont)
        return;
    trigger_view_maker make = trigger_view_makers()[code];
    if (!make)
        return;
    current_view = make(view_cont);
    if (!current_view)
        return;
    current_view->set_pos(0, 0);
    current_view->bind_scroll();
    current_view->fit_rows();
}

void kel_trigger_set_view::on_help() {
    const help_services& s = get_help_services();
    TriggerControl* t = get_trigger_controller();
    if (!s.open_help || !t)
        return;
    s.open_help(trigger_type_entry_of(t->get_trigger_type(0)).help);
}

void kel_trigger_set_view::cb_trigger_type(kas_event_t*) {
    const int i = type_list->get_selected();
    if (TriggerControl* t = get_trigger_controller(); t && i >= 0)
        t->set_trigger_type(current_set(), (uint8_t)i, true);
}

void kel_trigger_set_view::cb_type_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        type_list->set_selected(t->get_trigger_type(0));
    // Cell updates arrive with "DataCellBase::mtx" held, which ranks before the UI lock that
    // closing the old view takes: the view is rebuilt from the UI timer right after.
    rebuild_step.request();
}

void kel_trigger_set_view::cb_trigger_force(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->force_trigger();
}

void kel_trigger_set_view::cb_trigger_mode(kas_event_t*) {
    const int i = sweep_box->get_selected();
    if (TriggerControl* t = get_trigger_controller(); t && i >= 0)
        t->set_trigger_mode(current_set(), (uint8_t)std::min(i, 2), true);
}

void kel_trigger_set_view::cb_mode_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        sweep_box->set_selected(t->get_trigger_mode(0));
}

void kel_trigger_set_view::cb_holdoff(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_trigger_hold_count(current_set(), (uint32_t)holdoff_box->get_time_width(), true);
}

void kel_trigger_set_view::cb_holdoff_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        holdoff_box->set_time_width(t->get_trigger_hold_count(0));
}

void kel_trigger_set_view::cb_trigger_noise_restrain(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_noise_restrain(current_set(), noise_switch->is_checked() ? 1 : 0, true);
}

void kel_trigger_set_view::cb_noise_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        noise_switch->set_checked(t->get_noise_restrain(0) != 0);
}

void kel_trigger_set_view::cb_sensitive_en(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_sensitive_en(sensitivity_check->is_checked(), true);
    show_slider();
}

void kel_trigger_set_view::cb_sensitive_en_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        sensitivity_check->set_checked(t->get_sensitive_en());
    show_slider();
}

void kel_trigger_set_view::cb_sensitive(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        t->set_trigger_sensitive((int16_t)sensitivity_slider->get_value(), true);
}

void kel_trigger_set_view::cb_sensitive_refresh(kas_event_t*) {
    if (TriggerControl* t = get_trigger_controller())
        sensitivity_slider->set_value(t->get_trigger_sensitive());
}
