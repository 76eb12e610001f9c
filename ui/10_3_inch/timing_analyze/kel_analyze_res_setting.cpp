#include "ui/10_3_inch/timing_analyze/kel_analyze_res_setting.h"

#include <cstring>
#include <vector>

#include "plugins/timing_analyze/AnalyzeControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_label_box.h"
#include "widgets/kel_path_box.h"
#include "toolkit/lvgl.h"
#include "plugins/storage/storage.h"

namespace {
AnalyzeControl* control() { return AnalyzeControl::instance(); }
} // namespace

kel_analyze_res_setting::kel_analyze_res_setting(kel_obj* parent) : kel_page(parent, "ANALYZE_RESULT") {
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    std::vector<const char*> types = page_row_options(this, 0);
    file_type = new kel_drop_btn_title(this, page_row_caption(this, 0), (int)types.size(), types.data(), 1, 160, 0);
    file_type->set_pos(20, 0);
    file_type->update_layout();
    file_name = new kel_label_box(this, page_row_caption(this, 1), 200, 1);
    file_name->set_pos((int16_t)(file_type->get_x2() + 20), 0);
    folder = new kel_path_box(this, page_row_caption(this, 2), 200, FILE_TYPE_DIR, 1);
    folder->set_pos(20, (int16_t)(file_type->get_y2() + 20));

    file_type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_analyze_res_setting::cb_type);
    file_type->add_event(get_event_update(), this, &kel_analyze_res_setting::cb_type_update);
    file_name->add_event(get_event_keyboard(), this, &kel_analyze_res_setting::cb_name);
    file_name->add_event(get_event_update(), this, &kel_analyze_res_setting::cb_name_update);
    folder->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_analyze_res_setting::cb_folder);
    folder->add_event(get_event_update(), this, &kel_analyze_res_setting::cb_folder_update);
    if (AnalyzeControl* c = control()) {
        c->bind_result_type(file_type);
        c->model().result_list_file_name->bind(file_name);
        c->model().result_list_file_path->bind(folder);
    }
    cb_type_update(nullptr);
    cb_name_update(nullptr);
    cb_folder_update(nullptr);
}

void kel_analyze_res_setting::cb_type(kas_event_t*) {
    if (AnalyzeControl* c = control())
        c->set_result_type((eAnalyzeFileType)file_type->get_selected(), true);
}

void kel_analyze_res_setting::cb_type_update(kas_event_t*) {
    if (AnalyzeControl* c = control())
        file_type->set_selected(c->get_result_type());
}

void kel_analyze_res_setting::cb_name(kas_event_t*) {
    if (AnalyzeControl* c = control())
        c->set_result_list_file_name(file_name->get_text(), true);
}

void kel_analyze_res_setting::cb_name_update(kas_event_t*) {
    char name[AnalyzeModel::kText] = {};
    if (AnalyzeControl* c = control())
        c->get_result_list_file_name(name);
    file_name->set_text(name);
}

void kel_analyze_res_setting::cb_folder(kas_event_t*) {
    // The text cell keeps its whole 255 bytes: the path padded with zeros.
    char path[AnalyzeModel::kText - 1] = {};
    std::strncpy(path, folder->get_path().c_str(), sizeof path - 1);
    if (AnalyzeControl* c = control())
        c->set_result_list_file_path(path, true);
}

void kel_analyze_res_setting::cb_folder_update(kas_event_t*) {
    char path[AnalyzeModel::kText] = {};
    if (AnalyzeControl* c = control())
        c->get_result_list_file_path(path);
    folder->set_text(path);
}
