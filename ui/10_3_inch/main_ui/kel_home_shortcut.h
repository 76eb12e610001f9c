#pragma once
// The APPS button at the right end of the top bar: toggles the application launcher.
#include "data/lvgl_interface/kel_btn.h"

inline constexpr const char* kHomeShortcutOff =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/home_shortcut/home_shortcut_off.png";
inline constexpr const char* kHomeShortcutOffHold =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/home_shortcut/home_shortcut_off_hold.png";
inline constexpr const char* kHomeShortcutOffHov =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/home_shortcut/home_shortcut_off_hov.png";

class kel_home_shortcut : public kel_btn {
public:
    explicit kel_home_shortcut(kel_obj* parent);
    ~kel_home_shortcut() override = default;
    int clicks = 0;

private:
    void on_click(kas_event_t*);
};
