#include "ui/10_3_inch/search/kel_search_set_view.h"

#include "core/acquire/AcquireControl.h"
#include "plugins/decode/DecodeControl.h"
#include "core/hardware/DeferredActions.h"
#include "core/horizontal/XControl.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "plugins/navigation/kel_navigation_control.h"
#include "ui/10_3_inch/search/kel_navigation_set.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/search/kel_search_control.h"
#include "ui/10_3_inch/search/kel_search_save_win.h"
#include "ui/10_3_inch/search/kel_search_view.h"
#include "widgets/kel_switch.h"
#include "toolkit/lv_async.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/search/search_ui_links.h"
#include "ui/10_3_inch/trigger/trigger_pictures.h"
#include "usr_lib/window_services.h"

kel_search_set_view* kel_search_set_view::instance = nullptr;

namespace {
constexpr std::int16_t kWidth = 760, kHeight = 460, kViewHeight = 280;
constexpr std::int16_t kTypeWidth = 160, kButtonWidth = 150;

kel_search_control* control() { return kel_search_control::instance(); }
DecodeControl* decode() { return DecodeControl::instance(); }

kel_btn* text_button(kel_obj* parent, const char* text, std::int16_t width) {
    auto* b = new kel_btn(parent);
    b->set_img_width(width > 0 ? width : 150);
    b->set_text(text);
    if (width <= 0)
        b->set_img_width(static_cast<std::int16_t>(b->get_text_width() + 20));
    return b;
}
} // namespace

kel_search_set_view* kel_search_set_view::new_del_instance(kel_obj* parent) {
    if (instance) {
        kel_search_set_view* w = instance;
        instance = nullptr;
        w->close();
        return nullptr;
    }
    // The source and threshold widgets of the views act on the active bus: the search engine's.
    if (DecodeControl* d = decode())
        d->set_active_bus_id(SEARCH_BUS, false);
    instance = new kel_search_set_view(gScreen());
    (void)parent;
    instance->center();
    instance->add_event(LV_EVENT_DELETE, instance, &kel_search_set_view::on_instance_delete);
    return instance;
}

void kel_search_set_view::on_instance_delete(kas_event_t*) {
    if (instance == this)
        instance = nullptr;
}

kel_search_set_view::kel_search_set_view(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "SEARCH", true, true, true) {
    set_size(kWidth, kHeight);
    enable_title_drag();
    set_exclude(5, false);
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    kel_search_control* c = control();
    DecodeControl* d = decode();
    const int w = kWidth;

    const int n = fill_options(0);
    type_btn = new kel_drop_btn_title(bg, row_text(0), n, option_texts, 0, kTypeWidth, 0);
    type_btn->set_pos(20, 20);
    type_btn->update_layout();
    if (c)
        c->bind_search_type(type_btn);
    type_btn->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_search_set_view::cb_type);
    type_btn->add_event(get_event_update(), this, &kel_search_set_view::cb_type_update);

    search_switch = new kel_switch(bg, row_text(1), 0);
    search_switch->set_pos(static_cast<std::int16_t>(w / 3 + 40), type_btn->get_y());
    if (d)
        d->bind_bus_switch(SEARCH_BUS, search_switch);
    search_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_search_set_view::cb_search_switch);
    search_switch->add_event(get_event_update(), this, &kel_search_set_view::cb_switch_update);

    list_switch = new kel_switch(bg, row_text(2), 0);
    list_switch->set_pos(static_cast<std::int16_t>((w / 3) * 2 + 20), type_btn->get_y());
    list_switch->update_layout();
    if (d)
        d->bind_event_list_switch(SEARCH_BUS, list_switch);
    list_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_search_set_view::cb_list_switch);
    list_switch->add_event(get_event_update(), this, &kel_search_set_view::cb_switch_update);

    const auto below = [](kel_obj* o, int gap) {
        o->update_layout();
        return static_cast<std::int16_t>(o->get_y() + o->get_height() + gap);
    };
    separators[0] = new kel_img(bg, TRIGGER_PICTURES "decorate_line.png");
    separators[0]->stretch_width(w - 8);
    separators[0]->set_pos(5, std::max(below(list_switch, 10), below(type_btn, 10)));

    view_cont = new kel_widget(bg);
    view_cont->set_size(static_cast<std::int16_t>(w), kViewHeight);
    view_cont->set_pos(0, below(separators[0], 10));
    if (lv_obj_t* o = view_cont->obj) {
        lv_obj_set_style_bg_opa(o, LV_OPA_TRANSP, 0);
        lv_obj_set_style_pad_all(o, 0, 0);
        lv_obj_set_style_radius(o, 0, 0);
        lv_obj_set_style_border_width(o, 0, 0);
        lv_obj_set_style_outline_width(o, 0, 0);
        lv_obj_set_scroll_dir(o, LV_DIR_VER);
        lv_obj_add_flag(o, LV_OBJ_FLAG_SCROLLABLE);
    }
    view_cont->bind_scroll();

    separators[1] = new kel_img(bg, TRIGGER_PICTURES "decorate_line.png");
    separators[1]->stretch_width(w - 8);
    separators[1]->set_pos(5, below(view_cont, 10));

    const std::int16_t by = static_cast<std::int16_t>(type_btn->get_y() + type_btn->get_height() + 320);
    to_trigger_btn = text_button(bg, row_text(3), kButtonWidth);
    to_trigger_btn->set_pos(type_btn->get_x(), by);
    from_trigger_btn = text_button(bg, row_text(4), kButtonWidth);
    from_trigger_btn->set_pos(static_cast<std::int16_t>(to_trigger_btn->get_x2() + 20), by);
    export_btn = text_button(bg, row_text(5), kButtonWidth);
    export_btn->set_pos(static_cast<std::int16_t>(from_trigger_btn->get_x2() + 20), by);
    navigation_btn = text_button(bg, row_text(6), 0);
    navigation_btn->set_pos(static_cast<std::int16_t>(export_btn->get_x2() + 20), by);
    to_trigger_btn->add_event(LV_EVENT_CLICKED, this, &kel_search_set_view::cb_to_trigger);
    from_trigger_btn->add_event(LV_EVENT_CLICKED, this, &kel_search_set_view::cb_from_trigger);
    export_btn->add_event(LV_EVENT_CLICKED, this, &kel_search_set_view::cb_export);
    navigation_btn->add_event(LV_EVENT_CLICKED, this, &kel_search_set_view::cb_navigation);

    if (XControl* x = get_x_controller())
        x->bind_scale(0, false, this);
    if (AcquireControl* a = get_acquire_controller())
        a->bind_acq_status(this);
    add_event(get_event_update(), this, &kel_search_set_view::cb_window_update);

    rebuild_type_view();
    refresh_state();
}

kel_search_set_view::~kel_search_set_view() {
    rebuild.cancel();
    if (instance == this)
        instance = nullptr;
    // The export window goes with this one; closing it waits for the next UI pass, outside
    // the deferred destruction that runs this.
    if (kel_search_save_win::instance)
        lv_async_call(
            [](void*) {
                if (kel_search_save_win::instance)
                    kel_search_save_win::new_del_instance(gScreen());
            },
            nullptr);
}

void kel_search_set_view::on_help() {
    if (auto f = get_window_services().open_help)
        f("SEARCH");
}

void kel_search_set_view::rebuild_type_view() {
    kel_search_control* c = control();
    const int t = c ? c->get_search_type() : 0;
    if (t < type_btn->get_count())
        type_btn->set_selected(t);
    if (type_view) {
        type_view->close();
        type_view = nullptr;
    }
    shown_type = t;
    type_view = make_search_view(t, view_cont);
    if (type_view) {
        type_view->set_pos(0, 0);
        type_view->fit_rows();
    }
}

void kel_search_set_view::refresh_state() {
    DecodeControl* d = decode();
    const bool bus_on = d && d->get_bus_switch(SEARCH_BUS) != 0;
    const bool list_on = d && d->get_event_list_switch(SEARCH_BUS) != 0;
    if (search_scan_running()) {
        // The cells stay as they are: leaving scan mode shows them again.
        search_switch->set_disabled(true);
        search_switch->set_checked(false);
        list_switch->set_disabled(true);
        export_btn->set_disabled(true);
        list_switch->set_checked(false);
    } else {
        search_switch->set_checked(bus_on);
        list_switch->set_checked(list_on);
        search_switch->set_disabled(false);
        list_switch->set_disabled(!bus_on);
        export_btn->set_disabled(!list_on);
    }
    if (search_acq_running())
        export_btn->set_disabled(true);
}

void kel_search_set_view::cb_type(kas_event_t*) {
    if (kel_search_control* c = control(); c && type_btn->get_selected() >= 0)
        c->set_search_type(static_cast<std::uint8_t>(type_btn->get_selected()), true);
}

void kel_search_set_view::cb_type_update(kas_event_t*) {
    kel_search_control* c = control();
    const int t = c ? c->get_search_type() : 0;
    if (t != shown_type || !type_view)
        rebuild.request();
}

void kel_search_set_view::cb_search_switch(kas_event_t*) {
    if (DecodeControl* d = decode())
        d->set_decode_bus_switch(SEARCH_BUS, search_switch->is_checked(), true);
}

void kel_search_set_view::cb_list_switch(kas_event_t*) {
    if (DecodeControl* d = decode())
        d->set_event_list_switch(SEARCH_BUS, list_switch->is_checked() ? DECODE_ON : DECODE_OFF, true);
}

void kel_search_set_view::cb_to_trigger(kas_event_t*) {
    // The copies change trigger and search cells together and push their commands: the
    // acquisition thread's work, as for the remote commands.
    post_deferred_action(
        [] {
            if (kel_search_control* c = control())
                c->copy_to_trigger();
        },
        "search_copy_to_trigger");
}

void kel_search_set_view::cb_from_trigger(kas_event_t*) {
    post_deferred_action(
        [] {
            if (kel_search_control* c = control())
                c->copy_from_trigger();
        },
        "search_copy_from_trigger");
}

void kel_search_set_view::cb_export(kas_event_t*) { kel_search_save_win::new_del_instance(gScreen()); }

void kel_search_set_view::cb_navigation(kas_event_t*) {
    kel_navigation_set::new_del_instance(gScreen());
    kel_navigation_control::instance().set_navi_mode(1, true);
}
