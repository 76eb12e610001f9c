#pragma once
// The name plate of a digital channel: a caption and a name field of at most 10 characters. It
// tells its owner of a tap (LV_EVENT_CLICKED) and of a committed name (the custom "keyboard"
// event with the name as parameter).
#include "data/lvgl_interface/kel_img.h"

class kel_label;
class kel_text_edit;

inline constexpr const char* kLabelPlateOff = "/run/media/mmcblk0p7/oscillograph/picture_suc/digital/label_off_nor.png";
inline constexpr const char* kLabelPlateOn = "/run/media/mmcblk0p7/oscillograph/picture_suc/digital/label_on_nor.png";
inline constexpr int32_t kLabelNameMax = 10;

class kel_label_edit : public kel_img {
public:
    kel_label_edit(kel_obj* parent, const char* caption);

    void set_text(const char* text);
    const char* get_text();
    void set_caption(const char* text);
    void set_on(bool on);
    void click_edit();
    kel_text_edit* get_edit() { return edit; }

    kel_text_edit* edit = nullptr;
    kel_label* caption = nullptr;

private:
    void on_field_clicked(kas_event_t* e);
    void on_field_keyboard(kas_event_t* e);
};
