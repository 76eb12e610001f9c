#include "ui/10_3_inch/pass_fail/kel_passfail_result.h"

#include <algorithm>
#include <cstdio>

#include "core/acquire/AcquireControl.h"
#include "core/hardware/DeferredActions.h"
#include "plugins/pass_fail/PassFailControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/pass_fail/kel_passfail_set.h"
#include "widgets/kel_table.h"
#include "toolkit/lvgl.h"

namespace {
std::vector<kel_passfail_result*>& windows() {
    static std::vector<kel_passfail_result*> v;
    return v;
}
kel_passfail_result*& single() {
    static kel_passfail_result* w = nullptr;
    return w;
}
constexpr double kSixSigmaRate = 3.4e-6;
constexpr uint16_t kWidths[2] = {60, 190};

void count_text(char* out, std::size_t size, std::int32_t count) {
    const auto v = static_cast<std::uint32_t>(count);
    std::snprintf(out, size, v == 0xFFFFFFFFu ? ">= %u wfm" : "%u wfm", v);
}
} // namespace

const std::vector<kel_passfail_result*>& kel_passfail_result::open_windows() { return windows(); }

void open_passfail_result() {
    auto& v = windows();
    v.erase(std::remove_if(v.begin(), v.end(), [](kel_passfail_result* w) { return !w->obj; }), v.end());
    if (v.empty()) {
        new kel_passfail_result(gScreen());
        // Switched on from the settings window: that window stays in front, so the result
        // does not lie over its controls.
        for (kel_passfail_set* s : kel_passfail_set::open_windows())
            if (s && s->obj)
                s->move_foreground();
    }
}

void close_passfail_results() {
    while (!windows().empty()) {
        kel_passfail_result* w = windows().back();
        w->forget();
        w->close();
    }
    single() = nullptr;
}

kel_passfail_result::kel_passfail_result(kel_obj* parent) : kel_window(parent, 36, "PASS_FAIL", true, true, false) {
    enable_title_drag();
    add_setting_btn();
    set_pos(40, 136);
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    table = new kel_table(bg);
    table->add_event(get_event_update(), this, &kel_passfail_result::on_update);
    if (PassFailControl* c = PassFailControl::instance())
        c->bind(PfCell::draw_count, table);
    windows().push_back(this);
    single() = this;
    refresh();
}

kel_passfail_result::~kel_passfail_result() { forget(); }

void kel_passfail_result::forget() {
    auto& v = windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (single() == this)
        single() = nullptr;
}

void kel_passfail_result::refresh() {
    PassFailControl* c = PassFailControl::instance();
    if (!c || !table)
        return;
    if (table->table)
        lv_obj_clear_flag(table->table, LV_OBJ_FLAG_CLICKABLE);
    table->set_col_count(2);
    table->set_row_count(4);
    table->set_pos(6, 4);
    table->set_col_widths(kWidths);
    table->set_cell_height(24);

    PassFailResult r;
    c->get_results(&r);
    static const char* const kCaptions[4] = {"Total:", "Pass:", "Fail:", "6\xCF\x83:"};
    for (uint16_t row = 0; row < 4; ++row)
        table->set_cell_text(row, 0, kCaptions[row]);
    const std::int32_t counts[3] = {r.total, r.pass, r.fail};
    for (uint16_t row = 0; row < 3; ++row) {
        count_text(texts[row], sizeof texts[row], counts[row]);
        table->set_cell_text(row, 1, texts[row]);
    }
    char ratio_text[32];
    double ratio = 0;
    if (r.fail != 0 && r.total != 0)
        ratio = static_cast<double>(static_cast<std::uint32_t>(r.fail)) / static_cast<std::uint32_t>(r.total);
    std::snprintf(ratio_text, sizeof ratio_text, "%3.7lf", ratio);
    ratio_rgb = r.fail != 0 && ratio >= kSixSigmaRate ? kYellow : kGreen;
    table->set_cell_text(3, 1, ratio_text);
    table->set_row_text_color(3, ratio_rgb);
    table->update_layout();
    set_size(260, (int16_t)(table->get_height() + 46));

    if (r.stopped && c->is_running()) {
        // The UI thread holds "mtx_lvgl": the acquisition stops on its own thread.
        c->set_run_stop(0, true);
        post_deferred_action(
            [] {
                if (AcquireControl* a = get_acquire_controller())
                    a->stop();
            },
            "pass/fail stop acquisition");
        if (c->get_screenshot())
            c->request_screenshot(true);
    }
}

void kel_passfail_result::on_close() {
    if (PassFailControl* c = PassFailControl::instance())
        c->set_run_stop(0, true);
    forget();
}

void kel_passfail_result::on_setting() { toggle_passfail_set(); }

kel_passfail_result* current_passfail_result() { return single(); }
