#include "ui/10_3_inch/search/kel_search_save_win.h"

#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_label_box.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_path_box.h"
#include "plugins/search/kel_search_control.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

#include <string>

kel_search_save_win* kel_search_save_win::instance = nullptr;

namespace {
constexpr std::uint32_t kTextBytes = 255;
kel_search_control* control() { return kel_search_control::instance(); }

// The text padded or cut to the cell's 255 bytes.
std::string cell_text(const std::string& text) {
    std::string t = text.substr(0, kTextBytes);
    t.resize(kTextBytes, '\0');
    return t;
}
} // namespace

kel_search_save_win* kel_search_save_win::new_del_instance(kel_obj* parent) {
    if (instance) {
        kel_search_save_win* w = instance;
        instance = nullptr;
        w->close();
        return nullptr;
    }
    instance = new kel_search_save_win(parent ? parent : gScreen());
    instance->center();
    instance->add_event(LV_EVENT_DELETE, instance, &kel_search_save_win::on_instance_delete);
    return instance;
}

void kel_search_save_win::on_instance_delete(kas_event_t*) {
    if (instance == this)
        instance = nullptr;
}

kel_search_save_win::kel_search_save_win(kel_obj* parent) : kel_file_export_win(parent) {
    pre_init();
    init_content();
}

kel_search_save_win::~kel_search_save_win() {
    if (instance == this)
        instance = nullptr;
}

void kel_search_save_win::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("SEARCH");
}

void kel_search_save_win::init_type_box() {
    if (kel_search_control* c = control())
        c->bind_search_save_type(type_box);
}

void kel_search_save_win::on_type_changed() {
    if (kel_search_control* c = control(); c && type_box->get_selected() >= 0)
        c->set_search_save_type(static_cast<std::uint8_t>(type_box->get_selected()), true);
}

void kel_search_save_win::refresh_type_box() {
    if (kel_search_control* c = control())
        type_box->set_selected(c->get_search_save_type());
}

void kel_search_save_win::init_name_box() {
    if (kel_search_control* c = control())
        c->bind_search_save_name(name_box);
}

void kel_search_save_win::on_name_changed() {
    const char* t = name_box->get_text();
    const std::string text = cell_text(t ? t : "");
    if (kel_search_control* c = control())
        c->set_search_save_name(text.c_str(), kTextBytes, true);
}

void kel_search_save_win::refresh_name_box() {
    kel_search_control* c = control();
    if (!c)
        return;
    char buffer[kTextBytes + 1] = {};
    c->get_search_save_name(buffer, kTextBytes);
    name_box->set_text(buffer);
}

void kel_search_save_win::init_path_box() {
    if (kel_search_control* c = control())
        c->bind_search_save_path(path_box);
}

void kel_search_save_win::on_path_changed() {
    const std::string text = cell_text(path_box->get_edit_text());
    if (kel_search_control* c = control())
        c->set_search_save_path(text.c_str(), kTextBytes, true);
}

void kel_search_save_win::refresh_path_box() {
    kel_search_control* c = control();
    if (!c)
        return;
    char buffer[kTextBytes + 1] = {};
    c->get_search_save_path(buffer, kTextBytes);
    path_box->set_text(buffer);
}

void kel_search_save_win::cb_save_clicked() {
    // A screen picture taken by the export must not show this window.
    set_hidden(true);
    lv_refr_now(nullptr);
    if (kel_search_control* c = control())
        c->set_search_save_flag(1, true);
    new_del_instance(nullptr);
}
