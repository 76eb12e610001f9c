#pragma once
// The factory-mode watermark: the product logo, faint and letting touches through, on the top
// layer. A thread started with the first one moves every live watermark to a random place
// every 5 s for the rest of the process.
#include <vector>

#include "data/lvgl_interface/kel_img.h"

class kel_factory_mode_logo : public kel_img {
public:
    static constexpr const char* kPicture = "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/logo/logo.png";
    static constexpr int kAlpha = 80;

    explicit kel_factory_mode_logo(kel_obj* parent);
    ~kel_factory_mode_logo() override;

    // Live watermarks, oldest first; "mtx_lvgl" held.
    static std::vector<kel_factory_mode_logo*>& list();
    // Moves every live watermark; "mtx_lvgl" held.
    static void move_all(int x, int y);
    // Takes it off the list at once (its object goes with the next UI cycle) and closes it.
    void retire();
};
