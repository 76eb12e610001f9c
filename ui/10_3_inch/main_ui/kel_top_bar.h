#pragma once
// The bar along the top edge: logo, run/stop state, H, A and T summary buttons and the
// toolbar, laid out left to right; the APPS button sits on the screen beside it. Keys of the
// front panel that stand for a toolbar or summary button click that button.
#include <cstdint>

#include "data/lvgl_interface/kel_img.h"

class kel_home_shortcut;

inline constexpr const char* kTopBarBg = "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/top_bar_bg.png";
inline constexpr const char* kLogoPic = "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/logo/logo.png";
inline constexpr const char* kCustomizedLogoPic =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/logo/customized.png";

class kel_top_bar : public kel_img {
public:
    explicit kel_top_bar(kel_obj* parent);
    ~kel_top_bar() override = default;

    // Only the low 8 bits are compared. Returns the object clicked, null for other codes or
    // when that object does not exist yet.
    kel_obj* handle_key(uint32_t key_value);
    // The picture the logo shows: logo.png when anything of that name exists.
    static const char* logo_path();

    kel_img* logo = nullptr;
    kel_obj* acq_state = nullptr;
    kel_obj* h_button = nullptr;
    kel_obj* a_button = nullptr;
    kel_obj* t_button = nullptr;
    kel_obj* toolbar = nullptr;
    kel_home_shortcut* apps = nullptr;
    void* spare = nullptr;

private:
    void create_items();
};
