#include "ui/10_3_inch/bott_bar/kel_bott_bar.h"

#include "ui/10_3_inch/bott_bar/bott_bar_links.h"
#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/bott_bar/kel_ch_state_ana.h"
#include "ui/10_3_inch/bott_bar/kel_ch_state_awg.h"
#include "ui/10_3_inch/bott_bar/kel_status_bar.h"
#include "toolkit/lvgl.h"
#include "base/panel_keys.h"

#include <algorithm>
#include <string>

namespace {

std::string pic(const char* name) { return std::string(kBottBarDir) + name; }

kel_img_set btn_set(const char* base) {
    return {pic((std::string(base) + ".png").c_str()), pic((std::string(base) + "_hold.png").c_str()),
            pic((std::string(base) + "_hov.png").c_str())};
}

} // namespace

std::vector<kel_bott_bar*>& bottom_bars() {
    static std::vector<kel_bott_bar*> v;
    return v;
}

kel_bott_bar::kel_bott_bar(kel_obj* parent) : kel_img(parent, pic("bott_bg.png").c_str()) {
    if (obj) {
        lv_obj_set_flex_flow(obj, LV_FLEX_FLOW_ROW);
        lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    }
    create_items();
    bottom_bars().push_back(this);
}

kel_bott_bar::~kel_bott_bar() {
    auto& v = bottom_bars();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_bott_bar::create_items() {
    if (obj)
        lv_obj_align(obj, LV_ALIGN_BOTTOM_LEFT, 6, -3);
    prev_btn = new kel_btn(this, btn_set("prev_off"));
    prev_btn->add_event(LV_EVENT_CLICKED, this, &kel_bott_bar::cb_prev);

    strip = new kel_img(this, pic("bott_ch_bg_7inch.png").c_str());
    if (strip->obj) {
        lv_obj_t* s = strip->obj;
        lv_obj_set_flex_flow(s, LV_FLEX_FLOW_ROW);
        strip->set_size(static_cast<int16_t>(strip->get_width() - 20), strip->get_height());
        strip->bind_scroll();
        lv_obj_add_flag(s, LV_OBJ_FLAG_SCROLLABLE);
        lv_obj_set_scrollbar_mode(s, LV_SCROLLBAR_MODE_OFF);
        lv_obj_set_scroll_snap_x(s, LV_SCROLL_SNAP_START);
        lv_obj_add_flag(s, LV_OBJ_FLAG_SCROLL_ONE);
        lv_obj_clear_flag(s, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
        lv_obj_set_scroll_dir(s, LV_DIR_HOR);
    }
    for (uint8_t ch = 0; ch < 4; ++ch)
        new kel_ch_state_ana(strip, ch);
    // The generator tiles stay hidden while their output is off, so they take no slot then.
    for (uint8_t g = 0; g < 2; ++g)
        new kel_ch_state_awg(strip, g);
    const bott_bar_math_links& m = get_bott_bar_math_links();
    for (int ch = 4; ch <= 7 && m.create_math_tile; ++ch)
        m.create_math_tile(strip, ch);
    for (int ch = 12; ch <= 15 && m.create_fft_tile; ++ch)
        m.create_fft_tile(strip, ch);
    static const char* const kRefNames[4] = {"RefA", "RefB", "RefC", "RefD"};
    const bott_bar_storage_links& r = get_bott_bar_storage_links();
    for (int ch = 8; ch <= 11 && r.create_ref_tile; ++ch)
        r.create_ref_tile(strip, ch, kRefNames[ch - 8]);
    if (auto& end = get_bott_bar_digital_links().create_strip_end)
        end(strip);

    // A tapped tile takes the focus for a moment: the strip must not scroll to it.
    if (strip->obj)
        for (uint32_t i = 0; i < lv_obj_get_child_cnt(strip->obj); ++i)
            lv_obj_clear_flag(lv_obj_get_child(strip->obj, static_cast<int32_t>(i)), LV_OBJ_FLAG_SCROLL_ON_FOCUS);

    next_btn = new kel_btn(this, btn_set("next_off"));
    next_btn->add_event(LV_EVENT_CLICKED, this, &kel_bott_bar::cb_next);
    status_bar = new kel_status_bar(this);
}

void kel_bott_bar::handle_key(uint32_t key_value) {
    if ((key_value & 0xFFFF) != KAE_KEY_MATH)
        return;
    if (auto& f = get_bott_bar_math_links().toggle_math_set)
        f();
}

void kel_bott_bar::reset_scroll_all() {
    for (kel_bott_bar* b : bottom_bars())
        if (b->strip && b->strip->obj)
            lv_obj_scroll_to_x(b->strip->obj, 0, LV_ANIM_OFF);
}

namespace {

bool shown(lv_obj_t* c) { return !lv_obj_has_flag(c, LV_OBJ_FLAG_HIDDEN); }

// The strip's view: the columns between its paddings, on the screen.
void view_of(lv_obj_t* strip, lv_coord_t* left, lv_coord_t* right) {
    const lv_coord_t bw = lv_obj_get_style_border_width(strip, LV_PART_MAIN);
    *left = (lv_coord_t)(strip->coords.x1 + bw + lv_obj_get_style_pad_left(strip, LV_PART_MAIN));
    *right = (lv_coord_t)(strip->coords.x2 - bw - lv_obj_get_style_pad_right(strip, LV_PART_MAIN));
}

} // namespace

// Paging goes from shown tile to shown tile (the generator, math, FFT and reference tiles of
// channels that are off are hidden children of the strip) and measures against the strip's
// own view, wherever the bar lies on the screen.
int kel_bott_bar::first_visible_index() {
    if (!strip || !strip->obj)
        return 0;
    lv_obj_update_layout(strip->obj);
    lv_coord_t left, right;
    view_of(strip->obj, &left, &right);
    const uint32_t n = lv_obj_get_child_cnt(strip->obj);
    for (uint32_t i = 0; i < n; ++i) {
        lv_obj_t* c = lv_obj_get_child(strip->obj, static_cast<int32_t>(i));
        if (!shown(c))
            continue;
        lv_area_t a;
        lv_obj_get_coords(c, &a);
        // The first tile whose greater part lies in the view.
        if (a.x1 + lv_area_get_width(&a) / 2 >= left)
            return static_cast<int>(i);
    }
    return 0;
}

void kel_bott_bar::scroll_prev() {
    if (!strip || !strip->obj)
        return;
    const int i = first_visible_index();
    for (int j = i - 1; j >= 0; --j) {
        lv_obj_t* c = lv_obj_get_child(strip->obj, j);
        if (shown(c)) {
            lv_obj_scroll_to_view(c, LV_ANIM_ON);
            return;
        }
    }
}

void kel_bott_bar::scroll_next() {
    if (!strip || !strip->obj)
        return;
    lv_obj_update_layout(strip->obj);
    const uint32_t n = lv_obj_get_child_cnt(strip->obj);
    lv_obj_t* last = nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        lv_obj_t* c = lv_obj_get_child(strip->obj, static_cast<int32_t>(i));
        if (shown(c))
            last = c;
    }
    if (!last)
        return;
    lv_coord_t left, right;
    view_of(strip->obj, &left, &right);
    lv_area_t a;
    lv_obj_get_coords(last, &a);
    if (a.x2 <= right)
        return;
    for (uint32_t j = static_cast<uint32_t>(first_visible_index()) + 1; j < n; ++j) {
        lv_obj_t* c = lv_obj_get_child(strip->obj, static_cast<int32_t>(j));
        if (shown(c)) {
            lv_obj_scroll_to_view(c, LV_ANIM_ON);
            return;
        }
    }
}
