#include "widgets/kel_path_box_basic.h"

#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_line_edit.h"
#include "toolkit/lvgl.h"
#include "widgets/file_chooser.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_window.h"

namespace {
constexpr uint32_t kAllFiles = 0x8000000;
} // namespace

kel_path_box_basic::kel_path_box_basic(kel_obj* parent, const char* caption, uint16_t w, uint8_t lay)
    : kel_widget_title(parent, caption), edit_width(w), layout(lay) {
    edit = new kel_key_line_edit(this, (int16_t)edit_width);
    if (layout == 1) {
        edit->set_pos(0, 24);
    } else if (layout == 0) {
        edit->set_pos(100, 0);
        if (title && title->obj)
            lv_obj_align(title->obj, LV_ALIGN_LEFT_MID, 0, 0);
    }
    edit->add_event(get_event_gesture(), this, &kel_path_box_basic::cb_double_clicked);
}

void kel_path_box_basic::on_delete(kas_event_t* e) {
    close_tracked(browser);
    kel_widget_title::on_delete(e);
}

void kel_path_box_basic::cb_double_clicked(kas_event_t* e) {
    DEBUG_PRINT("cb_double_clicked\r\n");
    if (gesture_kind(e) != kGestureDoubleTap)
        return;
    // One chooser per field: a further double tap starts over.
    close_tracked(browser);
    browser = open_file_chooser({kAllFiles, false, std::nullopt});
    if (!browser)
        return;
    browser->center();
    browser->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_path_box_basic::on_browser_ready);
    browser->add_event(LV_EVENT_DELETE, this, &kel_path_box_basic::on_browser_deleted);
}

void kel_path_box_basic::on_browser_ready(kas_event_t*) {
    if (!browser)
        return;
    const std::string path = file_chooser_choice(browser);
    if (path.empty())
        return;
    edit->set_text(path.c_str());
    close_tracked(browser);
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_path_box_basic::on_browser_deleted(kas_event_t*) { browser = nullptr; }

std::string kel_path_box_basic::get_path() { return edit ? edit->get_text() : ""; }

void kel_path_box_basic::set_path(const char* text) {
    if (edit)
        edit->set_text(text ? text : "");
}
