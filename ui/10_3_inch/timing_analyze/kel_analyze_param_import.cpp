#include "ui/10_3_inch/timing_analyze/kel_analyze_param_import.h"

#include <string>
#include <sys/stat.h>

#include "plugins/timing_analyze/AnalyzeControl.h"
#include "data/language/PromptManager.h"
#include "ui/10_3_inch/timing_analyze/analyze_key_btn.h"
#include "ui/10_3_inch/timing_analyze/analyze_param_files.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_path_box.h"
#include "ui/10_3_inch/timing_analyze/kel_timing_analyze.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kPromptLoadSuccess = 27, kPromptLoadFail = 72, kPromptPathNotExist = 80, kPromptInvalidFile = 94,
              kPromptNoFile = 97;
constexpr std::int32_t kCsvType = 0x20;
constexpr uint8_t kLevelFromKey = 6;

kel_analyze_param_import* g_window = nullptr;
void prompt(int id) { show_prompt(id, 2, kLevelFromKey, 5); }
} // namespace

kel_analyze_param_import* kel_analyze_param_import::instance() { return g_window; }

void kel_analyze_param_import::close_open() {
    if (kel_analyze_param_import* w = g_window) {
        g_window = nullptr;
        w->close();
    }
}

kel_analyze_param_import* kel_analyze_param_import::open(kel_obj* parent, int type) {
    close_open();
    g_window = new kel_analyze_param_import(parent, type);
    return g_window;
}

kel_analyze_param_import::kel_analyze_param_import(kel_obj* parent, int t)
    : kel_window(parent, kWindowTitleHeight, "ANALYZE_PARAM_IMPORT", true, true, true), type((int16_t)t) {
    set_size(550, 140);
    add_event(LV_EVENT_DELETE, this, &kel_analyze_param_import::cb_deleted);
    content = new kel_widget(background);
    content->set_size(550, 104);
    content->clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    path = new kel_path_box(content, row_text(0), 220, kCsvType, 1);
    path->set_edit_mode(0);
    path->set_pos(10, 20);
    path->update_layout();
    const int n = fill_options(1);
    file_type = new kel_drop_btn_title(content, row_text(1), n, option_texts, 1, 140, 0);
    file_type->set_pos((int16_t)(path->get_x2() + 20), path->get_y());
    file_type->update_layout();
    load_btn = analyze_key_btn(content, row_text(2), 130);
    load_btn->set_pos((int16_t)(file_type->get_x2() + 20), 44);

    analyze_param_files_of(type).load_name.bind(path);
    path->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_analyze_param_import::cb_path_changed);
    path->add_event(get_event_update(), this, &kel_analyze_param_import::cb_path_update);
    load_btn->add_event(LV_EVENT_CLICKED, this, &kel_analyze_param_import::cb_load);
    update_path();
    center();
    set_outside_close(true);
    set_exclude(5, false);
    enable_title_drag();
}

void kel_analyze_param_import::cb_deleted(kas_event_t*) {
    if (g_window == this)
        g_window = nullptr;
}

void kel_analyze_param_import::on_close() {
    if (g_window == this)
        g_window = nullptr;
    if (!returning) {
        returning = true;
        kel_timing_analyze::new_del_instance(gScreen());
    }
}

void kel_analyze_param_import::back_to_analysis() {
    on_close();
    close();
}

void kel_analyze_param_import::update_path() {
    const std::string t = analyze_param_files_of(type).load_name.get();
    path->set_text(t.empty() ? "Local" : t.c_str());
}

void kel_analyze_param_import::cb_path_changed(kas_event_t*) {
    analyze_param_files_of(type).load_name.set(path->get_path());
}

void kel_analyze_param_import::on_load_click() {
    const std::string file = path->get_edit_text();
    struct stat st;
    if (file.empty()) {
        prompt(kPromptPathNotExist);
        return;
    }
    if (::stat(file.c_str(), &st) != 0) {
        prompt(kPromptPathNotExist);
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        prompt(kPromptNoFile);
        return;
    }
    if (file.size() <= 3 || file.compare(file.size() - 4, 4, ".csv") != 0) {
        prompt(kPromptInvalidFile);
        return;
    }
    const int r = analyze_param_files_of(type).load(file.c_str());
    if (r == 0) {
        if (AnalyzeControl* c = AnalyzeControl::instance())
            c->set_param_standard(1, true);
        prompt(kPromptLoadSuccess);
    } else if (r == -1) {
        prompt(kPromptLoadFail);
    }
    back_to_analysis();
}
