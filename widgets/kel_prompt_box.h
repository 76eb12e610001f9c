#pragma once
// The floating box of one prompt: the box background picture with a level icon and the text.
// Touches pass through it; it is hidden, not destroyed, when its message ends.
#include <cstdint>

#include "data/language/PromptManager.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"

// Pictures of the boxes (instrument paths).
inline constexpr const char* kPromptBoxPicture =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/window/window_background2.png";
inline constexpr const char* kPromptTouchLockPicture =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/tip/touch_lock.png";
inline constexpr const char* kPromptIconError = "/run/media/mmcblk0p7/oscillograph/picture_suc/msgbox/error.png";
inline constexpr const char* kPromptIconWarning = "/run/media/mmcblk0p7/oscillograph/picture_suc/msgbox/warnning.png";
inline constexpr const char* kPromptIconNormal = "/run/media/mmcblk0p7/oscillograph/picture_suc/msgbox/normal.png";

// The icon picture of a level.
const char* prompt_icon_picture(std::uint8_t level);

class kel_prompt_box : public kel_img {
public:
    kel_prompt_box(kel_obj* parent, const PromptItem& item, std::uint16_t font_size);
    ~kel_prompt_box() override;

    // Shows a copy of item; false (nothing else changed) for an empty text or without label.
    bool show(const PromptItem& item);

    kel_label* label = nullptr;
    kel_img* icon = nullptr;
    PromptItem item;
    std::uint16_t font_size = 16;
};
