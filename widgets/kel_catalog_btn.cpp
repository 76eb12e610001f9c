#include "widgets/kel_catalog_btn.h"

#include <string>

#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"

namespace {
std::string picture(const char* name) { return std::string("/run/media/mmcblk0p7/oscillograph/picture_suc/") + name; }
constexpr int16_t kRowWidth = 245;

kel_img_set same_three(const char* name) {
    const std::string p = picture(name);
    return {p, p, p};
}
} // namespace

kel_catalog_btn::kel_catalog_btn(kel_obj* parent, const char* p, const char* n, bool children, bool open)
    : kel_btn(parent, same_three("storage/file_list/file_list_on_nor.png"),
              same_three("storage/file_list/file_list_off_nor.png"), false),
      path(p ? p : ""), name(n ? n : ""), has_children(children), expanded(open) {
    // As wide as the explorer's 245-pixel volume area that holds the folder rows: a 250-pixel
    // row would be cut at the area's edge.
    set_img_width(kRowWidth);
    if (has_children) {
        expand_icon = new kel_img(this, picture(expanded ? "storage/icon/arrow_down.png" : "storage/icon/arrow_left.png").c_str());
        lv_obj_align(expand_icon->obj, LV_ALIGN_LEFT_MID, 0, 0);
        expand_icon->add_flag(LV_OBJ_FLAG_CLICKABLE);
        expand_icon->add_event(LV_EVENT_CLICKED, this, &kel_catalog_btn::on_expand_click);
    }
    folder_icon = new kel_img(this, picture("storage/icon/folder_icon.png").c_str());
    lv_obj_align(folder_icon->obj, LV_ALIGN_LEFT_MID, 36, 0);
    name_label = new kel_label(this, 16, name.c_str());
    update_layout();
    lv_obj_align(name_label->obj, LV_ALIGN_LEFT_MID, (lv_coord_t)(folder_icon->get_x() + folder_icon->get_width() + 5), 0);
    name_label->set_width(150);
    lv_label_set_long_mode(name_label->obj, LV_LABEL_LONG_SCROLL);
}

void kel_catalog_btn::on_expand_click(kas_event_t*) { send_event(LV_EVENT_VALUE_CHANGED, nullptr); }
