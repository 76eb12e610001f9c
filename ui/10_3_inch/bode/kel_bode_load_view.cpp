#include "ui/10_3_inch/bode/kel_bode_load_view.h"

#include "plugins/bode/bode_control.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_path_box.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {
kel_bode_load_view* g_instance = nullptr;
constexpr int16_t kWidth = 560, kHeight = 180;
constexpr uint32_t kCsvFiles = 0x20;
constexpr uint8_t kChooseFile = 0;

bode_model& model() { return bode_control::instance()->model(); }
} // namespace

kel_bode_load_view* kel_bode_load_view::get_instance() { return g_instance; }

kel_bode_load_view* kel_bode_load_view::new_del_instance(kel_obj* parent) {
    if (g_instance) {
        kel_bode_load_view* w = g_instance;
        g_instance = nullptr;
        w->close();
        return nullptr;
    }
    g_instance = new kel_bode_load_view(parent);
    g_instance->center();
    g_instance->add_event(LV_EVENT_DELETE, g_instance, &kel_bode_load_view::cb_deleted);
    return g_instance;
}

void kel_bode_load_view::cb_deleted(kas_event_t*) {
    if (g_instance == this)
        g_instance = nullptr;
}

kel_bode_load_view::~kel_bode_load_view() {
    if (g_instance == this)
        g_instance = nullptr;
}

void kel_bode_load_view::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("BODE");
}

kel_bode_load_view::kel_bode_load_view(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "BODE_LOAD", true, true, true) {
    set_size(kWidth, kHeight);
    kel_obj* bg = get_background();
    const int n = fill_options(0);
    type_box = new kel_drop_btn_title(bg, row_text(0), n, option_texts, 1, 140, 0);
    type_box->set_pos(20, 20);
    type_box->update_layout();
    path_box = new kel_path_box(bg, row_text(1), 300, kCsvFiles, 1);
    path_box->set_edit_mode(kChooseFile);
    path_box->set_pos(type_box->get_x(), static_cast<int16_t>(type_box->get_y2() + 20));
    path_box->update_layout();
    model().bind_load_file(path_box);
    path_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_bode_load_view::cb_path);
    path_box->add_event(get_event_update(), this, &kel_bode_load_view::up_path);
    load_btn = new kel_btn(bg);
    load_btn->set_text(row_text(2));
    load_btn->set_img_width(static_cast<int16_t>(load_btn->get_text_width() + 20));
    load_btn->set_pos(static_cast<int16_t>(path_box->get_x2() + 20), path_box->get_y());
    load_btn->add_event(LV_EVENT_CLICKED, this, &kel_bode_load_view::cb_load);
    show_file();
    enable_title_drag();
    set_outside_close(true);
}

void kel_bode_load_view::show_file() {
    char t[bode_model::kTextSize + 1];
    model().get_load_file(t, sizeof t);
    path_box->set_text(t);
}

void kel_bode_load_view::cb_path(kas_event_t*) {
    const std::string p = path_box->get_path().substr(0, bode_model::kTextSize);
    model().set_load_file(p.c_str(), static_cast<int>(p.size()), true);
}

void kel_bode_load_view::cb_load(kas_event_t*) {
    bode_control::instance()->load_text("", false);
    new_del_instance(nullptr);
}
