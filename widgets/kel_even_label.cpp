#include "widgets/kel_even_label.h"

#include "base/console_log.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_style.h"
#include "toolkit/lvgl.h"

kel_even_label::kel_even_label(kel_obj* parent) : kel_widget(parent) {}

void kel_even_label::create_labels(int n) {
    for (int i = 0; i < n; i++) {
        auto* l = new kel_label(this, 16);
        l->set_text_color(0xFFFFFFFF);
        kel_style(l, 0).set_prop_color(LV_STYLE_BG_COLOR, 0xFF000000);
        kel_style(l, 0).set_prop_num(LV_STYLE_BG_OPA, 100);
        labels.push_back(l);
    }
}

void kel_even_label::set_text(int i, const char* text) {
    if (i >= 0 && i < (int)labels.size())
        labels[i]->set_text(text);
}

kel_label* kel_even_label::get_label(int i) { return i >= 0 && i < (int)labels.size() ? labels[i] : nullptr; }

void kel_even_label::set_text_color(uint32_t argb) {
    for (kel_label* l : labels)
        l->set_text_color(argb);
}

void kel_even_label::set_text_rgb(uint32_t rgb) { set_text_color(0xFF000000u | rgb); }

void kel_even_label::layout(int dir) {
    const int n = (int)labels.size();
    if (n == 0 || !obj)
        return;
    update_layout();
    const float f = 1.0f / (float)(n + 1);
    if (dir != 1)
        set_width(120);
    const int size = dir == 1 ? get_width() : get_height();
    const int step = (int)(size * f);
    for (int k = 0; k < n; k++) {
        kel_label* l = labels[k];
        if (!l->obj)
            continue;
        l->update_layout();
        const int pos = (k + 1) * step;
        if (dir == 1)
            lv_obj_align(l->obj, LV_ALIGN_TOP_MID, (lv_coord_t)(pos - get_width() / 2), 0);
        else
            lv_obj_align(l->obj, LV_ALIGN_TOP_RIGHT, 0, (lv_coord_t)(pos - l->get_height() / 2));
    }
    update_layout();
    overlap_check(dir == 1 ? 1 : 0);
}

void kel_even_label::overlap_check(int dir) {
    visible = labels;
    auto overlaps = [&] {
        for (size_t i = 1; i < visible.size(); i++) {
            kel_label* a = visible[i - 1];
            kel_label* b = visible[i];
            if (dir == 1 ? b->get_x() < a->get_x() + a->get_width() + 16 : b->get_y() < a->get_y() + a->get_height())
                return true;
        }
        return false;
    };
    while (visible.size() > 1 && (dir == 0 || dir == 1) && overlaps()) {
        for (int i = ((int)visible.size() - 1) | 1; i >= 1; i -= 2)
            if (i < (int)visible.size())
                visible.erase(visible.begin() + i);
    }
    for (kel_label* l : labels)
        l->set_hidden(true);
    if (visible.size() > 2) {
        for (kel_label* l : visible)
            l->set_hidden(false);
        return;
    }
    const int n = (int)labels.size();
    DEBUG_PRINT("overlap_check n/2=%d\n", n / 2);
    // Short lists have no labels at n/2 - 2 and n/2 + 2: show what survived the thinning.
    if (n / 2 - 2 < 0 || n / 2 + 2 >= n) {
        for (kel_label* l : visible)
            l->set_hidden(false);
        return;
    }
    // The pair stands four steps apart. A row thinned down to one label may be too short for
    // that: where the two would cover each other or stand cut at the row's ends, the middle
    // label shows alone. One label always shows: the row takes its height from those shown.
    kel_label* a = labels[n / 2 - 2];
    kel_label* b = labels[n / 2 + 2];
    if (visible.size() == 2 || (!covers(a, b, dir) && within(a, dir) && within(b, dir))) {
        a->set_hidden(false);
        b->set_hidden(false);
        return;
    }
    labels[n / 2]->set_hidden(false);
}

bool kel_even_label::covers(kel_label* a, kel_label* b, int dir) {
    if (!a->obj || !b->obj)
        return false;
    lv_obj_update_layout(obj);
    const lv_area_t& p = a->obj->coords;
    const lv_area_t& q = b->obj->coords;
    return dir == 1 ? q.x1 <= p.x2 : q.y1 <= p.y2;
}

bool kel_even_label::within(kel_label* l, int dir) {
    if (!l->obj || !obj)
        return false;
    lv_obj_update_layout(obj);
    const lv_area_t& row = obj->coords;
    const lv_area_t& a = l->obj->coords;
    return dir == 1 ? a.x1 >= row.x1 && a.x2 <= row.x2 : a.y1 >= row.y1 && a.y2 <= row.y2;
}
