#include "ui/10_3_inch/storage/kel_ref_export_view.h"

#include "base/global_mutexes.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_label_box.h"
#include "widgets/kel_path_box.h"
#include "plugins/storage/kel_ref_control.h"
#include "toolkit/lvgl.h"
#include "base/named_lock.h"
#include "plugins/storage/ref_wave_jobs.h"
#include "usr_lib/window_services.h"

#include <string>

namespace {

constexpr uint32_t kAllFiles = 0x8000000;
constexpr unsigned kText = 255;

kel_ref_export_view* g_view = nullptr;
// Tells a finished export whether the window it was started from is still the open one.
unsigned g_serial = 0;

} // namespace

kel_ref_export_view* kel_ref_export_view::instance() { return g_view; }

void close_ref_export() {
    if (kel_ref_export_view* v = g_view) {
        g_view = nullptr;
        v->close();
    }
}

kel_ref_export_view* toggle_ref_export(kel_obj* parent) {
    if (g_view) {
        close_ref_export();
        return nullptr;
    }
    g_view = new kel_ref_export_view(parent);
    ++g_serial;
    g_view->center();
    return g_view;
}

kel_ref_export_view::kel_ref_export_view(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "REF_EXPORT", true, true, true) {
    set_size(600, 180);
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    kel_ref_control& rc = kel_ref_control::instance();

    const int n = fill_options(0);
    type = new kel_drop_btn_title(bg, row_text(0), n, option_texts, 0, 140, 0);
    type->set_pos(20, 20);
    type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ref_export_view::on_type);
    type->add_event(get_event_update(), this, &kel_ref_export_view::on_type_update);
    rc.bind_ref_wave_type(type);
    type->update_layout();

    name = new kel_label_box(bg, row_text(1), 150, 0);
    name->set_pos(static_cast<int16_t>(type->get_x2() + 20), type->get_y());
    name->add_event(get_event_keyboard(), this, &kel_ref_export_view::on_name);
    name->add_event(get_event_update(), this, &kel_ref_export_view::on_name_update);
    rc.bind_ref_save_name(name);

    path = new kel_path_box(bg, row_text(2), 300, kAllFiles, 0);
    path->set_pos(type->get_x(), static_cast<int16_t>(type->get_y2() + 20));
    path->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ref_export_view::on_path);
    path->add_event(get_event_update(), this, &kel_ref_export_view::on_path_update);
    rc.bind_ref_save_path(path);
    path->update_layout();

    save_btn = new kel_btn(bg);
    save_btn->set_text(row_text(3));
    save_btn->set_pos(static_cast<int16_t>(path->get_x2() + 20), path->get_y());
    save_btn->add_event(LV_EVENT_CLICKED, this, &kel_ref_export_view::on_save);

    on_path_update(nullptr);
    on_type_update(nullptr);
    on_name_update(nullptr);
    enable_title_drag();
}

kel_ref_export_view::~kel_ref_export_view() {
    if (g_view == this)
        g_view = nullptr;
}

void kel_ref_export_view::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("REF");
}

void kel_ref_export_view::on_type(kas_event_t*) {
    const int i = type->get_selected();
    if (i >= 0)
        kel_ref_control::instance().set_ref_wave_type(static_cast<uint8_t>(i), true);
}

void kel_ref_export_view::on_type_update(kas_event_t*) {
    type->set_selected(kel_ref_control::instance().get_ref_wave_type());
}

void kel_ref_export_view::on_name(kas_event_t*) {
    const std::string t = name->get_text() ? name->get_text() : "";
    kel_ref_control::instance().set_ref_save_name(t.c_str(), kText, true);
}

void kel_ref_export_view::on_name_update(kas_event_t*) { name->set_text(kel_ref_control::instance().get_ref_save_name()); }

void kel_ref_export_view::on_path(kas_event_t*) {
    const std::string shown = path->get_path();
    kel_ref_control::instance().set_ref_save_path(shown.c_str(), kText, true);
}

void kel_ref_export_view::on_path_update(kas_event_t*) { path->set_text(kel_ref_control::instance().get_ref_save_path()); }

void kel_ref_export_view::export_wave() {
    const int src = kel_ref_control::instance().get_data_source();
    const std::string real_dir = path->get_edit_text(), shown_dir = path->get_path();
    const std::string base = name->get_text() ? name->get_text() : "";
    const unsigned serial = g_serial;
    post_ref_job([=] { return export_ref_wave(src, real_dir, shown_dir, base); },
                 [serial](int result) {
                     if (result != 0)
                         return;
                     named_lock<timed_recursive_mutex> l(mtx_lvgl, "mtx_lvgl", "ref_export_done");
                     if (g_view && g_serial == serial)
                         close_ref_export();
                 },
                 "ref_export", kPromptRefSaveFail);
}
