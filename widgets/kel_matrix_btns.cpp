#include "widgets/kel_matrix_btns.h"

#include <algorithm>
#include <cstring>

#include "base/console_log.h"
#include "base/global_mutexes.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"
#include "base/named_lock.h"
#include "widgets/web_keyboard_list.h"

namespace {

const kel_img_set kSwitchOnSet{"/run/media/mmcblk0p7/oscillograph/picture_suc/widget/mutu_switch/mutu_on.png",
                               "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/mutu_switch/mutu_on_hold.png",
                               "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/mutu_switch/mutu_on_hov.png"};
const kel_img_set kSwitchOffSet{kSwitchOff, kSwitchOffHold, kSwitchOffHover};

bool is_break(const char* t) { return t && std::strcmp(t, "\n") == 0; }

char* copy_text(const char* t) {
    const size_t n = t ? std::strlen(t) : 0;
    char* c = new char[n + 1];
    if (t)
        std::memcpy(c, t, n);
    c[n] = '\0';
    return c;
}

int16_t btn_w(kel_btn* b) { return b && b->data ? (int16_t)b->data->width() : 0; }
int16_t btn_h(kel_btn* b) { return b && b->data ? (int16_t)b->data->height() : 0; }

} // namespace

kel_matrix_btns::kel_matrix_btns(kel_obj* parent, const char** entries, uint8_t n, int16_t gx, int16_t gy,
                                 bool chk)
    : kel_widget(parent), layout_by_texts(true), gap_x(gx), gap_y(gy), checkable(chk) {
    if (obj)
        clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    for (uint8_t i = 0; entries && i < n; i++)
        texts.push_back(copy_text(entries[i]));
    selected = 0;
    if (!texts.empty() && is_break(texts[0])) {
        count = 0;
        rows = 0;
    } else {
        int breaks = 0;
        for (char* t : texts) {
            if (is_break(t))
                breaks++;
            else
                btns.push_back(new_btn(t));
        }
        count = (uint8_t)btns.size();
        rows = (uint8_t)(breaks + 1);
    }
    relayout();
    web_keyboard_list_add(this);
}

kel_matrix_btns::kel_matrix_btns(kel_obj* parent, grid_shape shape, int16_t gx, int16_t gy, bool chk)
    : kel_widget(parent), layout_by_texts(false), count(shape.count), rows(shape.rows), gap_x(gx), gap_y(gy),
      checkable(chk) {
    if (obj)
        clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    if (rows == 0)
        count = 0;
    for (uint8_t i = 0; i < count; i++)
        btns.push_back(new_btn(nullptr));
    relayout();
    web_keyboard_list_add(this);
}

kel_matrix_btns::~kel_matrix_btns() {
    web_keyboard_list_remove(this);
    for (char* t : texts)
        delete[] t;
    texts.clear();
    btns.clear();
}

void kel_matrix_btns::on_delete(kas_event_t* e) {
    web_keyboard_list_remove(this);
    kel_widget::on_delete(e);
}

kel_btn* kel_matrix_btns::new_btn(const char* caption) {
    auto* b = new kel_btn(this, kSwitchOnSet, kSwitchOffSet, checkable);
    if (caption)
        b->set_text(caption);
    b->add_event(LV_EVENT_CLICKED, this, &kel_matrix_btns::cb_btns_clicked);
    return b;
}

void kel_matrix_btns::relayout() {
    if (layout_by_texts)
        layout_rows();
    else
        layout_grid();
}

void kel_matrix_btns::place(kel_btn* b, int16_t x, int16_t y) {
    b->set_pos(x, y);
    extent_w = std::max<int16_t>(extent_w, (int16_t)(x + btn_w(b)));
    extent_h = std::max<int16_t>(extent_h, (int16_t)(y + btn_h(b)));
}

void kel_matrix_btns::layout_rows() {
    extent_w = extent_h = 0;
    int16_t x0 = 0, x = 0, y = 0;
    size_t bi = 0;
    kel_btn* last = nullptr;
    for (char* t : texts) {
        if (is_break(t)) {
            if (last)
                y = (int16_t)(y + btn_h(last) + gap_y);
            x = x0;
            continue;
        }
        if (bi >= btns.size())
            break;
        kel_btn* b = btns[bi++];
        place(b, x, y);
        x = (int16_t)(x + btn_w(b) + gap_x);
        last = b;
    }
    fit_size();
}

void kel_matrix_btns::layout_grid() {
    extent_w = extent_h = 0;
    if (rows == 0)
        return;
    const int per_row = count / rows + (count % rows ? 1 : 0);
    int16_t x = 0, y = 0;
    for (uint8_t i = 0; i < count; i++) {
        kel_btn* b = btns[i];
        if (i > 0 && i % per_row == 0) {
            y = (int16_t)(y + btn_h(btns[i - 1]) + gap_y);
            x = 0;
        }
        place(b, x, y);
        x = (int16_t)(x + btn_w(b) + gap_x);
    }
    fit_size();
}

// The matrix covers its buttons, so that presses reach them and owners can place by its edges.
void kel_matrix_btns::fit_size() {
    if (obj)
        kel_obj::set_size(extent_w, extent_h);
}

bool kel_matrix_btns::add_text(uint8_t index, const char* text) {
    if (!text) {
        ERROR_PRINT("add_text text == NULL\n");
        return false;
    }
    if (index >= count) {
        ERROR_PRINT("add_text id > btn_num\n");
        return false;
    }
    btns[index]->set_text(text);
    return true;
}

bool kel_matrix_btns::add_text(const char** list, uint8_t n) {
    if (!list) {
        ERROR_PRINT("add_text text == NULL\n");
        return false;
    }
    if (n > count) {
        ERROR_PRINT("add_text num > btn_num\n");
        return false;
    }
    for (uint8_t i = 0; i < n; i++)
        if (list[i])
            btns[i]->set_text(list[i]);
    return true;
}

const char* kel_matrix_btns::get_btn_text(uint8_t index) {
    if (index >= count)
        return nullptr;
    kel_label* l = btns[index]->get_label();
    return l && l->obj ? lv_label_get_text(l->obj) : "";
}

const char* kel_matrix_btns::get_selected_text() { return get_btn_text(selected); }

kel_btn* kel_matrix_btns::get_btn(uint8_t index) { return index < count ? btns[index] : nullptr; }

void kel_matrix_btns::set_btn_checked(uint8_t index, bool c) {
    if (index < count)
        btns[index]->set_checked(c);
}

int kel_matrix_btns::is_btn_checked(uint8_t index) {
    if (index >= count)
        return -1;
    return btns[index]->is_checked() ? 1 : 0;
}

void kel_matrix_btns::set_all_checked(bool c) {
    for (uint8_t i = 0; i < count; i++)
        btns[i]->set_checked(c);
}

void kel_matrix_btns::set_btn_disabled(uint8_t index, bool d) {
    if (index < count)
        btns[index]->set_disabled(d);
}

void kel_matrix_btns::set_all_disabled(bool d) {
    for (uint8_t i = 0; i < count; i++)
        btns[i]->set_disabled(d);
}

void kel_matrix_btns::set_btn_normal_images(uint8_t index, const kel_img_set& s) {
    if (index < count)
        btns[index]->set_normal_images(s);
}

void kel_matrix_btns::set_btn_images(uint8_t index, const kel_img_set& c, const kel_img_set& n) {
    if (index >= count)
        return;
    btns[index]->set_images(c, n);
    relayout();
}

void kel_matrix_btns::set_all_btn_images(const kel_img_set& c, const kel_img_set& n) {
    for (uint8_t i = 0; i < count; i++)
        btns[i]->set_images(c, n);
    relayout();
}

void kel_matrix_btns::set_label_hidden(uint8_t index, bool hidden) {
    if (index < count && btns[index]->get_label())
        btns[index]->get_label()->set_hidden(hidden);
}

void kel_matrix_btns::set_gap(int16_t gx, int16_t gy) {
    gap_x = gx;
    gap_y = gy;
    relayout();
}

void kel_matrix_btns::set_btn_widths(uint16_t base, const float* factors, uint8_t n) {
    if (!factors)
        return;
    if (n > count)
        n = count;
    for (uint8_t i = 0; i < n; i++)
        btns[i]->set_img_width((int16_t)(base * factors[i]));
    relayout();
}

void kel_matrix_btns::set_all_widths(int16_t w) {
    for (uint8_t i = 0; i < count; i++)
        btns[i]->set_img_width(w);
    relayout();
}

void kel_matrix_btns::press(uint8_t index, const char* site) {
    selected = index;
    named_lock g(mtx_lvgl, "mtx_lvgl", site);
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_matrix_btns::cb_btns_clicked(kas_event_t* e) {
    lv_obj_t* target = lv_event_get_target(e);
    for (uint8_t i = 0; i < count; i++) {
        if (btns[i]->obj == target) {
            selected = i;
            break;
        }
    }
    press(selected, "cb_btns_clicked");
}

bool kel_matrix_btns::set_btn_clicked(const char* text) {
    if (!text)
        return false;
    named_lock g(mtx_lvgl, "mtx_lvgl", "set_btn_clicked");
    for (uint8_t i = 0; i < count; i++) {
        const char* t = get_btn_text(i);
        if (t && std::strcmp(t, text) == 0) {
            press(i, "set_btn_clicked");
            return true;
        }
    }
    return false;
}
