#include "ui/10_3_inch/timing_analyze/kel_analyze_res_save.h"

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "plugins/timing_analyze/AnalyzeControl.h"
#include "ui/10_3_inch/timing_analyze/analyze_key_btn.h"
#include "data/language/PromptManager.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_keyboard.h"
#include "widgets/kel_label_box.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_path_box.h"
#include "toolkit/lvgl.h"
#include "plugins/storage/storage.h"
#include "core/utils/system_info_control.h"

namespace {
constexpr int kPromptSaveFail = 67, kPromptPathNotExist = 80, kPromptNameEmpty = 88, kPromptInvalidFile = 94;
constexpr uint8_t kLevelFromKey = 6;

kel_analyze_res_save* g_window = nullptr;

void prompt(int id) { show_prompt(id, 2, kLevelFromKey, 5); }
AnalyzeControl* control() { return AnalyzeControl::instance(); }
} // namespace

bool report_name_leaves_folder(const char* name) {
    return !analyze_file_name_ok(name);
}

kel_analyze_res_save* kel_analyze_res_save::instance() { return g_window; }

kel_analyze_res_save* kel_analyze_res_save::new_del_instance(kel_obj*) {
    if (g_window) {
        kel_analyze_res_save* w = g_window;
        g_window = nullptr;
        w->close();
        return nullptr;
    }
    g_window = new kel_analyze_res_save();
    g_window->center();
    return g_window;
}

kel_analyze_res_save::kel_analyze_res_save()
    : kel_window(gScreen(), kWindowTitleHeight, "ANALYZE_RESULT", true, true, true) {
    set_size(500, 260);
    set_outside_close(true);
    enable_title_drag();
    add_event(LV_EVENT_DELETE, this, &kel_analyze_res_save::cb_deleted);
    AnalyzeControl* c = control();

    content = new kel_widget(background);
    content->set_size(500, 224);
    content->clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    const int n = fill_options(0);
    file_type = new kel_drop_btn_title(content, row_text(0), n, option_texts, 1, 140, 0);
    file_type->set_pos(20, 10);
    file_type->update_layout();
    file_name = new kel_label_box(content, row_text(1), 200, 1);
    file_name->set_pos(200, file_type->get_y());
    folder = new kel_path_box(content, row_text(2), 200, FILE_TYPE_DIR, 1);
    folder->set_pos(20, (int16_t)(file_type->get_y2() + 20));
    folder->update_layout();
    save_btn = analyze_key_btn(content, row_text(3), 160);
    save_btn->set_pos((int16_t)(folder->get_x2() + 20), (int16_t)(folder->get_y() + 24));

    file_type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_analyze_res_save::cb_type);
    file_type->add_event(get_event_update(), this, &kel_analyze_res_save::cb_type_update);
    file_name->add_event(get_event_keyboard(), this, &kel_analyze_res_save::cb_name);
    file_name->add_event(get_event_update(), this, &kel_analyze_res_save::cb_name_update);
    folder->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_analyze_res_save::cb_folder);
    folder->add_event(get_event_update(), this, &kel_analyze_res_save::cb_folder_update);
    save_btn->add_event(LV_EVENT_CLICKED, this, &kel_analyze_res_save::cb_save);
    if (c) {
        c->bind_result_type(file_type);
        c->model().result_list_file_name->bind(file_name);
        c->model().result_list_file_path->bind(folder);
    }
    update_path();
    cb_type_update(nullptr);
    update_name();
}

void kel_analyze_res_save::cb_deleted(kas_event_t*) {
    if (g_window == this)
        g_window = nullptr;
}

void kel_analyze_res_save::on_close() {
    if (content) {
        content->close();
        content = nullptr;
    }
}

void kel_analyze_res_save::update_path() {
    char path[AnalyzeModel::kText] = {};
    if (AnalyzeControl* c = control())
        c->get_result_list_file_path(path);
    folder->set_text(path[0] ? path : "Local");
}

void kel_analyze_res_save::update_name() {
    char name[AnalyzeModel::kText] = {};
    if (AnalyzeControl* c = control())
        c->get_result_list_file_name(name);
    file_name->set_text(name[0] ? name : get_default_file_name());
}

void kel_analyze_res_save::cb_type(kas_event_t*) {
    if (AnalyzeControl* c = control())
        c->set_result_type((eAnalyzeFileType)file_type->get_selected(), true);
}

void kel_analyze_res_save::cb_type_update(kas_event_t*) {
    if (AnalyzeControl* c = control())
        file_type->set_selected(c->get_result_type());
}

void kel_analyze_res_save::cb_name(kas_event_t*) {
    if (AnalyzeControl* c = control())
        c->set_result_list_file_name(file_name->get_text(), true);
}

void kel_analyze_res_save::cb_folder(kas_event_t*) {
    if (AnalyzeControl* c = control())
        c->set_result_list_file_path(folder->get_path().c_str(), true);
}

void kel_analyze_res_save::on_save_click() {
    // The folder is checked where the file will go: the real path behind the shown one.
    const std::string dir = folder->get_edit_text();
    struct stat st;
    if (dir.empty() || ::stat(dir.c_str(), &st) != 0) {
        prompt(kPromptPathNotExist);
        return;
    }
    const char* name = file_name->get_text();
    if (!name || !*name) {
        prompt(kPromptNameEmpty);
        return;
    }
    if (report_name_leaves_folder(name)) {
        prompt(kPromptInvalidFile);
        return;
    }
    AnalyzeControl* c = control();
    if (!c || c->get_verdict() == 0) {
        prompt(kPromptSaveFail);
        return;
    }
    c->set_report_save(1, true);
    new_del_instance(nullptr);
}
