#pragma once
// An image button: pictures swapped on press and release, optionally checkable, with an
// optional caption and disabled overlay.
#include <string>

#include "data/lvgl_interface/kel_img.h"

class kel_label;

// The pictures of one button state; hold shows while pressed.
struct kel_img_set {
    std::string normal, hold, hover;
};

inline constexpr const char* kSwitchOff = "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/mutu_switch/mutu_off.png";
inline constexpr const char* kSwitchOffHold =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/mutu_switch/mutu_off_hold.png";
inline constexpr const char* kSwitchOffHover =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/mutu_switch/mutu_off_hov.png";

class kel_btn : public kel_img {
public:
    kel_btn(kel_obj* parent, const kel_img_set& checked_set, const kel_img_set& normal_set, bool checkable);
    // Not checkable; missing entries of normal_set take the switch pictures.
    kel_btn(kel_obj* parent, const kel_img_set& normal_set);
    explicit kel_btn(kel_obj* parent);

    virtual void create(kel_obj* parent, bool checkable);
    void set_checked(bool c);
    bool is_checked() const { return checked; }
    void set_normal_images(const kel_img_set& s);
    void set_checked_images(const kel_img_set& s);
    void set_images(const kel_img_set& checked_images, const kel_img_set& normal_images);
    void make_checkable(const kel_img_set& checked_images);
    void set_text(const char* text);
    void set_text_at(const char* text, int16_t x, int16_t y);
    void align_label(lv_align_t align, int16_t x, int16_t y);
    int16_t get_text_width();
    void set_label_font_size(uint16_t size);
    void set_label_color(uint32_t colour);
    kel_label* get_label() { return label; }
    void set_disabled(bool disabled);

    kel_img_set checked_set;
    kel_img_set normal_set;
    bool checked = false;
    kel_label* label = nullptr;
    kel_img* disabled_overlay = nullptr;

private:
    static kel_img_set with_defaults(const kel_img_set& s);
    const kel_img_set& current() const { return checked ? checked_set : normal_set; }
    void show_normal();
    void on_released(kas_event_t*);
    void on_pressed(kas_event_t*);
    void on_clicked(kas_event_t*);
    bool toggle_bound = false;
};
