#include "ui/10_3_inch/timing_analyze/kel_analyze_param_export.h"

#include <string>
#include <vector>

#include "plugins/timing_analyze/AnalyzeControl.h"
#include "data/language/PromptManager.h"
#include "ui/10_3_inch/timing_analyze/analyze_key_btn.h"
#include "ui/10_3_inch/timing_analyze/analyze_param_files.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "plugins/storage/kel_file_system.h"
#include "widgets/kel_label_box.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_path_box.h"
#include "ui/10_3_inch/timing_analyze/kel_timing_analyze.h"
#include "toolkit/lvgl.h"
#include "plugins/storage/storage.h"
#include "core/utils/system_info_control.h"

namespace {
constexpr int kPromptSavePath = 13, kPromptSaveFail = 67, kPromptPathNotExist = 80, kPromptNameEmpty = 88,
              kPromptInvalidFile = 94;
constexpr std::int32_t kCsvType = 0x20;
constexpr uint8_t kLevelFromKey = 6;

kel_analyze_param_export* g_window = nullptr;
void prompt(int id) { show_prompt(id, 2, kLevelFromKey, 5); }
} // namespace

kel_analyze_param_export* kel_analyze_param_export::instance() { return g_window; }

void kel_analyze_param_export::close_open() {
    if (kel_analyze_param_export* w = g_window) {
        g_window = nullptr;
        w->close();
    }
}

kel_analyze_param_export* kel_analyze_param_export::open(kel_obj* parent, int type) {
    close_open();
    g_window = new kel_analyze_param_export(parent, type);
    return g_window;
}

kel_analyze_param_export::kel_analyze_param_export(kel_obj* parent, int t)
    : kel_window(parent, kWindowTitleHeight, "ANALYZE_PARAM_EXPORT", true, true, true), type((int16_t)t) {
    set_size(550, 260);
    add_event(LV_EVENT_DELETE, this, &kel_analyze_param_export::cb_deleted);
    content = new kel_widget(background);
    content->set_size(550, 224);
    content->clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    path = new kel_path_box(content, row_text(0), 240, kCsvType, 1);
    path->set_pos(10, 10);
    path->update_layout();
    const int n = fill_options(1);
    file_type = new kel_drop_btn_title(content, row_text(1), n, option_texts, 1, 140, 0);
    file_type->set_pos((int16_t)(path->get_x2() + 20), path->get_y());
    name = new kel_label_box(content, row_text(2), 240, 1);
    name->set_pos(10, (int16_t)(path->get_y2() + 20));
    name->update_layout();
    save_btn = analyze_key_btn(content, row_text(3), 130);
    save_btn->set_pos(100, (int16_t)(name->get_y2() + 20));
    save_btn->update_layout();
    cancel_btn = analyze_key_btn(content, row_text(4), 130);
    cancel_btn->set_pos((int16_t)(save_btn->get_x2() + 50), save_btn->get_y());

    const analyze_param_files f = analyze_param_files_of(type);
    f.path.bind(path);
    f.name.bind(name);
    path->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_analyze_param_export::cb_path_changed);
    path->add_event(get_event_update(), this, &kel_analyze_param_export::cb_path_update);
    name->add_event(get_event_keyboard(), this, &kel_analyze_param_export::cb_name);
    name->add_event(get_event_update(), this, &kel_analyze_param_export::cb_name_update);
    save_btn->add_event(LV_EVENT_CLICKED, this, &kel_analyze_param_export::cb_save);
    cancel_btn->add_event(LV_EVENT_CLICKED, this, &kel_analyze_param_export::cb_cancel);
    update_path();
    update_name();
    center();
    set_outside_close(true);
    set_exclude(5, false);
    enable_title_drag();
}

void kel_analyze_param_export::cb_deleted(kas_event_t*) {
    if (g_window == this)
        g_window = nullptr;
}

void kel_analyze_param_export::on_close() {
    if (g_window == this)
        g_window = nullptr;
    if (!returning) {
        returning = true;
        kel_timing_analyze::new_del_instance(gScreen());
    }
}

void kel_analyze_param_export::back_to_analysis() {
    on_close();
    close();
}

void kel_analyze_param_export::update_path() {
    const std::string t = analyze_param_files_of(type).path.get();
    path->set_text(t.empty() ? "Local" : t.c_str());
}

void kel_analyze_param_export::update_name() {
    const std::string t = analyze_param_files_of(type).name.get();
    name->set_text(t.empty() ? get_default_file_name() : t.c_str());
}

void kel_analyze_param_export::cb_path_changed(kas_event_t*) { analyze_param_files_of(type).path.set(path->get_path()); }

void kel_analyze_param_export::cb_name(kas_event_t*) {
    const char* t = name->get_text();
    analyze_param_files_of(type).name.set(t ? t : "");
}

void kel_analyze_param_export::on_save_click() {
    const std::string dir = path->get_edit_text();
    if (dir.empty() || !FileSystem::file_exists(dir)) {
        prompt(kPromptPathNotExist);
        return;
    }
    const char* typed = name->get_text();
    if (!typed || !*typed) {
        prompt(kPromptNameEmpty);
        return;
    }
    // The name becomes part of the path: one that would leave the folder writes nothing.
    if (!analyze_file_name_ok(typed)) {
        prompt(kPromptInvalidFile);
        return;
    }
    const std::string file = FileSystem::append_index_to_file_name(dir, std::string(typed) + get_file_suffix(kCsvType));
    const int r = analyze_param_files_of(type).save((dir + "/" + file).c_str());
    if (r == -1)
        prompt(kPromptSaveFail);
    else
        show_prompt_with_text(kPromptSavePath, join_path(path->get_path(), file).c_str(), 2, kLevelFromKey, 5);
    back_to_analysis();
}
