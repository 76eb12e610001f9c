#include "ui/10_3_inch/dock/kel_cursor_line.h"

#include "base/console_log.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lv_layout_check.h"
#include "toolkit/lvgl.h"

namespace {
constexpr const char* kCursorOnPic = "/run/media/mmcblk0p7/oscillograph/picture_suc/cursor/cursor_on.png";
struct LineLook {
    const char* caption;
    const char* selected;    // also the picture at construction
    const char* unselected;
};
constexpr LineLook kLooks[4] = {
    {"AX", "/run/media/mmcblk0p7/oscillograph/picture_suc/cursor/AX_off1.png",
     "/run/media/mmcblk0p7/oscillograph/picture_suc/cursor/AX_on1.png"},
    {"BX", "/run/media/mmcblk0p7/oscillograph/picture_suc/cursor/BX_off1.png",
     "/run/media/mmcblk0p7/oscillograph/picture_suc/cursor/BX_on1.png"},
    {"AY", "/run/media/mmcblk0p7/oscillograph/picture_suc/cursor/AY_off1.png",
     "/run/media/mmcblk0p7/oscillograph/picture_suc/cursor/AY_on1.png"},
    {"BY", "/run/media/mmcblk0p7/oscillograph/picture_suc/cursor/BY_off1.png",
     "/run/media/mmcblk0p7/oscillograph/picture_suc/cursor/BY_on1.png"},
};
} // namespace

kel_cursor_line::kel_cursor_line(kel_obj* parent, int16_t position, uint8_t k)
    : kel_img(parent, kCursorOnPic), kind(static_cast<uint8_t>(k & 3)) {
    shown = kCursorOnPic;
    const LineLook& look = kLooks[kind];
    caption = new kel_label(this, 22, look.caption);
    const bool x_line = kind == kAX || kind == kBX;
    if (x_line) {
        set_y(position);
        if (caption->obj)
            lv_obj_align(caption->obj, LV_ALIGN_TOP_MID, 0, 10);
    } else {
        set_x(position);
        if (caption->obj)
            lv_obj_align(caption->obj, LV_ALIGN_LEFT_MID, 10, 0);
    }
    show_picture(look.selected);
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    if (caption->obj) {
        lv_obj_set_style_bg_color(caption->obj, lv_color_hex(0x000000), 0);
        lv_obj_set_style_bg_opa(caption->obj, 255, 0);
    }
    // The handle and its caption follow the cursor over the view, and the selected one is raised
    // over the other overlays: where it meets a channel's position marker (a channel whose zero
    // lies above the view, its marker at the top left), one marker lies over another.
    if (obj)
        lv_obj_add_flag(obj, LV_LAYOUT_FLAG_MARKER);
    if (caption->obj)
        lv_obj_add_flag(caption->obj, LV_LAYOUT_FLAG_MARKER);
}

kel_cursor_line::~kel_cursor_line() { DEBUG_PRINT("cursor line %d gone\r\n", kind); }

void kel_cursor_line::show_picture(const char* path) {
    shown = path;
    set_src(path);
}

void kel_cursor_line::set_select(bool s) {
    selected = s;
    if (s) {
        show_picture(kLooks[kind].selected);
        move_foreground();
    } else {
        show_picture(kLooks[kind].unselected);
    }
}
