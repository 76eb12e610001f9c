#include "toolkit/lv_table.h"

#include <cstdarg>
#include <cstdio>

#include "toolkit/lv_draw.h"
#include "toolkit/lv_group.h"
#include "toolkit/lv_indev.h"
#include "toolkit/lv_mem.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_obj_scroll.h"
#include "toolkit/lv_obj_style.h"

namespace {
lv_table_t* T(const lv_obj_t* o) {
    return (lv_table_t*)o;
}

void free_cells(lv_table_t* t) {
    for (uint32_t i = 0; i < (uint32_t)t->row_cnt * t->col_cnt; i++)
        lv_mem_free(t->cell_data[i]);
    lv_mem_free(t->cell_data);
    t->cell_data = nullptr;
}

// Resizes the cell array keeping the cells that stay.
void resize(lv_obj_t* obj, uint16_t rows, uint16_t cols) {
    lv_table_t* t = T(obj);
    if (rows == t->row_cnt && cols == t->col_cnt)
        return;
    size_t cells = (size_t)rows * cols;
    auto** nd = (char**)lv_mem_alloc(sizeof(char*) * (cells ? cells : 1));
    for (uint32_t r = 0; r < rows; r++)
        for (uint32_t c = 0; c < cols; c++)
            nd[r * cols + c] =
                (r < t->row_cnt && c < t->col_cnt) ? t->cell_data[r * t->col_cnt + c] : nullptr;
    for (uint32_t r = 0; r < t->row_cnt; r++)
        for (uint32_t c = 0; c < t->col_cnt; c++)
            if (r >= rows || c >= cols)
                lv_mem_free(t->cell_data[r * t->col_cnt + c]);
    lv_mem_free(t->cell_data);
    t->cell_data = nd;
    if (cols != t->col_cnt) {
        auto* nw = (lv_coord_t*)lv_mem_alloc(sizeof(lv_coord_t) * (cols ? cols : 1));
        for (uint16_t c = 0; c < cols; c++)
            nw[c] = c < t->col_cnt ? t->col_w[c] : LV_DPI_DEF;
        lv_mem_free(t->col_w);
        t->col_w = nw;
    }
    lv_mem_free(t->row_h);
    t->row_h = (lv_coord_t*)lv_mem_alloc(sizeof(lv_coord_t) * (rows ? rows : 1));
    t->row_cnt = rows;
    t->col_cnt = cols;
    if (t->row_act >= rows || t->col_act >= cols)
        t->row_act = t->col_act = LV_TABLE_CELL_NONE;
}

const char* cell_text(const lv_table_t* t, uint32_t i) {
    return t->cell_data[i] ? t->cell_data[i] + 1 : "";
}
uint8_t cell_ctrl(const lv_table_t* t, uint32_t i) {
    return t->cell_data[i] ? (uint8_t)t->cell_data[i][0] : 0;
}

void refr_size(lv_obj_t* obj) {
    lv_table_t* t = T(obj);
    lv_coord_t pl = lv_obj_get_style_pad_left(obj, LV_PART_ITEMS),
               pr = lv_obj_get_style_pad_right(obj, LV_PART_ITEMS);
    lv_coord_t pt = lv_obj_get_style_pad_top(obj, LV_PART_ITEMS),
               pb = lv_obj_get_style_pad_bottom(obj, LV_PART_ITEMS);
    const lv_font_t* font = lv_obj_get_style_text_font(obj, LV_PART_ITEMS);
    lv_coord_t ls = lv_obj_get_style_text_letter_space(obj, LV_PART_ITEMS);
    lv_coord_t lsp = lv_obj_get_style_text_line_space(obj, LV_PART_ITEMS);
    lv_coord_t min_h = lv_obj_get_style_min_height(obj, LV_PART_ITEMS);
    lv_coord_t fh = font ? font->line_height : 0;
    for (uint16_t r = 0; r < t->row_cnt; r++) {
        // A row is as high as its tallest cell text (one line when cropped) plus the pads.
        lv_coord_t h = fh;
        for (uint16_t c = 0; c < t->col_cnt; c++) {
            uint32_t i = (uint32_t)r * t->col_cnt + c;
            if (!t->cell_data[i] || !font)
                continue;
            if (cell_ctrl(t, i) & LV_TABLE_CELL_CTRL_TEXT_CROP)
                continue;
            lv_point_t s;
            lv_coord_t w = (lv_coord_t)(t->col_w[c] - pl - pr);
            lv_txt_get_size(&s, cell_text(t, i), font, ls, lsp, w, LV_TEXT_FLAG_NONE);
            h = LV_MAX(h, s.y);
        }
        t->row_h[r] = (lv_coord_t)LV_MAX(h + pt + pb, min_h);
    }
    lv_obj_refresh_self_size(obj);
    lv_obj_invalidate(obj);
}

void cell_area(lv_obj_t* obj, uint16_t row, uint16_t col, lv_area_t* a) {
    lv_table_t* t = T(obj);
    lv_coord_t bw = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
    int32_t x = obj->coords.x1 + lv_obj_get_style_pad_left(obj, LV_PART_MAIN) + bw - lv_obj_get_scroll_x(obj);
    int32_t y = obj->coords.y1 + lv_obj_get_style_pad_top(obj, LV_PART_MAIN) + bw - lv_obj_get_scroll_y(obj);
    for (uint16_t c = 0; c < col; c++)
        x += t->col_w[c];
    for (uint16_t r = 0; r < row; r++)
        y += t->row_h[r];
    a->x1 = (lv_coord_t)x;
    a->y1 = (lv_coord_t)y;
    a->x2 = (lv_coord_t)(x + t->col_w[col] - 1);
    a->y2 = (lv_coord_t)(y + t->row_h[row] - 1);
}

bool cell_on_point(lv_obj_t* obj, const lv_point_t* p, uint16_t* row, uint16_t* col) {
    lv_table_t* t = T(obj);
    for (uint16_t r = 0; r < t->row_cnt; r++) {
        for (uint16_t c = 0; c < t->col_cnt; c++) {
            lv_area_t a;
            cell_area(obj, r, c, &a);
            if (_lv_area_is_point_on(&a, p, 0)) {
                *row = r;
                *col = c;
                return true;
            }
        }
    }
    return false;
}

void draw_main(lv_obj_t* obj, const lv_area_t* clip) {
    lv_table_t* t = T(obj);
    lv_area_t content_clip;
    if (!_lv_area_intersect(&content_clip, clip, &obj->coords))
        return;
    lv_coord_t pl = lv_obj_get_style_pad_left(obj, LV_PART_ITEMS),
               pr = lv_obj_get_style_pad_right(obj, LV_PART_ITEMS);
    lv_coord_t pt = lv_obj_get_style_pad_top(obj, LV_PART_ITEMS),
               pb = lv_obj_get_style_pad_bottom(obj, LV_PART_ITEMS);
    lv_state_t state_ori = obj->state;
    obj->skip_trans = 1;
    lv_obj_draw_part_dsc_t pd;
    lv_obj_draw_dsc_init(&pd, &content_clip);
    pd.class_p = &lv_table_class;
    pd.part = LV_PART_ITEMS;
    for (uint16_t r = 0; r < t->row_cnt; r++) {
        for (uint16_t c = 0; c < t->col_cnt; c++) {
            uint32_t i = (uint32_t)r * t->col_cnt + c;
            lv_area_t a;
            cell_area(obj, r, c, &a);
            if (a.y1 > content_clip.y2)
                break;
            if (a.y2 < content_clip.y1 || a.x1 > content_clip.x2 || a.x2 < content_clip.x1)
                continue;
            lv_state_t st = state_ori & ~(LV_STATE_PRESSED | LV_STATE_FOCUSED | LV_STATE_FOCUS_KEY);
            if (r == t->row_act && c == t->col_act)
                st = state_ori;
            obj->state = st;
            lv_draw_rect_dsc_t rd;
            lv_draw_rect_dsc_init(&rd);
            lv_obj_init_draw_rect_dsc(obj, LV_PART_ITEMS, &rd);
            lv_draw_label_dsc_t ld;
            lv_draw_label_dsc_init(&ld);
            lv_obj_init_draw_label_dsc(obj, LV_PART_ITEMS, &ld);
            obj->state = state_ori;
            if (cell_ctrl(t, i) & LV_TABLE_CELL_CTRL_TEXT_CROP)
                ld.flag |= LV_TEXT_FLAG_EXPAND;
            pd.draw_area = &a;
            pd.rect_dsc = &rd;
            pd.label_dsc = &ld;
            pd.id = i;
            pd.text = (char*)cell_text(t, i);
            if (lv_event_send(obj, LV_EVENT_DRAW_PART_BEGIN, &pd) != LV_RES_OK)
                goto done;
            lv_draw_rect(&a, &content_clip, &rd);
            if (t->cell_data[i]) {
                lv_area_t ta = {(lv_coord_t)(a.x1 + pl), (lv_coord_t)(a.y1 + pt), (lv_coord_t)(a.x2 - pr),
                                (lv_coord_t)(a.y2 - pb)};
                lv_area_t tclip;
                if (_lv_area_intersect(&tclip, &ta, &content_clip))
                    lv_draw_label(&ta, &tclip, &ld, cell_text(t, i), nullptr);
            }
            if (lv_event_send(obj, LV_EVENT_DRAW_PART_END, &pd) != LV_RES_OK)
                goto done;
        }
    }
done:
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
    lv_table_t* t = T(obj);
    if (code == LV_EVENT_STYLE_CHANGED) {
        refr_size(obj);
    } else if (code == LV_EVENT_GET_SELF_SIZE) {
        auto* p = (lv_point_t*)lv_event_get_param(e);
        int32_t w = 0, h = 0;
        for (uint16_t c = 0; c < t->col_cnt; c++)
            w += t->col_w[c];
        for (uint16_t r = 0; r < t->row_cnt; r++)
            h += t->row_h[r];
        p->x = (lv_coord_t)LV_MAX(p->x, w);
        p->y = (lv_coord_t)LV_MAX(p->y, h);
    } else if (code == LV_EVENT_PRESSED || code == LV_EVENT_PRESSING) {
        lv_indev_t* indev = lv_indev_get_act();
        if (!indev || lv_indev_get_type(indev) != LV_INDEV_TYPE_POINTER)
            return;
        lv_point_t p;
        lv_indev_get_point(indev, &p);
        uint16_t r, c;
        if (cell_on_point(obj, &p, &r, &c)) {
            t->row_act = r;
            t->col_act = c;
        } else if (code == LV_EVENT_PRESSED) {
            t->row_act = t->col_act = LV_TABLE_CELL_NONE;
        }
        lv_obj_invalidate(obj);
    } else if (code == LV_EVENT_RELEASED) {
        lv_indev_t* indev = lv_indev_get_act();
        // A press that scrolled selects nothing.
        if (lv_indev_get_scroll_obj(indev) != nullptr)
            return;
        if (t->row_act != LV_TABLE_CELL_NONE && t->col_act != LV_TABLE_CELL_NONE)
            lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
    } else if (code == LV_EVENT_KEY) {
        uint32_t k = lv_event_get_key(e);
        int32_t r = t->row_act == LV_TABLE_CELL_NONE ? 0 : t->row_act;
        int32_t c = t->col_act == LV_TABLE_CELL_NONE ? 0 : t->col_act;
        bool moved = true;
        if (t->row_act == LV_TABLE_CELL_NONE) {
            r = 0;
            c = 0;
        } else if (k == LV_KEY_LEFT)
            c--;
        else if (k == LV_KEY_RIGHT)
            c++;
        else if (k == LV_KEY_UP)
            r--;
        else if (k == LV_KEY_DOWN)
            r++;
        else
            moved = false;
        if (moved && t->row_cnt && t->col_cnt) {
            t->row_act = (uint16_t)LV_CLAMP(0, r, t->row_cnt - 1);
            t->col_act = (uint16_t)LV_CLAMP(0, c, t->col_cnt - 1);
            lv_obj_invalidate(obj);
            lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
        }
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw_main(obj, lv_event_get_clip_area(e));
    }
}

void constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_table_t* t = T(obj);
    t->col_cnt = 0;
    t->row_cnt = 0;
    t->cell_data = nullptr;
    t->row_h = nullptr;
    t->col_w = nullptr;
    t->row_act = t->col_act = LV_TABLE_CELL_NONE;
    resize(obj, 1, 1);
    refr_size(obj);
}

void destructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_table_t* t = T(obj);
    free_cells(t);
    lv_mem_free(t->row_h);
    lv_mem_free(t->col_w);
    t->row_h = t->col_w = nullptr;
}
} // namespace

const lv_obj_class_t lv_table_class = {&lv_obj_class,
                                       constructor,
                                       destructor,
                                       nullptr,
                                       event_cb,
                                       LV_SIZE_CONTENT,
                                       LV_SIZE_CONTENT,
                                       LV_OBJ_CLASS_EDITABLE_TRUE,
                                       LV_OBJ_CLASS_GROUP_DEF_TRUE,
                                       sizeof(lv_table_t)};

lv_obj_t* lv_table_create(lv_obj_t* parent) {
    lv_obj_t* obj = lv_obj_class_create_obj(&lv_table_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_table_set_cell_value(lv_obj_t* obj, uint16_t row, uint16_t col, const char* txt) {
    lv_table_t* t = T(obj);
    if (!txt)
        return;
    if (row >= t->row_cnt || col >= t->col_cnt)
        resize(obj, (uint16_t)LV_MAX(row + 1, t->row_cnt), (uint16_t)LV_MAX(col + 1, t->col_cnt));
    uint32_t i = (uint32_t)row * t->col_cnt + col;
    uint8_t ctrl = cell_ctrl(t, i);
    size_t n = strlen(txt);
    char* cell = (char*)lv_mem_alloc(n + 2);
    cell[0] = (char)ctrl;
    memcpy(cell + 1, txt, n + 1);
    lv_mem_free(t->cell_data[i]);
    t->cell_data[i] = cell;
    refr_size(obj);
}

void lv_table_set_cell_value_fmt(lv_obj_t* obj, uint16_t row, uint16_t col, const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    lv_table_set_cell_value(obj, row, col, buf);
}

void lv_table_set_row_cnt(lv_obj_t* obj, uint16_t row_cnt) {
    resize(obj, row_cnt, T(obj)->col_cnt);
    refr_size(obj);
}

void lv_table_set_col_cnt(lv_obj_t* obj, uint16_t col_cnt) {
    resize(obj, T(obj)->row_cnt, col_cnt);
    refr_size(obj);
}

void lv_table_set_col_width(lv_obj_t* obj, uint16_t col_id, lv_coord_t w) {
    lv_table_t* t = T(obj);
    if (col_id >= t->col_cnt)
        lv_table_set_col_cnt(obj, (uint16_t)(col_id + 1));
    t->col_w[col_id] = w;
    refr_size(obj);
}

void lv_table_add_cell_ctrl(lv_obj_t* obj, uint16_t row, uint16_t col, lv_table_cell_ctrl_t ctrl) {
    lv_table_t* t = T(obj);
    if (row >= t->row_cnt || col >= t->col_cnt)
        resize(obj, (uint16_t)LV_MAX(row + 1, t->row_cnt), (uint16_t)LV_MAX(col + 1, t->col_cnt));
    uint32_t i = (uint32_t)row * t->col_cnt + col;
    if (!t->cell_data[i]) {
        t->cell_data[i] = (char*)lv_mem_alloc(2);
        t->cell_data[i][0] = 0;
        t->cell_data[i][1] = '\0';
    }
    t->cell_data[i][0] = (char)((uint8_t)t->cell_data[i][0] | ctrl);
    refr_size(obj);
}

void lv_table_clear_cell_ctrl(lv_obj_t* obj, uint16_t row, uint16_t col, lv_table_cell_ctrl_t ctrl) {
    lv_table_t* t = T(obj);
    if (row >= t->row_cnt || col >= t->col_cnt)
        return;
    uint32_t i = (uint32_t)row * t->col_cnt + col;
    if (t->cell_data[i])
        t->cell_data[i][0] = (char)((uint8_t)t->cell_data[i][0] & ~ctrl);
    refr_size(obj);
}

const char* lv_table_get_cell_value(lv_obj_t* obj, uint16_t row, uint16_t col) {
    lv_table_t* t = T(obj);
    if (row >= t->row_cnt || col >= t->col_cnt)
        return "";
    return cell_text(t, (uint32_t)row * t->col_cnt + col);
}

uint16_t lv_table_get_row_cnt(lv_obj_t* obj) {
    return T(obj)->row_cnt;
}
uint16_t lv_table_get_col_cnt(lv_obj_t* obj) {
    return T(obj)->col_cnt;
}
lv_coord_t lv_table_get_col_width(lv_obj_t* obj, uint16_t col) {
    lv_table_t* t = T(obj);
    return col < t->col_cnt ? t->col_w[col] : 0;
}
bool lv_table_has_cell_ctrl(lv_obj_t* obj, uint16_t row, uint16_t col, lv_table_cell_ctrl_t ctrl) {
    lv_table_t* t = T(obj);
    if (row >= t->row_cnt || col >= t->col_cnt)
        return false;
    return (cell_ctrl(t, (uint32_t)row * t->col_cnt + col) & ctrl) == ctrl;
}
void lv_table_get_selected_cell(lv_obj_t* obj, uint16_t* row, uint16_t* col) {
    *row = T(obj)->row_act;
    *col = T(obj)->col_act;
}
