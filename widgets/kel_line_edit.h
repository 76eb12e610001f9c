#pragma once
// The one-line value field: a stretched picture with a centred text, a pressed and a focused
// look, the whole text highlighted while focused, and the knob LED lit while it has the focus.
// Knob keys and gestures are the owner's: it binds them on the field's object.
#include <cstdint>

#include "data/lvgl_interface/kel_img.h"

class kel_label;

// Closes a tracked window and forgets it; nothing when none is open.
template <class W>
void close_tracked(W*& w) {
    if (!w)
        return;
    W* open = w;
    w = nullptr;
    open->close();
}

inline constexpr const char* kEditOffPicture =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/line_edit/edit_off.png";
inline constexpr const char* kEditOffHoldPicture =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/line_edit/edit_off_hold.png";
inline constexpr const char* kEditOnPicture =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/line_edit/edit_on.png";

class kel_line_edit : public kel_img {
public:
    kel_line_edit(kel_obj* parent, int16_t width);

    // A focused field keeps the group focus.
    void on_focused(kas_event_t*) override {}
    // A keyboard window the field has open goes with the field's object: it must not commit
    // into a field that is gone.
    void on_delete(kas_event_t* e) override;
    virtual void close_keyboard() {}
    virtual void edit_focus_handle() {}
    virtual void edit_unfocus_handle() {}

    // While editing, the whole new text is highlighted again.
    void set_text(const char* text);
    const char* get_text();
    void cb_edit_focus(kas_event_t* e);
    void cb_edit_unfocus(kas_event_t* e);
    // Highlights characters [start, end) of the text (0, 0: nothing).
    void select_text(uint32_t start, uint32_t end);
    void select_whole_text();

    kel_label* label = nullptr;
    uint8_t led_enable = 1;
    uint8_t editing = 0;

private:
    void on_pressed(kas_event_t* e);
    void on_released(kas_event_t* e);
};
