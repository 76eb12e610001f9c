#include "ui/10_3_inch/bode/kel_bode_table.h"

#include <mutex>

#include "plugins/bode/bode_control.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn.h"
#include "data/language/kel_language_win.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"

namespace {
constexpr uint16_t kWeights[5] = {1, 2, 2, 2, 2};
constexpr const char* kInitialTitles[5] = {"", "", "", "", ""};
constexpr int kPageSizeItem = 5; // 200 rows a page

bode_model& model() { return bode_control::instance()->model(); }
} // namespace

kel_bode_table::kel_bode_table(kel_obj* parent) : kel_page_table(parent, kInitialTitles, kWeights, 5, 1, true) {
    set_text_provider([](int row, uint16_t column) {
        bode_control* c = bode_control::instance();
        return c ? c->row_text(row, column) : std::string();
    });
    page_size_button->set_selected(kPageSizeItem);
    apply_page_size();
    set_size(596, 350);
    // The mode has its own observer so that a mode change only rebuilds the columns.
    lv_obj_t* watch = lv_obj_create(obj);
    lv_obj_add_flag(watch, LV_OBJ_FLAG_HIDDEN);
    mode_watch_ = kel_obj_sample::wrap(watch);
    model().bind_mode(mode_watch_);
    mode_watch_->add_event(get_event_update(), this, &kel_bode_table::up_mode);
    model().bind_finish_point(this);
    add_event(get_event_update(), this, &kel_bode_table::up_rows);
    setup_columns();
}

kel_bode_table::~kel_bode_table() = default;

void kel_bode_table::up_rows(kas_event_t*) {
    set_row_total(static_cast<uint32_t>(model().get_finish_point()));
    refresh_rows();
}

void kel_bode_table::setup_columns() {
    menu_text t;
    const char* titles[5] = {"menu error", "menu error", "", "", ""};
    {
        std::lock_guard<std::mutex> lk(menu_text_mtx);
        kel_language_win loader;
        loader.load_menu_str("BODE_TABLE", &t);
    }
    if (!t.rows.empty() && t.rows[0] && !t.rows[0]->items.empty()) {
        for (std::size_t k = 0; k < 5; ++k)
            titles[k] = k < t.rows[0]->items.size() ? t.rows[0]->items[k] : "";
    }
    uint16_t weights[5] = {kWeights[0], kWeights[1], kWeights[2], kWeights[3], kWeights[4]};
    if (model().get_mode() != 0) {
        titles[4] = "";
        weights[4] = 0;
        columns = 4;
    } else {
        columns = 5;
    }
    int sum = 0;
    for (uint16_t w : weights)
        sum += w;
    for (int k = 0; k < 5; ++k) {
        widths[k] = static_cast<uint16_t>(weights[k] * kColumnArea / sum);
        given_widths[k] = weights[k];
        column_widths[k] = widths[k];
    }
    width_sum = static_cast<uint16_t>(sum);
    column_count = static_cast<uint16_t>(columns);
    set_titles(titles, 5);
    set_col_widths(widths, 5);
    set_row_total(static_cast<uint32_t>(model().get_finish_point()));
    refresh_rows();
}
