#include "kel_path_box_basic.h"

#include "console_log.h"
#include "file_browser_links.h"
#include "kel_custom_events.h"
#include "kel_key_line_edit.h"
#include "kel_label.h"
#include "lvgl.h"

namespace {
constexpr const char* kStorageRoot = "/run/media/mmcblk0p8/storage";
constexpr uint32_t kBrowseFlags = 0x8000000;
} // namespace

file_browser_links& get_file_browser_links() {
    static file_browser_links l;
    return l;
}

kel_path_box_basic::kel_path_box_basic(kel_obj* parent, const char* title, uint16_t w, uint8_t lay)
    : kel_widget_title(parent, title), edit_width(w), layout(lay) {
    edit = new kel_key_line_edit(this, (int16_t)edit_width);
    if (layout == 1) {
        edit->set_pos(0, 24);
    } else if (layout == 0) {
        edit->set_pos(100, 0);
        lv_obj_align(this->title->obj, LV_ALIGN_LEFT_MID, 0, 0);
    }
    edit->add_event(get_event_gesture(), this, &kel_path_box_basic::cb_double_clicked);
}

void kel_path_box_basic::on_delete(kas_event_t* e) {
    if (browser) {
        kel_obj* b = browser;
        browser = nullptr;
        b->close();
    }
    kel_widget_title::on_delete(e);
}

void kel_path_box_basic::cb_double_clicked(kas_event_t* e) {
    DEBUG_PRINT("cb_double_clicked\r\n");
    if (gesture_kind(e) != kGestureDoubleTap || browser)
        return;
    auto& l = get_file_browser_links();
    if (!l.open)
        return;
    browser = l.open(kStorageRoot, "Local", kBrowseFlags);
    if (!browser)
        return;
    browser->center();
    browser->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_path_box_basic::on_browser_choice);
    browser->add_event(LV_EVENT_DELETE, this, &kel_path_box_basic::on_browser_deleted);
}

void kel_path_box_basic::on_browser_choice(kas_event_t*) {
    auto& l = get_file_browser_links();
    const std::string path = browser && l.selected_path ? l.selected_path(browser) : std::string();
    if (path.empty())
        return;
    edit->set_text(path.c_str());
    kel_obj* b = browser;
    browser = nullptr;
    b->close();
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_path_box_basic::on_browser_deleted(kas_event_t*) { browser = nullptr; }

std::string kel_path_box_basic::get_path() { return edit->get_text(); }
void kel_path_box_basic::set_path(const char* text) { edit->set_text(text ? text : ""); }
