#include "widgets/kel_prompt_box.h"

#include "widgets/kel_dock_cont.h"
#include "toolkit/lvgl.h"

namespace {
constexpr uint8_t kBoxAlpha = 170;
constexpr int kIconGap = 15;
constexpr int kWideLimit = 450; // label plus icon beyond this: the label is narrowed
constexpr int kWideLabel = 460; // ... to this minus the icon
constexpr int kTallLabel = 64;

// The rectangle the boxes are placed in: the root dock container's, or the waveform area
// before the main screen has laid one out.
void dock_area(int16_t* x, int16_t* y, int16_t* w, int16_t* h) {
    if (root_dock_cont) {
        root_dock_cont->get_pos_size(x, y, w, h);
        return;
    }
    *x = 10;
    *y = 80;
    *w = 1000;
    *h = 424;
}
} // namespace

const char* prompt_icon_picture(std::uint8_t level) {
    if (level == PROMPT_LEVEL_ERROR)
        return kPromptIconError;
    if (level == PROMPT_LEVEL_WARNING)
        return kPromptIconWarning;
    return kPromptIconNormal;
}

kel_prompt_box::kel_prompt_box(kel_obj* parent, const PromptItem& it, std::uint16_t size)
    : kel_img(parent, kPromptBoxPicture), item(it), font_size(size) {
    if (data && data->valid())
        data->set_alpha(kBoxAlpha);
    kel_img::show();
    icon = new kel_img(this, prompt_icon_picture(PROMPT_LEVEL_NORMAL));
    if (icon->obj)
        lv_obj_align(icon->obj, LV_ALIGN_LEFT_MID, kIconGap, 0);
    label = new kel_label(this, font_size, item.text.empty() ? " " : item.text.c_str());
    if (label->obj) {
        icon->update_layout();
        lv_obj_align(label->obj, LV_ALIGN_LEFT_MID, icon->get_x2() + kIconGap, 0);
    }
    if (obj) {
        if (item.level == PROMPT_LEVEL_TIP)
            center();
        else
            lv_obj_align(obj, LV_ALIGN_CENTER, 0, 100);
        lv_obj_move_foreground(obj);
    }
    set_hidden(true);
    clear_flag(LV_OBJ_FLAG_CLICKABLE);
}

kel_prompt_box::~kel_prompt_box() = default;

bool kel_prompt_box::show(const PromptItem& it) {
    move_foreground();
    if (it.text.empty() || !label)
        return false;
    item = it;
    if (it.level == PROMPT_LEVEL_TOUCH_LOCK) {
        set_src(kPromptTouchLockPicture);
        label->set_hidden(true);
        if (icon)
            icon->set_hidden(true);
        center();
    } else {
        set_src(kPromptBoxPicture);
        label->close();
        label = new kel_label(this, font_size, "txt");
        const bool centred = it.level == PROMPT_LEVEL_NORMAL || it.level == PROMPT_LEVEL_TIP;
        if (icon) {
            icon->set_src(prompt_icon_picture(it.level));
            if (icon->obj)
                lv_obj_align(icon->obj, LV_ALIGN_LEFT_MID, centred ? 0 : kIconGap, 0);
        }
        label->set_text(it.text.c_str());
        if (icon)
            icon->update_layout();
        if (label->obj) {
            // The centred layout centres the text in the room right of the icon (the box is the
            // icon's width wider than the text and its margins): centred on the whole box it
            // would start under the icon.
            if (centred)
                lv_obj_align(label->obj, LV_ALIGN_CENTER, (lv_coord_t)((icon ? icon->get_width() : 0) / 2), 0);
            else
                lv_obj_align(label->obj, LV_ALIGN_LEFT_MID, (icon ? icon->get_x2() : 0) + kIconGap, 0);
        }
        label->update_layout();
        int L = label->get_width();
        const int I = icon ? icon->get_width() : 0;
        if (L + I > kWideLimit) {
            label->set_width((int16_t)(kWideLabel - I));
            label->update_layout();
            L = kWideLabel - I;
        }
        stretch_width(L + (centred ? 20 : 50) + I);
        if (label->get_height() > kTallLabel)
            stretch_height(label->get_height());
        label->set_hidden(false);
        if (icon)
            icon->set_hidden(false);
        int16_t x, y, w, h;
        dock_area(&x, &y, &w, &h);
        if (obj) {
            lv_obj_align(obj, LV_ALIGN_TOP_MID, 0, (lv_coord_t)(y + (h * 3) / 4));
            lv_obj_move_foreground(obj);
        }
    }
    set_hidden(false);
    return true;
}
