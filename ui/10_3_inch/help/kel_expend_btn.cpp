#include "ui/10_3_inch/help/kel_expend_btn.h"

#include <algorithm>
#include <string>

#include "base/console_log.h"
#include "ui/10_3_inch/help/kel_help_win.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"

namespace {
kel_img_set row_pictures(const char* state) {
    const std::string base = std::string(kHelpRowPictures) + "btn_" + state;
    return {base + "_nor.png", base + "_hold.png", base + "_hov.png"};
}
} // namespace

std::vector<kel_expend_btn*>& expend_btn_list() {
    static std::vector<kel_expend_btn*> list;
    return list;
}

// The highlight is set by the window (set_checked), never toggled by a click.
kel_expend_btn::kel_expend_btn(kel_obj* parent, const std::string& n, const std::string& l, int depth,
                               bool children, bool folded, bool open)
    : kel_btn(parent, row_pictures("off"), row_pictures("on"), false), expanded(open), has_children(children),
      name(n), label_text(l) {
    build(folded);
    set_img_width(depth == 1 ? 170 : 190);
    expend_btn_list().push_back(this);
}

void kel_expend_btn::build(bool folded) {
    if (!obj)
        return;
    if (folded)
        add_event(LV_EVENT_CLICKED, this, &kel_expend_btn::cb_clicked_handler);
    row_label = new kel_label(this, 16, label_text.c_str());
    lv_obj_align(row_label->obj, LV_ALIGN_LEFT_MID, 5, 0);
    row_label->set_x(36);
    const char* picture = expanded ? kHelpArrowExpanded
                          : has_children ? (fold_state ? kHelpArrowFolded : kHelpArrowExpanded)
                                         : nullptr;
    if (picture) {
        arrow = new kel_img(this, picture);
        lv_obj_align(arrow->obj, LV_ALIGN_LEFT_MID, 0, 0);
        arrow->clear_flag(LV_OBJ_FLAG_CLICKABLE);
        arrow_right = (uint32_t)arrow->get_x2();
    }
    lv_obj_align(obj, LV_ALIGN_LEFT_MID, 0, 0);
    set_img_width((int16_t)(arrow_right + 10));
}

void kel_expend_btn::on_delete(kas_event_t* e) {
    auto& list = expend_btn_list();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    kel_btn::on_delete(e);
}

void kel_expend_btn::update_display() {
    if (arrow)
        arrow->set_src(fold_state ? kHelpArrowFolded : kHelpArrowExpanded);
    const int w = 10 + (arrow ? arrow->get_width() : 0) + (row_label ? row_label->get_text_width() : 0);
    set_img_width((int16_t)w);
}

uint16_t kel_expend_btn::get_focus_id() { return kel_help_win::focus_id; }

void kel_expend_btn::cb_clicked_handler(kas_event_t*) {
    fold_state = !fold_state;
    auto& list = expend_btn_list();
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end())
        kel_help_win::focus_id = (uint16_t)(it - list.begin());
    DEBUG_PRINT("\n cb_clicked_handler focus_id==%d fold_state==%d\n", kel_help_win::focus_id, fold_state ? 1 : 0);
    // The owner may rebuild the rows, and this button with them: nothing of it is used after.
    send_event(LV_EVENT_VALUE_CHANGED, (void*)name.c_str());
}
