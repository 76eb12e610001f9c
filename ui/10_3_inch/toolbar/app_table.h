#pragma once
// The instrument's twenty applications: picture folder, caption and picture sets of each, and
// the default toolbar. The index is the application id everywhere (toolbar slots, button
// lists, the launcher, the editor and the ANALYZE window).
#include <array>
#include <cstdint>

#include "data/lvgl_interface/kel_btn.h"

inline constexpr int kAppCount = 20;
// The value of an empty toolbar slot, and the number of slots.
inline constexpr std::uint8_t kEmptySlot = 50;
inline constexpr int kToolbarSlots = 50;
inline constexpr int kAreaDrawApp = 19;
inline constexpr std::array<std::uint8_t, 4> app_default_list = {19, 1, 0, 6};

inline constexpr const char* kToolbarPicDir = "/run/media/mmcblk0p7/oscillograph/picture_suc//main_ui/toolbar/";

struct app_entry {
    const char* folder;
    int text_id; // dialog index of the caption
};
extern const app_entry app_table[kAppCount];

// The three picture sets of each application, filled by app_table_init.
extern kel_img_set app_img_on[kAppCount];
extern kel_img_set app_img_off[kAppCount];
extern kel_img_set app_img_toolbar[kAppCount];
// The checked pictures of the area-drawing application on the toolbar and in the launcher.
extern kel_img_set area_draw_toolbar_on;
extern kel_img_set area_draw_app_on;
void app_table_init();
// The dialog index of each application's caption.
int app_text_id(int id);
