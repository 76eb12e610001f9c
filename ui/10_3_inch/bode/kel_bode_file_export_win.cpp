#include "ui/10_3_inch/bode/kel_bode_file_export_win.h"

#include <cstdio>
#include <cstring>

#include "plugins/bode/bode_control.h"
#include "base/console_log.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_label_box.h"
#include "widgets/kel_path_box.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {
kel_bode_file_export_win* g_instance = nullptr;

bode_model& model() { return bode_control::instance()->model(); }
} // namespace

kel_bode_file_export_win* kel_bode_file_export_win::get_instance() { return g_instance; }

kel_bode_file_export_win* kel_bode_file_export_win::new_del_instance(kel_obj* parent) {
    if (g_instance) {
        kel_bode_file_export_win* w = g_instance;
        g_instance = nullptr;
        w->close();
        return nullptr;
    }
    g_instance = new kel_bode_file_export_win(parent);
    g_instance->center();
    g_instance->add_event(LV_EVENT_DELETE, g_instance, &kel_bode_file_export_win::cb_deleted);
    return g_instance;
}

void kel_bode_file_export_win::cb_deleted(kas_event_t*) {
    ERROR_PRINT("kel_bode_file_export_win::cb_del\n");
    if (g_instance == this)
        g_instance = nullptr;
}

kel_bode_file_export_win::kel_bode_file_export_win(kel_obj* parent) : kel_file_export_win(parent) {
    pre_init();
    init_content();
}

kel_bode_file_export_win::~kel_bode_file_export_win() {
    if (g_instance == this)
        g_instance = nullptr;
}

void kel_bode_file_export_win::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("BODE");
}

void kel_bode_file_export_win::init_content() {
    kel_file_export_win::init_content();
    set_type_hidden(kTypeHtml, true);
}

void kel_bode_file_export_win::init_type_box() { model().bind_save_file_type(type_box); }
void kel_bode_file_export_win::on_type_changed() {
    model().set_save_file_type(static_cast<unsigned char>(type_box->get_selected()), true);
}
void kel_bode_file_export_win::refresh_type_box() { type_box->set_selected(model().get_save_file_type()); }

void kel_bode_file_export_win::init_name_box() { model().bind_save_file_name(name_box); }
void kel_bode_file_export_win::on_name_changed() {
    const char* t = name_box->get_text();
    model().set_save_file_name(t ? t : "", t ? static_cast<int>(std::strlen(t)) : 0, true);
}
void kel_bode_file_export_win::refresh_name_box() {
    char t[bode_model::kTextSize + 1];
    model().get_save_file_name(t, sizeof t);
    name_box->set_text(t);
}

void kel_bode_file_export_win::init_path_box() { model().bind_save_file_path(path_box); }
void kel_bode_file_export_win::on_path_changed() {
    const std::string p = path_box->get_path();
    model().set_save_file_path(p.c_str(), static_cast<int>(p.size()), true);
}
void kel_bode_file_export_win::refresh_path_box() {
    char t[bode_model::kTextSize + 1];
    model().get_save_file_path(t, sizeof t);
    path_box->set_text(t);
}

std::int32_t kel_bode_file_export_win::export_file(std::uint8_t save_type, const std::string&, const std::string&) {
    bode_control* c = bode_control::instance();
    if (save_type == kTypeCsv)
        return c->save_csv();
    if (save_type != kTypePdf)
        return -1;
    // The report's screen picture must show the result page, not this window.
    set_hidden(true);
    lv_refr_now(nullptr);
    const int r = c->save_pdf();
    set_hidden(false);
    return r;
}
