#include "toolkit/lv_btnmatrix.h"

#include <cstring>

#include "toolkit/lv_draw.h"
#include "toolkit/lv_group.h"
#include "toolkit/lv_indev.h"
#include "toolkit/lv_mem.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_style.h"

namespace {
lv_btnmatrix_t* M(const lv_obj_t* o) {
    return (lv_btnmatrix_t*)o;
}

bool is_break(const char* s) {
    return s[0] == '\n' && s[1] == '\0';
}

// Text index in the map of button id (row breaks are map entries too).
const char* btn_text(const lv_btnmatrix_t* m, uint16_t id) {
    uint16_t b = 0;
    for (uint16_t i = 0; m->map_p && m->map_p[i][0] != '\0'; i++) {
        if (is_break(m->map_p[i]))
            continue;
        if (b == id)
            return m->map_p[i];
        b++;
    }
    return nullptr;
}

uint8_t width_of(lv_btnmatrix_ctrl_t c) {
    uint8_t w = c & _LV_BTNMATRIX_WIDTH;
    return w ? w : 1;
}

// Lays the buttons out over the content area: rows of equal height, widths by units.
void refr_areas(lv_obj_t* obj) {
    lv_btnmatrix_t* m = M(obj);
    if (!m->map_p || m->btn_cnt == 0)
        return;
    lv_area_t c;
    lv_obj_get_content_coords(obj, &c);
    lv_coord_t row_gap = lv_obj_get_style_pad_row(obj, LV_PART_MAIN);
    lv_coord_t col_gap = lv_obj_get_style_pad_column(obj, LV_PART_MAIN);
    int32_t h = lv_area_get_height(&c);
    int32_t rows = m->row_cnt;
    uint16_t btn = 0, map_i = 0;
    for (int32_t r = 0; r < rows; r++) {
        int32_t y1 = c.y1 + (h - (rows - 1) * row_gap) * r / rows + r * row_gap;
        int32_t y2 = c.y1 + (h - (rows - 1) * row_gap) * (r + 1) / rows + r * row_gap - 1;
        // Buttons of this row.
        uint16_t first = btn, first_map = map_i;
        uint32_t units = 0;
        uint16_t n = 0;
        while (m->map_p[map_i][0] != '\0' && !is_break(m->map_p[map_i])) {
            units += width_of(m->ctrl_bits[btn]);
            btn++;
            map_i++;
            n++;
        }
        if (is_break(m->map_p[map_i]))
            map_i++;
        (void)first_map;
        // A row narrower than its gaps leaves its buttons no width (not a negative one).
        int32_t w_free = lv_area_get_width(&c) - (n > 0 ? (n - 1) * col_gap : 0);
        if (w_free < 0)
            w_free = 0;
        const int64_t per = units ? units : 1;
        int64_t acc = 0;
        for (uint16_t k = 0; k < n; k++) {
            uint16_t id = (uint16_t)(first + k);
            uint8_t u = width_of(m->ctrl_bits[id]);
            int32_t x1 = c.x1 + (int32_t)(w_free * acc / per) + k * col_gap;
            acc += u;
            int32_t x2 = c.x1 + (int32_t)(w_free * acc / per) + k * col_gap - 1;
            m->button_areas[id] = {(lv_coord_t)x1, (lv_coord_t)y1, (lv_coord_t)x2, (lv_coord_t)y2};
        }
    }
}

uint16_t btn_on_point(lv_obj_t* obj, const lv_point_t* p) {
    lv_btnmatrix_t* m = M(obj);
    for (uint16_t i = 0; i < m->btn_cnt; i++) {
        if (m->ctrl_bits[i] & LV_BTNMATRIX_CTRL_HIDDEN)
            continue;
        if (_lv_area_is_point_on(&m->button_areas[i], p, 0))
            return i;
    }
    return LV_BTNMATRIX_BTN_NONE;
}

bool inactive(const lv_btnmatrix_t* m, uint16_t id) {
    return id == LV_BTNMATRIX_BTN_NONE ||
           (m->ctrl_bits[id] & (LV_BTNMATRIX_CTRL_DISABLED | LV_BTNMATRIX_CTRL_HIDDEN));
}

void send_value_changed(lv_obj_t* obj, uint16_t id) {
    uint32_t b = id;
    lv_event_send(obj, LV_EVENT_VALUE_CHANGED, &b);
}

void toggle_checked(lv_obj_t* obj, uint16_t id) {
    lv_btnmatrix_t* m = M(obj);
    if (!(m->ctrl_bits[id] & LV_BTNMATRIX_CTRL_CHECKABLE))
        return;
    if (m->one_check)
        lv_btnmatrix_clear_btn_ctrl_all(obj, LV_BTNMATRIX_CTRL_CHECKED);
    m->ctrl_bits[id] ^= LV_BTNMATRIX_CTRL_CHECKED;
}

void draw_main(lv_obj_t* obj, const lv_area_t* clip) {
    lv_btnmatrix_t* m = M(obj);
    if (m->btn_cnt == 0)
        return;
    refr_areas(obj);
    lv_state_t state_ori = obj->state;
    obj->skip_trans = 1;
    lv_obj_draw_part_dsc_t pd;
    lv_obj_draw_dsc_init(&pd, clip);
    pd.class_p = &lv_btnmatrix_class;
    pd.type = LV_BTNMATRIX_DRAW_PART_BTN;
    pd.part = LV_PART_ITEMS;
    for (uint16_t i = 0; i < m->btn_cnt; i++) {
        if (m->ctrl_bits[i] & LV_BTNMATRIX_CTRL_HIDDEN)
            continue;
        lv_area_t area = m->button_areas[i];
        // Each button is drawn with its own state.
        lv_state_t st = state_ori & ~(LV_STATE_PRESSED | LV_STATE_CHECKED | LV_STATE_DISABLED |
                                      LV_STATE_FOCUSED | LV_STATE_FOCUS_KEY);
        if (m->ctrl_bits[i] & LV_BTNMATRIX_CTRL_CHECKED)
            st |= LV_STATE_CHECKED;
        if (m->ctrl_bits[i] & LV_BTNMATRIX_CTRL_DISABLED)
            st |= LV_STATE_DISABLED;
        if (i == m->btn_id_sel) {
            if (state_ori & LV_STATE_PRESSED)
                st |= LV_STATE_PRESSED;
            if (state_ori & LV_STATE_FOCUSED)
                st |= LV_STATE_FOCUSED;
            if (state_ori & LV_STATE_FOCUS_KEY)
                st |= LV_STATE_FOCUS_KEY;
        }
        obj->state = st;
        lv_draw_rect_dsc_t rd;
        lv_draw_rect_dsc_init(&rd);
        lv_obj_init_draw_rect_dsc(obj, LV_PART_ITEMS, &rd);
        lv_draw_label_dsc_t ld;
        lv_draw_label_dsc_init(&ld);
        lv_obj_init_draw_label_dsc(obj, LV_PART_ITEMS, &ld);
        ld.align = LV_TEXT_ALIGN_CENTER;
        obj->state = state_ori;
        pd.draw_area = &area;
        pd.rect_dsc = &rd;
        pd.label_dsc = &ld;
        pd.id = i;
        const char* txt = btn_text(m, i);
        pd.text = (char*)txt;
        if (lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &pd) != LV_RES_OK)
            break;
        lv_draw_rect(&area, clip, &rd);
        if (txt && txt[0]) {
            const lv_font_t* font = ld.font ? ld.font : LV_FONT_DEFAULT;
            if (font) {
                lv_point_t ts;
                lv_txt_get_size(&ts, txt, font, ld.letter_space, ld.line_space, lv_area_get_width(&area),
                                LV_TEXT_FLAG_NONE);
                lv_area_t ta = area;
                ta.y1 = (lv_coord_t)(area.y1 + (lv_area_get_height(&area) - ts.y) / 2);
                ta.y2 = (lv_coord_t)(ta.y1 + ts.y - 1);
                lv_area_t tclip;
                if (_lv_area_intersect(&tclip, &area, clip))
                    lv_draw_label(&ta, &tclip, &ld, txt, nullptr);
            }
        }
        if (lv_event_send(obj, LV_EVENT_DRAW_PART_END, &pd) != LV_RES_OK)
            break;
    }
    obj->state = state_ori;
    obj->skip_trans = 0;
}

void event_cb(const lv_obj_class_t* cls, lv_event_t* e) {
    if (lv_obj_event_base(cls, e) != LV_RES_OK)
        return;
    lv_obj_t* obj = lv_event_get_current_target(e);
    if (lv_event_get_target(e) != obj)
        return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_btnmatrix_t* m = M(obj);
    if (code == LV_EVENT_PRESSED) {
        lv_indev_t* indev = lv_indev_get_act();
        if (indev && lv_indev_get_type(indev) == LV_INDEV_TYPE_POINTER) {
            refr_areas(obj);
            lv_point_t p;
            lv_indev_get_point(indev, &p);
            uint16_t id = btn_on_point(obj, &p);
            // Disabled buttons are never selected.
            m->btn_id_sel = inactive(m, id) ? (uint16_t)LV_BTNMATRIX_BTN_NONE : id;
            lv_obj_invalidate(obj);
            if (m->btn_id_sel != LV_BTNMATRIX_BTN_NONE &&
                (m->ctrl_bits[m->btn_id_sel] & LV_BTNMATRIX_CTRL_CLICK_TRIG) == 0) {
                // The value changes on release; pressing only selects.
            }
        }
    } else if (code == LV_EVENT_PRESSING) {
        lv_indev_t* indev = lv_indev_get_act();
        if (indev && lv_indev_get_type(indev) == LV_INDEV_TYPE_POINTER &&
            m->btn_id_sel != LV_BTNMATRIX_BTN_NONE) {
            lv_point_t p;
            lv_indev_get_point(indev, &p);
            uint16_t id = btn_on_point(obj, &p);
            if (id != m->btn_id_sel) {
                m->btn_id_sel = inactive(m, id) ? (uint16_t)LV_BTNMATRIX_BTN_NONE : id;
                lv_obj_invalidate(obj);
            }
        }
    } else if (code == LV_EVENT_RELEASED) {
        if (m->btn_id_sel == LV_BTNMATRIX_BTN_NONE || inactive(m, m->btn_id_sel))
            return;
        uint16_t id = m->btn_id_sel;
        toggle_checked(obj, id);
        lv_obj_invalidate(obj);
        if ((m->ctrl_bits[id] & LV_BTNMATRIX_CTRL_CLICK_TRIG) == 0)
            send_value_changed(obj, id);
    } else if (code == LV_EVENT_CLICKED) {
        uint16_t id = m->btn_id_sel;
        if (id != LV_BTNMATRIX_BTN_NONE && !inactive(m, id) &&
            (m->ctrl_bits[id] & LV_BTNMATRIX_CTRL_CLICK_TRIG))
            send_value_changed(obj, id);
    } else if (code == LV_EVENT_LONG_PRESSED_REPEAT) {
        uint16_t id = m->btn_id_sel;
        if (id != LV_BTNMATRIX_BTN_NONE && !inactive(m, id) &&
            !(m->ctrl_bits[id] & LV_BTNMATRIX_CTRL_NO_REPEAT))
            send_value_changed(obj, id);
    } else if (code == LV_EVENT_KEY) {
        uint32_t k = lv_event_get_key(e);
        uint16_t id = m->btn_id_sel;
        if (k == LV_KEY_RIGHT || k == LV_KEY_DOWN) {
            do {
                id = id == LV_BTNMATRIX_BTN_NONE ? 0 : (uint16_t)(id + 1);
            } while (id < m->btn_cnt && inactive(m, id));
            if (id < m->btn_cnt)
                m->btn_id_sel = id;
        } else if (k == LV_KEY_LEFT || k == LV_KEY_UP) {
            while (id != LV_BTNMATRIX_BTN_NONE && id > 0) {
                id--;
                if (!inactive(m, id)) {
                    m->btn_id_sel = id;
                    break;
                }
            }
        } else if (k == LV_KEY_ENTER && m->btn_id_sel != LV_BTNMATRIX_BTN_NONE &&
                   !inactive(m, m->btn_id_sel)) {
            toggle_checked(obj, m->btn_id_sel);
            send_value_changed(obj, m->btn_id_sel);
        }
        lv_obj_invalidate(obj);
    } else if (code == LV_EVENT_SIZE_CHANGED || code == LV_EVENT_STYLE_CHANGED) {
        refr_areas(obj);
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw_main(obj, lv_event_get_clip_area(e));
    }
}

void constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_btnmatrix_t* m = M(obj);
    m->btn_cnt = 0;
    m->row_cnt = 0;
    m->btn_id_sel = LV_BTNMATRIX_BTN_NONE;
    m->button_areas = nullptr;
    m->ctrl_bits = nullptr;
    m->map_p = nullptr;
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    static const char* def_map[] = {"Btn1", "Btn2", "Btn3", "\n", "Btn4", "Btn5", ""};
    lv_btnmatrix_set_map(obj, def_map);
}

void destructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_btnmatrix_t* m = M(obj);
    lv_mem_free(m->button_areas);
    lv_mem_free(m->ctrl_bits);
    m->button_areas = nullptr;
    m->ctrl_bits = nullptr;
}
} // namespace

const lv_obj_class_t lv_btnmatrix_class = {&lv_obj_class,
                                           constructor,
                                           destructor,
                                           nullptr,
                                           event_cb,
                                           LV_DPI_DEF * 2,
                                           LV_DPI_DEF,
                                           LV_OBJ_CLASS_EDITABLE_TRUE,
                                           LV_OBJ_CLASS_GROUP_DEF_TRUE,
                                           sizeof(lv_btnmatrix_t)};

lv_obj_t* lv_btnmatrix_create(lv_obj_t* parent) {
    lv_obj_t* obj = lv_obj_class_create_obj(&lv_btnmatrix_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_btnmatrix_set_map(lv_obj_t* obj, const char* map[]) {
    lv_btnmatrix_t* m = M(obj);
    if (!map)
        return;
    uint16_t btns = 0, rows = 1;
    for (uint16_t i = 0; map[i][0] != '\0'; i++) {
        if (is_break(map[i]))
            rows++;
        else
            btns++;
    }
    if (btns != m->btn_cnt) {
        lv_mem_free(m->button_areas);
        lv_mem_free(m->ctrl_bits);
        m->button_areas = (lv_area_t*)lv_mem_alloc(sizeof(lv_area_t) * (btns ? btns : 1));
        m->ctrl_bits = (lv_btnmatrix_ctrl_t*)lv_mem_alloc(sizeof(lv_btnmatrix_ctrl_t) * (btns ? btns : 1));
        memset(m->ctrl_bits, 0, sizeof(lv_btnmatrix_ctrl_t) * (btns ? btns : 1));
        memset(m->button_areas, 0, sizeof(lv_area_t) * (btns ? btns : 1));
    }
    m->map_p = map;
    m->btn_cnt = btns;
    m->row_cnt = rows;
    if (m->btn_id_sel >= btns)
        m->btn_id_sel = LV_BTNMATRIX_BTN_NONE;
    refr_areas(obj);
    lv_obj_invalidate(obj);
}

void lv_btnmatrix_set_ctrl_map(lv_obj_t* obj, const lv_btnmatrix_ctrl_t ctrl_map[]) {
    lv_btnmatrix_t* m = M(obj);
    memcpy(m->ctrl_bits, ctrl_map, sizeof(lv_btnmatrix_ctrl_t) * m->btn_cnt);
    refr_areas(obj);
    lv_obj_invalidate(obj);
}

void lv_btnmatrix_set_selected_btn(lv_obj_t* obj, uint16_t btn_id) {
    lv_btnmatrix_t* m = M(obj);
    if (btn_id >= m->btn_cnt && btn_id != LV_BTNMATRIX_BTN_NONE)
        return;
    m->btn_id_sel = btn_id;
    lv_obj_invalidate(obj);
}

void lv_btnmatrix_set_btn_ctrl(lv_obj_t* obj, uint16_t btn_id, lv_btnmatrix_ctrl_t ctrl) {
    lv_btnmatrix_t* m = M(obj);
    if (btn_id >= m->btn_cnt)
        return;
    if (m->one_check && (ctrl & LV_BTNMATRIX_CTRL_CHECKED))
        lv_btnmatrix_clear_btn_ctrl_all(obj, LV_BTNMATRIX_CTRL_CHECKED);
    m->ctrl_bits[btn_id] |= ctrl;
    if (ctrl & (LV_BTNMATRIX_CTRL_HIDDEN | _LV_BTNMATRIX_WIDTH))
        refr_areas(obj);
    lv_obj_invalidate(obj);
}

void lv_btnmatrix_clear_btn_ctrl(lv_obj_t* obj, uint16_t btn_id, lv_btnmatrix_ctrl_t ctrl) {
    lv_btnmatrix_t* m = M(obj);
    if (btn_id >= m->btn_cnt)
        return;
    m->ctrl_bits[btn_id] &= (lv_btnmatrix_ctrl_t)~ctrl;
    lv_obj_invalidate(obj);
}

void lv_btnmatrix_set_btn_ctrl_all(lv_obj_t* obj, lv_btnmatrix_ctrl_t ctrl) {
    for (uint16_t i = 0; i < M(obj)->btn_cnt; i++)
        M(obj)->ctrl_bits[i] |= ctrl;
    lv_obj_invalidate(obj);
}

void lv_btnmatrix_clear_btn_ctrl_all(lv_obj_t* obj, lv_btnmatrix_ctrl_t ctrl) {
    for (uint16_t i = 0; i < M(obj)->btn_cnt; i++)
        M(obj)->ctrl_bits[i] &= (lv_btnmatrix_ctrl_t)~ctrl;
    lv_obj_invalidate(obj);
}

void lv_btnmatrix_set_btn_width(lv_obj_t* obj, uint16_t btn_id, uint8_t width) {
    lv_btnmatrix_t* m = M(obj);
    if (btn_id >= m->btn_cnt)
        return;
    m->ctrl_bits[btn_id] =
        (lv_btnmatrix_ctrl_t)((m->ctrl_bits[btn_id] & ~_LV_BTNMATRIX_WIDTH) | (width & _LV_BTNMATRIX_WIDTH));
    refr_areas(obj);
    lv_obj_invalidate(obj);
}

void lv_btnmatrix_set_one_checked(lv_obj_t* obj, bool en) {
    M(obj)->one_check = en ? 1 : 0;
    lv_btnmatrix_clear_btn_ctrl_all(obj, LV_BTNMATRIX_CTRL_CHECKED);
}

const char** lv_btnmatrix_get_map(const lv_obj_t* obj) {
    return M(obj)->map_p;
}
uint16_t lv_btnmatrix_get_selected_btn(const lv_obj_t* obj) {
    return M(obj)->btn_id_sel;
}
const char* lv_btnmatrix_get_btn_text(const lv_obj_t* obj, uint16_t btn_id) {
    if (btn_id >= M(obj)->btn_cnt)
        return nullptr;
    return btn_text(M(obj), btn_id);
}
bool lv_btnmatrix_has_btn_ctrl(lv_obj_t* obj, uint16_t btn_id, lv_btnmatrix_ctrl_t ctrl) {
    lv_btnmatrix_t* m = M(obj);
    if (btn_id >= m->btn_cnt)
        return false;
    return (m->ctrl_bits[btn_id] & ctrl) == ctrl;
}
bool lv_btnmatrix_get_one_checked(const lv_obj_t* obj) {
    return M(obj)->one_check;
}
