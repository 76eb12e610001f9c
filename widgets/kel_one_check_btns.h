#pragma once
// A flex row or column of image buttons of which at most one is checked; a click on another
// button moves the check and tells the owner with LV_EVENT_VALUE_CHANGED.
#include <vector>

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_obj.h"

inline constexpr const char* kWidgetPictures = "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/";

// The picture set {normal, hold, hover} of three names under the widget picture folder.
kel_img_set widget_img_set(const char* normal, const char* hold, const char* hover);

class kel_one_check_btns : public kel_obj {
public:
    // per_track: a new flex track at every button index that is a multiple of it (0 never, -1
    // at every button).
    kel_one_check_btns(kel_obj* parent, int count, int per_track, bool horizontal);

    virtual void create(kel_obj* parent);
    // -1 unchecks all; other negative indexes and indexes past the buttons are ignored.
    void set_selected(int i);
    int get_selected() const { return selected; }
    int get_count() const { return count; }
    void add_text(const char* const* texts, int n);
    void add_text(int i, const char* text);
    void set_btn_images(int i, const kel_img_set& checked_set, const kel_img_set& normal_set);
    void set_all_btn_images(const kel_img_set& checked_set, const kel_img_set& normal_set);
    void set_btn_gap(int16_t g);
    void set_btn_gap_y(int16_t g);
    // Every button w wide, or as wide as its caption needs (set_caption_inset) when that is more.
    void set_btn_width(int16_t w);
    // Captions start inset pixels from the buttons' left edge (a check mark before them, 0:
    // centred); the buttons widen to hold them.
    void set_caption_inset(int16_t inset);
    // n buttons to a row (a column when not horizontal), the rest in further rows.
    void set_per_track(int n);
    void set_btn_height(int16_t h);
    void clear_btn_flag(uint32_t flag);
    void set_btn_hidden(int i);
    void set_always_notify(bool on) { always_notify = on; }
    kel_btn* get_btn(int i) { return i >= 0 && i < (int)btns.size() ? btns[i] : nullptr; }

    int count = 0;
    int per_track = 0;
    std::vector<kel_btn*> btns;
    int selected = 0;
    bool horizontal = true;
    bool always_notify = false;
    int16_t caption_inset = 0;

protected:
    void on_btn_click(kas_event_t* e);
};
