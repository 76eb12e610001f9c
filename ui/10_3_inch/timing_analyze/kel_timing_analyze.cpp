#include "ui/10_3_inch/timing_analyze/kel_timing_analyze.h"

#include "plugins/timing_analyze/AnalyzeControl.h"
#include "plugins/timing_analyze/bus_analyzers.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_param.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_setting.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_one_check_btns.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int16_t kWidth = 840, kHeight = 550, kPageBtnWidth = 120;
constexpr int kEntryPages = 0, kEntryStandard = 1;

kel_timing_analyze* g_window = nullptr;
AnalyzeControl* control() { return AnalyzeControl::instance(); }
} // namespace

kel_timing_analyze* kel_timing_analyze::instance() { return g_window; }

kel_timing_analyze* kel_timing_analyze::new_del_instance(kel_obj* parent) {
    if (g_window) {
        kel_timing_analyze* w = g_window;
        g_window = nullptr;
        w->close();
        return nullptr;
    }
    g_window = new kel_timing_analyze(parent);
    return g_window;
}

kel_timing_analyze::kel_timing_analyze(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "TIMING_ANALYZE", true, true, true) {
    add_event(LV_EVENT_DELETE, this, &kel_timing_analyze::cb_deleted);
    create_controls();
    center();
    show_page();
    set_exclude(5, false);
    enable_title_drag();
    set_outside_close(true);
}

void kel_timing_analyze::create_controls() {
    set_size(kWidth, kHeight);
    const int n = fill_options(kEntryPages);
    page_btns = new kel_one_check_btns(background, n, 0, true);
    page_btns->add_text(option_texts, n);
    page_btns->set_btn_width(kPageBtnWidth);
    page_btns->set_selected(-1);
    page_btns->set_pos(5, 0);
    page_btns->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_timing_analyze::cb_page);
    page_btns->add_event(get_event_update(), this, &kel_timing_analyze::cb_page_update);

    standard_caption = new kel_label(background, 16, row_text(kEntryStandard));
    standard_caption->set_pos(400, 10);
    standard_caption->add_event(get_event_update(), this, &kel_timing_analyze::cb_standard_update);
    standard_caption->update_layout();
    standard_value = new kel_label(background, 16, "");
    standard_value->set_pos((int16_t)(standard_caption->get_x2() + 2), 10);
    if (AnalyzeControl* c = control()) {
        c->bind_config(page_btns);
        c->bind_param_standard(standard_caption);
    }
}

void kel_timing_analyze::cb_deleted(kas_event_t*) {
    if (g_window == this)
        g_window = nullptr;
}

void kel_timing_analyze::cb_page(kas_event_t*) {
    if (AnalyzeControl* c = control())
        c->set_config(page_btns->get_selected(), true);
    show_page();
}

void kel_timing_analyze::cb_page_update(kas_event_t*) {
    if (AnalyzeControl* c = control())
        page_btns->set_selected(c->get_config());
}

void kel_timing_analyze::show_page() {
    AnalyzeControl* c = control();
    const int config = c ? c->get_config() : 0;
    page_btns->set_selected(config);
    if (page) {
        page->close();
        page = nullptr;
    }
    page_btns->update_layout();
    const int16_t y = (int16_t)(page_btns->get_y2() + 10);
    if (config == 0) {
        page = new kel_analyze_setting(background, kWidth);
        page->set_pos(0, y);
        standard_caption->add_flag(LV_OBJ_FLAG_HIDDEN);
        standard_value->add_flag(LV_OBJ_FLAG_HIDDEN);
    } else if (config == 1) {
        page = new kel_analyze_param(background);
        page->set_pos(0, y);
        standard_caption->clear_flag(LV_OBJ_FLAG_HIDDEN);
        standard_value->clear_flag(LV_OBJ_FLAG_HIDDEN);
        update_standard_label();
    }
}

void kel_timing_analyze::update_standard_label() {
    AnalyzeControl* c = control();
    if (!c || c->get_config() != 1)
        return;
    const int n = fill_options(kEntryStandard);
    if (c->get_analyze_type() == ANALYZE_IIC) {
        const int speed = IIC_Analyzer::instance()->get_speed();
        standard_caption->set_text(row_text(kEntryStandard));
        standard_value->set_text(speed >= 0 && speed < n ? option_texts[speed] : "");
        standard_caption->clear_flag(LV_OBJ_FLAG_HIDDEN);
        standard_value->clear_flag(LV_OBJ_FLAG_HIDDEN);
    } else {
        standard_caption->add_flag(LV_OBJ_FLAG_HIDDEN);
        standard_value->add_flag(LV_OBJ_FLAG_HIDDEN);
    }
}
