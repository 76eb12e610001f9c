#pragma once
// The base of composite widgets and windows: an image object under the parent, or, without a
// parent, on a full-screen grey backdrop on the top layer that swallows stray touches.
#include "data/lvgl_interface/kel_obj.h"

class kel_img;

class kel_widget : public kel_obj {
public:
    explicit kel_widget(kel_obj* parent);
    virtual void create(kel_obj* parent);
    // Lays (true) or removes (false) the disabled picture over the widget.
    void set_disabled(bool disabled);
    bool is_disabled() const;

    kel_img* disabled_overlay = nullptr;
};

inline constexpr const char* kDisabledPicture = "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/disabled.png";
