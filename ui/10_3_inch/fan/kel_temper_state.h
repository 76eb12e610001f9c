#pragma once
// Status-bar icon shown while the instrument is marked over temperature.
#include "plugins/fan/kel_temp_control.h"
#include "thirdpart/lvgl_interface/kel_img.h"

inline constexpr const char* kTempOverPic = "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/status_bar/temp_over.png";

class kel_temper_state : public kel_img {
public:
    explicit kel_temper_state(kel_obj* parent);

private:
    void on_update(kas_event_t*);
};

// The over-temperature control's port as the status icon fills it: the notice window that tells
// why the last run ended (the beeps, texts, sleeps and countdown thread stay the control's own).
OverTempPort over_temp_notice_port();
