#include "ui/10_3_inch/trigger/kel_trigger_area_set.h"

#include <algorithm>

#include "data/language/GestureAimModel.h"
#include "data/language/LanguageDialogContent.h"
#include "core/trigger/TriggerControl.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_line.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "data/lvgl_interface/kel_style.h"
#include "ui/10_3_inch/trigger/kel_trigger_area_draw.h"
#include "ui/10_3_inch/trigger/kel_trigger_area_menu.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/trigger/trigger_area_geometry.h"
#include "data/language/utility_basic_control.h"

namespace {
#define AREA_PICTURES "/run/media/mmcblk0p7/oscillograph/picture_suc/trigger/"
constexpr const char* kBackground = AREA_PICTURES "area_set_sel_bg.png";
const kel_img_set kButtonPictures = {AREA_PICTURES "area_set_sel.png", AREA_PICTURES "area_set_sel_hold.png",
                                     AREA_PICTURES "area_set_sel_hov.png"};
#undef AREA_PICTURES
constexpr const char* kCaptions[kel_trigger_area_set::kButtons] = {
    "DIALOG_CONTENT_CANCEL",   "DIALOG_CONTENT_CROSS_A",    "DIALOG_CONTENT_DISCROSS_A",
    "DIALOG_CONTENT_CROSS_B",  "DIALOG_CONTENT_DISCROSS_B", "DIALOG_CONTENT_AREA_TRIGGER_MENU"};
constexpr int kMargin = 3, kCaptionPad = 16, kButtonGap = 1;

kel_trigger_area_set* g_panel = nullptr;

// The rectangle and the panel's place are pixels of the waveform's area as it was drawn on: a
// new size of that area (a result pane opened under it, the window docked) gives the same
// pixels other times and voltages, and can leave the panel outside it. The panel closes, on the
// next pass of the UI timer, since the size changes inside a layout.
void parent_resized(lv_event_t* e) {
    if (g_panel && g_panel->parent && g_panel->parent->obj == lv_event_get_target(e))
        request_close_area_set();
}
} // namespace

kel_trigger_area_set* trig_area_set() { return g_panel; }

void creat_trigger_area_set(kel_obj* parent, int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t hide_outline,
                            int32_t origin) {
    DEBUG_PRINT("creat_trigger_area_set x1 = %d, y1 = %d\r\n", x1, y1);
    DEBUG_PRINT("creat_trigger_area_set x = %d, y = %d\r\n", x, y);
    if (x == x1 && y == y1) {
        DEBUG_PRINT("creat_trigger_area_set failed");
        close_area_set();
        return;
    }
    if (!parent || !parent->obj)
        return;
    if (!g_panel)
        g_panel = new kel_trigger_area_set(parent);
    g_panel->show_at(x, y, x1, y1, hide_outline != 0, origin);
}

void request_close_area_set() {
    static kel_deferred step{[] { close_area_set(); }};
    if (g_panel)
        step.request();
}

void close_area_set() {
    if (kel_trigger_area_set* p = g_panel) {
        g_panel = nullptr;
        p->close();
    }
}

kel_trigger_area_set::kel_trigger_area_set(kel_obj* p) : kel_img(p, kBackground), parent(p) {
    if (!obj)
        return;
    lv_obj_add_flag(obj, LV_OBJ_FLAG_IGNORE_LAYOUT);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_add_event_cb(parent->obj, parent_resized, LV_EVENT_SIZE_CHANGED, nullptr);
    watching_parent = true;
    outline = new kel_line(parent);
    if (outline->obj) {
        lv_obj_add_flag(outline->obj, LV_OBJ_FLAG_IGNORE_LAYOUT);
        kel_style(outline, 0).set_prop_num(LV_STYLE_LINE_WIDTH, 1);
    }
    for (kel_btn*& b : buttons)
        b = new kel_btn(this, kButtonPictures);
    buttons[kCancel]->add_event(LV_EVENT_CLICKED, this, &kel_trigger_area_set::cb_cancel_clicked);
    buttons[kIntersectA]->add_event(LV_EVENT_CLICKED, this, &kel_trigger_area_set::cb_intersect_a_clicked);
    buttons[kDisjointA]->add_event(LV_EVENT_CLICKED, this, &kel_trigger_area_set::cb_disjoint_a_clicked);
    buttons[kIntersectB]->add_event(LV_EVENT_CLICKED, this, &kel_trigger_area_set::cb_intersect_b_clicked);
    buttons[kDisjointB]->add_event(LV_EVENT_CLICKED, this, &kel_trigger_area_set::cb_disjoint_b_clicked);
    buttons[kAreaMenu]->add_event(LV_EVENT_CLICKED, this, &kel_trigger_area_set::cb_area_menu_clicked);
    add_event(LV_EVENT_DELETE, this, &kel_trigger_area_set::cb_deleted);
    utility_basic_control::instance().bind_language(this);
    add_event(get_event_update(), this, &kel_trigger_area_set::cb_language);
    load_captions();
}

kel_trigger_area_set::~kel_trigger_area_set() { forget(); }

void kel_trigger_area_set::forget() {
    if (g_panel == this)
        g_panel = nullptr;
    // Once, at the panel's deletion: the parent is still whole then, also when it is being
    // deleted itself (its children go first).
    if (watching_parent) {
        watching_parent = false;
        if (parent && parent->obj)
            lv_obj_remove_event_cb(parent->obj, parent_resized);
    }
    if (outline) {
        kel_line* l = outline;
        outline = nullptr;
        l->close();
    }
}

void kel_trigger_area_set::cb_deleted(kas_event_t*) { forget(); }

void kel_trigger_area_set::load_captions() {
    int16_t widest = 0;
    for (int i = 0; i < kButtons; i++) {
        buttons[i]->set_text(LanguageDialogContent::instance().get_text(kCaptions[i]).c_str());
        widest = std::max(widest, buttons[i]->get_text_width());
    }
    const int16_t w = (int16_t)(widest + kCaptionPad);
    int16_t y = 0;
    for (kel_btn* b : buttons) {
        b->stretch_width(w);
        b->set_pos(0, y);
        y = (int16_t)(y + b->get_height() + kButtonGap);
    }
    stretch(w, y - kButtonGap);
    set_size(w, (int16_t)(y - kButtonGap));
}

void kel_trigger_area_set::cb_language(kas_event_t*) { load_captions(); }

void kel_trigger_area_set::show_at(int32_t x, int32_t y, int32_t x1, int32_t y1, bool hide_outline, int32_t from) {
    origin = from;
    rect[0] = std::min(x, x1);
    rect[1] = std::min(y, y1);
    rect[2] = std::max(x, x1);
    rect[3] = std::max(y, y1);
    const int w = get_width(), h = get_height();
    const int pw = parent->get_width(), ph = parent->get_height();
    int px = rect[2], py = rect[3];
    if (rect[2] + w + kMargin > pw && rect[3] + h + kMargin > ph)
        px = rect[0] - w;
    else if (rect[2] + w + kMargin > pw)
        px = pw - w - kMargin;
    if (py + h + kMargin > ph)
        py = ph - h - kMargin;
    set_pos((int16_t)std::max(px, 0), (int16_t)std::max(py, 0));
    move_foreground();
    if (outline) {
        const lv_point_t pts[5] = {{(lv_coord_t)rect[0], (lv_coord_t)rect[1]},
                                   {(lv_coord_t)rect[2], (lv_coord_t)rect[1]},
                                   {(lv_coord_t)rect[2], (lv_coord_t)rect[3]},
                                   {(lv_coord_t)rect[0], (lv_coord_t)rect[3]},
                                   {(lv_coord_t)rect[0], (lv_coord_t)rect[1]}};
        outline->set_points(pts, 5);
        outline->set_hidden(hide_outline);
    }
}

void kel_trigger_area_set::make_zone(int zone, int mode) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    t->set_area_trg_mode(zone, (TriggerAreaMode_)mode, true);
    TriggerAreaInfo b;
    if (trigger_area_from_rect(zone, rect[0], rect[1], rect[2], rect[3], &b))
        t->set_trigger_area(zone, true, b.t_x0, b.v_y0, b.t_x1, b.v_y1);
    creat_trigger_area_draw(parent, zone);
    t->set_area_trg_switch(zone, 1, true);
    // A rectangle taken from the other zone moves: that zone goes off.
    if (origin == 2 - zone)
        t->set_area_trg_switch(1 - zone, 0, true);
    DEBUG_PRINT("get_x0 = %d,get_x1 = %d,get_y0 = %d,get_y1 = %d\r\n", rect[0], rect[2], rect[1], rect[3]);
    close_area_set();
}

void kel_trigger_area_set::cb_cancel_clicked(kas_event_t*) {
    TriggerControl* t = get_trigger_controller();
    if (t && (origin == 1 || origin == 2))
        t->set_area_trg_switch(origin - 1, 0, true);
    // A rectangle drawn and cancelled ends the drawing: the area tool goes off with it, as its
    // buttons on the toolbar and in the launcher show.
    if (origin == 0)
        GestureAimModel::set_gesture_aim(GestureAimModel::instance(), GESTURE_AIM_OFF);
    close_area_menu();
    close_area_set();
}

void kel_trigger_area_set::cb_intersect_a_clicked(kas_event_t*) { make_zone(0, 0); }
void kel_trigger_area_set::cb_disjoint_a_clicked(kas_event_t*) { make_zone(0, 1); }
void kel_trigger_area_set::cb_intersect_b_clicked(kas_event_t*) { make_zone(1, 0); }
void kel_trigger_area_set::cb_disjoint_b_clicked(kas_event_t*) { make_zone(1, 1); }

void kel_trigger_area_set::cb_area_menu_clicked(kas_event_t*) {
    open_area_menu(gScreen());
    close_area_set();
}
