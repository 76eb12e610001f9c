#include "ui/10_3_inch/power_analysis/kel_power_analysis_set.h"

#include "ui/10_3_inch/power_analysis/analysis_set_strategy.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "widgets/kel_switch.h"
#include "data/lvgl_interface/kel_widget.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {
constexpr int16_t kWidth = 620, kHeight = 400;
constexpr uint16_t kTypeBtnWidth = 184;
constexpr const char* kSeparatorPic = "/run/media/mmcblk0p7/oscillograph/picture_suc/trigger/decorate_line.png";

kel_power_analysis_set* g_window = nullptr;
kel_power_analysis_control& control() { return kel_power_analysis_control::instance(); }
} // namespace

kel_power_analysis_set* kel_power_analysis_set::instance() { return g_window; }

void kel_power_analysis_set::toggle(kel_obj* parent) {
    if (!g_window) {
        g_window = new kel_power_analysis_set(parent);
        g_window->add_event(LV_EVENT_DELETE, g_window, &kel_power_analysis_set::on_deleted);
        return;
    }
    kel_power_analysis_set* w = g_window;
    g_window = nullptr;
    w->close();
}

void kel_power_analysis_set::on_deleted(kas_event_t*) {
    if (g_window == this)
        g_window = nullptr;
}

kel_power_analysis_set::kel_power_analysis_set(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "POWER_ANALYSIS_SET", true, true, true) {
    set_size(kWidth, kHeight);
    center();
    // A touch on the main screen outside the window closes it, as the other settings windows do.
    set_outside_close(true);
    enable_title_drag();
    set_exclude(5, false);
    build();
}

kel_power_analysis_set::~kel_power_analysis_set() {
    rebuild_step_.cancel();
    if (g_window == this)
        g_window = nullptr;
}

void kel_power_analysis_set::on_help() {
    if (const auto& open = get_help_services().open_help)
        open("POWERANALYSIS");
}

void kel_power_analysis_set::build() {
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    content = new kel_widget(bg);
    content->set_pos(5, 0);
    content->set_size(static_cast<int16_t>(width - 10), static_cast<int16_t>(height - kWindowTitleHeight - 10));
    if (lv_obj_t* o = content->obj) {
        // A picture takes no presses by itself: without them a drag on the page's blank parts
        // went to the window and the lower rows of a long page stayed out of reach.
        lv_obj_add_flag(o, LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE);
        lv_obj_set_scroll_dir(o, LV_DIR_VER);
        lv_obj_add_flag(o, LV_OBJ_FLAG_SCROLL_CHAIN);
        lv_obj_set_style_bg_opa(o, LV_OPA_TRANSP, 0);
        lv_obj_set_style_radius(o, 0, 0);
        lv_obj_set_style_border_width(o, 0, 0);
        lv_obj_set_style_outline_width(o, 0, 0);
        lv_obj_set_style_pad_all(o, 0, 0);
    }
    content->bind_scroll();
    const int16_t content_w = static_cast<int16_t>(width - 10);
    kel_power_analysis_control& c = control();

    analysis_switch = new kel_switch(content, row_text(0), 1);
    analysis_switch->set_pos(20, 20);
    analysis_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_power_analysis_set::on_switch_changed);
    analysis_switch->add_event(get_event_update(), this, &kel_power_analysis_set::on_switch_update);
    c.bind_cell("analysis_switch", analysis_switch);

    int n = fill_options(1);
    if (n > kAnalysisTypeCount)
        n = kAnalysisTypeCount;
    type_btn = new kel_drop_btn_title(content, row_text(1), n, option_texts, 1, kTypeBtnWidth, 0);
    type_btn->set_pos(static_cast<int16_t>(content_w / 2), analysis_switch->get_y());
    type_btn->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_power_analysis_set::on_type_changed);
    type_btn->add_event(get_event_update(), this, &kel_power_analysis_set::on_type_update);
    c.bind_cell("analysis_type", type_btn);

    separator = new kel_img(content, kSeparatorPic);
    separator->set_pos(10, static_cast<int16_t>(analysis_switch->get_y2() + 20));
    separator->stretch_width(content_w - 20);

    on_switch_update(nullptr);
    rebuild_page();
}

// Switched on here, the selected analysis is set up at once, as its page's apply button does:
// an analysis switched on without its measurement items would show nothing.
void kel_power_analysis_set::on_switch_changed(kas_event_t*) {
    kel_power_analysis_control& c = control();
    const bool on = analysis_switch->is_checked();
    c.set_analysis_switch(on, true);
    if (on)
        c.apply_analysis_setup(c.get_analysis_type());
}

void kel_power_analysis_set::on_switch_update(kas_event_t*) {
    analysis_switch->set_checked(control().get_analysis_switch() != 0);
}

// Another analysis chosen while the analysis is on is set up at once (nothing while it is off).
void kel_power_analysis_set::on_type_changed(kas_event_t*) {
    kel_power_analysis_control& c = control();
    const std::uint8_t previous = c.get_analysis_type();
    c.set_analysis_type(static_cast<std::uint8_t>(type_btn->get_selected()), true);
    if (c.get_analysis_type() != previous)
        c.apply_analysis_setup(c.get_analysis_type());
}

void kel_power_analysis_set::rebuild_page() {
    const int type = control().get_analysis_type();
    type_btn->set_selected(type);
    if (page) {
        page->close();
        page = nullptr;
    }
    if (std::unique_ptr<analysis_set_strategy_base> s = create_analysis_set_strategy(type)) {
        page = s->create_page(content);
        if (page && type_btn)
            page->set_pos(0, static_cast<int16_t>(separator->get_y2() + 20));
    }
}
