#pragma once
// A message box with an icon, a text and up to two buttons; the answer comes as LV_EVENT_READY
// (OK) or LV_EVENT_CANCEL (Cancel, then the box closes) on the box's own object. The keys are
// locked while it exists.
#include "widgets/kel_window.h"

class kel_btn;

inline constexpr const char* kMsgboxIcons[4] = {
    "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/msgbox/prompt.png",
    "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/msgbox/warning.png",
    "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/msgbox/error.png",
    "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/msgbox/question.png",
};

class kel_msgbox : public kel_window {
public:
    // buttons: 0 none, 1 OK, 2 Cancel, 3 both; icon_kind 0 prompt, 1 warning, 2 error, 3 question.
    kel_msgbox(kel_obj* parent, const char* title, const char* text, int buttons, int icon_kind);
    ~kel_msgbox() override;
    void on_help() override;
    void set_close_hidden(bool hidden);

    kel_img* icon = nullptr;
    kel_label* text_label = nullptr;
    kel_btn* ok_btn = nullptr;
    kel_btn* cancel_btn = nullptr;
    int32_t buttons = 0;
    int32_t icon_kind = 0;

private:
    void on_ok(kas_event_t*);
    void on_cancel(kas_event_t*);
};

// The title of the newest message box (it chooses the help page).
const char* msgbox_last_title();
