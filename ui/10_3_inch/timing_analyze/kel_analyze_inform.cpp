#include "ui/10_3_inch/timing_analyze/kel_analyze_inform.h"

#include <cstdio>

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "plugins/timing_analyze/AnalyzeControl.h"
#include "core/horizontal/XControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_table.h"
#include "ui/10_3_inch/timing_analyze/kel_timing_analyze.h"
#include "toolkit/lvgl.h"

namespace {
constexpr uint32_t kGreen = 0xFF00FF00, kRed = 0xFFFF0000, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

kel_analyze_inform* g_inform = nullptr;
kel_analyze_inform_win* g_overlay = nullptr;
AnalyzeControl* control() { return AnalyzeControl::instance(); }

std::string count_text(int v) {
    char t[16];
    std::snprintf(t, sizeof t, "%d", v);
    return t;
}
} // namespace

// ------------------------------------------------------------------------------- monitor

kel_analyze_inform_monitor::kel_analyze_inform_monitor(kel_obj* parent) : kel_widget(parent) {
    set_size(0, 0);
    add_flag(LV_OBJ_FLAG_HIDDEN);
    add_event(get_event_update(), this, &kel_analyze_inform_monitor::cb_update);
    if (AnalyzeControl* c = control()) {
        c->bind_inform_show(this);
        c->bind_analyze_state(this);
    }
    if (AcquireControl* a = get_acquire_controller())
        a->bind_acq_status(this);
    if (XControl* x = get_x_controller())
        x->bind_scale(0, false, this);
}

kel_analyze_inform_monitor::~kel_analyze_inform_monitor() = default;

void kel_analyze_inform_monitor::cb_update(kas_event_t*) { refresh_step.request(); }

void kel_analyze_inform_monitor::refresh() {
    AnalyzeControl* c = control();
    if (AcquireSystem::is_scan_running() || !c || c->get_analyze_state() != 1) {
        kel_analyze_inform::close_open();
        return;
    }
    kel_analyze_inform::open(gScreen());
}

// ------------------------------------------------------------------------------- window

kel_analyze_inform* kel_analyze_inform::instance() { return g_inform; }

kel_analyze_inform* kel_analyze_inform::open(kel_obj* parent) {
    if (!g_inform) {
        g_inform = new kel_analyze_inform(parent);
        // Opened by the analysis switch of the settings window, it opens behind that window,
        // where the user still works: laid over it, it hid the Type and Stop condition captions.
        if (kel_timing_analyze* w = kel_timing_analyze::instance(); w && w->obj && g_inform->obj &&
                                                                  lv_obj_get_parent(w->obj) == lv_obj_get_parent(g_inform->obj))
            w->move_foreground();
    }
    return g_inform;
}

void kel_analyze_inform::close_open() {
    if (kel_analyze_inform* w = g_inform) {
        g_inform = nullptr;
        w->close();
    }
}

kel_analyze_inform::kel_analyze_inform(kel_obj* parent)
    : kel_full_window(parent, kWindowTitleHeight, "ANALYZE_INFO", true, true, false) {
    enable_title_drag();
    set_pos(40, 120);
    set_size(220, 150);
    add_setting_btn();
    add_event(LV_EVENT_DELETE, this, &kel_analyze_inform::cb_deleted);
    const uint16_t widths[2] = {100, 110};
    table = new kel_table(background, widths, 2, 4, 24);
    table->set_pos(6, 4);
    for (uint16_t r = 0; r < 4; ++r)
        table->set_cell_text(r, 0, row_text(r));
    table->set_cell_text_color(1 * 2, kGreen);
    table->set_cell_text_color(2 * 2, kRed);
    if (AnalyzeControl* c = control()) {
        c->bind_total_count(this);
        c->bind_analyze_list(this);
        c->bind_analyze_type(this);
    }
    add_event(get_event_update(), this, &kel_analyze_inform::cb_update);
    refresh();
}

kel_analyze_inform::~kel_analyze_inform() {
    if (g_inform == this)
        g_inform = nullptr;
}

void kel_analyze_inform::cb_deleted(kas_event_t*) {
    if (g_inform == this)
        g_inform = nullptr;
}

void kel_analyze_inform::refresh() {
    AnalyzeControl* c = control();
    if (!c || !table)
        return;
    table->set_cell_text(0, 1, count_text(c->get_total_count()).c_str());
    table->set_cell_text(1, 1, count_text(c->get_pass_count()).c_str());
    table->set_cell_text(2, 1, count_text(c->get_fail_count()).c_str());
    if (c->get_verdict() == 1)
        table->set_cell_text(3, 1, "Pass");
    else if (c->get_verdict() == 2)
        table->set_cell_text(3, 1, "Fail");
}

void kel_analyze_inform::on_close() {
    if (g_inform == this)
        g_inform = nullptr;
    // Closing the totals while the analysis runs pauses it.
    AnalyzeControl* c = control();
    if (c && c->get_pause_state() == 0)
        c->set_pause_state(1, true);
}

void kel_analyze_inform::on_setting() { kel_timing_analyze::new_del_instance(gScreen()); }

// ------------------------------------------------------------------------------- overlay

kel_analyze_inform_win* kel_analyze_inform_win::instance() { return g_overlay; }

kel_analyze_inform_win* kel_analyze_inform_win::show(kel_obj* parent, int16_t x, int16_t y) {
    if (!g_overlay)
        g_overlay = new kel_analyze_inform_win(parent);
    g_overlay->set_pos(x, y);
    return g_overlay;
}

void kel_analyze_inform_win::hide() {
    if (kel_analyze_inform_win* w = g_overlay) {
        g_overlay = nullptr;
        w->close();
    }
}

kel_analyze_inform_win::kel_analyze_inform_win(kel_obj* parent) : kel_img(parent, kWidth, kHeight, kBlack) {
    static const char* const kCaptions[4] = {"Total(wfms)", "Pass(wfms)", "Fail(wfms)", "Current"};
    static const uint32_t kColours[4] = {kWhite, kGreen, kRed, kWhite};
    int16_t y = 5;
    int16_t value_x = 0;
    for (int i = 0; i < 4; ++i) {
        captions[i] = new kel_label(this, 16, kCaptions[i]);
        captions[i]->set_text_color(kColours[i]);
        captions[i]->set_pos(5, y);
        captions[i]->update_layout();
        value_x = std::max<int16_t>(value_x, (int16_t)(captions[i]->get_x2() + 10));
        y = (int16_t)(captions[i]->get_y2() + 5);
    }
    for (int i = 0; i < 4; ++i) {
        values[i] = new kel_label(this, 16, i == 3 ? "---" : "0");
        values[i]->set_text_color(kColours[i]);
        values[i]->set_pos(value_x, captions[i]->get_y());
    }
    add_event(LV_EVENT_DELETE, this, &kel_analyze_inform_win::cb_deleted);
    refresh();
    if (AnalyzeControl* c = control()) {
        c->bind_analyze_list(this);
        c->bind_analyze_type(this);
        c->bind_total_count(this);
    }
    add_event(get_event_update(), this, &kel_analyze_inform_win::cb_update);
}

void kel_analyze_inform_win::cb_deleted(kas_event_t*) {
    if (g_overlay == this)
        g_overlay = nullptr;
}

void kel_analyze_inform_win::refresh() {
    AnalyzeControl* c = control();
    if (!c)
        return;
    values[0]->set_text(count_text(c->get_total_count()).c_str());
    values[1]->set_text(count_text(c->get_pass_count()).c_str());
    values[2]->set_text(count_text(c->get_fail_count()).c_str());
    if (c->get_verdict() == 1) {
        values[3]->set_text("Pass");
        values[3]->set_text_color(kGreen);
    } else if (c->get_verdict() == 2) {
        values[3]->set_text("Fail");
        values[3]->set_text_color(kRed);
    }
}
