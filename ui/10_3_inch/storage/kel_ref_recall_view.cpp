#include "ui/10_3_inch/storage/kel_ref_recall_view.h"

#include "base/global_mutexes.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_path_box.h"
#include "plugins/storage/kel_ref_control.h"
#include "toolkit/lvgl.h"
#include "base/named_lock.h"
#include "plugins/storage/ref_wave_jobs.h"
#include "usr_lib/window_services.h"

#include <string>

namespace {

constexpr uint32_t kDatFiles = 0x10;
constexpr unsigned kText = 255;

kel_ref_recall_view* g_view = nullptr;
unsigned g_serial = 0;

} // namespace

kel_ref_recall_view* kel_ref_recall_view::instance() { return g_view; }

void close_ref_recall() {
    if (kel_ref_recall_view* v = g_view) {
        g_view = nullptr;
        v->close();
    }
}

kel_ref_recall_view* toggle_ref_recall(kel_obj* parent, int channel) {
    if (g_view) {
        close_ref_recall();
        return nullptr;
    }
    g_view = new kel_ref_recall_view(parent, channel);
    ++g_serial;
    g_view->center();
    return g_view;
}

kel_ref_recall_view::kel_ref_recall_view(kel_obj* parent, int ch)
    : kel_window(parent, kWindowTitleHeight, "REF_RECALL", true, true, true), channel(ch) {
    set_size(550, 180);
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;

    const int n = fill_options(0);
    kind = new kel_drop_btn_title(bg, row_text(0), n, option_texts, 0, 140, 0);
    kind->set_pos(20, 20);
    kind->update_layout();

    recall_btn = new kel_btn(bg);
    recall_btn->set_text(row_text(1));
    recall_btn->set_pos(static_cast<int16_t>(kind->get_x2() + 80), kind->get_y());
    recall_btn->add_event(LV_EVENT_CLICKED, this, &kel_ref_recall_view::on_recall);

    path = new kel_path_box(bg, row_text(2), 300, kDatFiles, 0);
    path->set_edit_mode(0);
    path->set_pos(kind->get_x(), static_cast<int16_t>(kind->get_y2() + 20));
    path->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_ref_recall_view::on_path);
    path->add_event(get_event_update(), this, &kel_ref_recall_view::on_path_update);
    kel_ref_control::instance().bind_recall_file(path);

    on_path_update(nullptr);
    enable_title_drag();
}

kel_ref_recall_view::~kel_ref_recall_view() {
    if (g_view == this)
        g_view = nullptr;
}

void kel_ref_recall_view::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("REF");
}

void kel_ref_recall_view::on_path(kas_event_t*) {
    const std::string shown = path->get_path();
    kel_ref_control::instance().set_recall_file(shown.c_str(), kText, true);
}

void kel_ref_recall_view::on_path_update(kas_event_t*) { path->set_text(kel_ref_control::instance().get_recall_file()); }

void kel_ref_recall_view::recall() {
    const std::string file = path->get_edit_text();
    const int ref = channel;
    const unsigned serial = g_serial;
    post_ref_job([file, ref] { return recall_ref_wave(file, ref); },
                 [serial](int result) {
                     if (result != 0)
                         return;
                     named_lock<timed_recursive_mutex> l(mtx_lvgl, "mtx_lvgl", "ref_recall_done");
                     if (g_view && g_serial == serial)
                         close_ref_recall();
                 },
                 "ref_recall", kPromptRefDataInvalid);
}
