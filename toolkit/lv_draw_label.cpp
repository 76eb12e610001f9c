// Text drawing: lines broken at the width, aligned, with a selection.
#include "toolkit/lv_draw_sw.h"

using namespace tk_sw;

void lv_draw_label_dsc_init(lv_draw_label_dsc_t* dsc) {
    memset(dsc, 0, sizeof *dsc);
    dsc->opa = LV_OPA_COVER;
    dsc->color = lv_color_black();
    dsc->font = LV_FONT_DEFAULT;
    dsc->sel_start = LV_DRAW_LABEL_NO_TXT_SEL;
    dsc->sel_end = LV_DRAW_LABEL_NO_TXT_SEL;
    dsc->sel_color = lv_color_black();
    dsc->sel_bg_color = lv_palette_main(LV_PALETTE_BLUE);
}

void lv_draw_letter(const lv_point_t* pos_p, const lv_area_t* clip, const lv_font_t* font, uint32_t letter,
                    lv_color_t color, lv_opa_t opa, lv_blend_mode_t blend_mode) {
    (void)blend_mode;
    if (opa < LV_OPA_MIN || !font)
        return;
    lv_font_glyph_dsc_t g;
    if (!lv_font_get_glyph_dsc(font, &g, letter, '\0'))
        return;
    if (g.box_w == 0 || g.box_h == 0)
        return;
    // The bitmap is asked for right after its descriptor.
    const uint8_t* bmp = lv_font_get_glyph_bitmap(font, letter);
    if (!bmp)
        return;
    int32_t gx = pos_p->x + g.ofs_x;
    int32_t gy = pos_p->y + (font->line_height - font->base_line) - g.box_h - g.ofs_y;
    lv_area_t box = {(lv_coord_t)gx, (lv_coord_t)gy, (lv_coord_t)(gx + g.box_w - 1),
                     (lv_coord_t)(gy + g.box_h - 1)};
    lv_area_t c, a;
    if (!clip_to_target(clip, &c) || !_lv_area_intersect(&a, &box, &c))
        return;
    uint8_t bpp = g.bpp ? g.bpp : 8;
    if (bpp == 8) {
        // A byte per pixel: read along the bitmap's row.
        for (int32_t y = a.y1; y <= a.y2; y++) {
            lv_color_t* row = px_at(a.x1, (lv_coord_t)y);
            const uint8_t* src = bmp + (size_t)(y - gy) * g.box_w + (a.x1 - gx);
            for (int32_t i = 0; i <= a.x2 - a.x1; i++)
                if (src[i])
                    blend_px(row + i, color, mul_opa(opa, src[i]));
        }
        return;
    }
    for (int32_t y = a.y1; y <= a.y2; y++) {
        lv_color_t* row = px_at(a.x1, (lv_coord_t)y);
        for (int32_t x = a.x1; x <= a.x2; x++) {
            uint32_t bit = (uint32_t)((y - gy) * g.box_w + (x - gx)) * bpp;
            uint32_t v = (bmp[bit >> 3] >> (8 - bpp - (bit & 7))) & ((1u << bpp) - 1);
            uint32_t cov = bpp == 8 ? v : v * 255 / ((1u << bpp) - 1);
            if (cov)
                blend_px(row + (x - a.x1), color, mul_opa(opa, cov));
        }
    }
}

void lv_draw_label(const lv_area_t* coords, const lv_area_t* clip, const lv_draw_label_dsc_t* dsc,
                   const char* txt, void* hint) {
    (void)hint;
    if (!txt || txt[0] == '\0' || dsc->opa < LV_OPA_MIN)
        return;
    const lv_font_t* font = dsc->font ? dsc->font : LV_FONT_DEFAULT;
    if (!font)
        return;
    lv_area_t c;
    if (!clip_to_target(clip, &c))
        return;
    // Lines break at the area's width unless the text expands; they are aligned in the area
    // either way (an expanding line centred in an unbounded width would lie far off the area).
    const lv_coord_t area_w = lv_area_get_width(coords);
    lv_coord_t w = area_w;
    if (dsc->flag & LV_TEXT_FLAG_EXPAND)
        w = LV_COORD_MAX;
    int32_t line_h = font->line_height + dsc->line_space;
    uint32_t sel_start = dsc->sel_start, sel_end = dsc->sel_end;
    if (sel_start > sel_end) {
        uint32_t t = sel_start;
        sel_start = sel_end;
        sel_end = t;
    }
    bool has_sel =
        sel_start != LV_DRAW_LABEL_NO_TXT_SEL && sel_end != LV_DRAW_LABEL_NO_TXT_SEL && sel_start != sel_end;

    int32_t pos_y = coords->y1 + dsc->ofs_y;
    uint32_t line_start = 0, letter_idx = 0;
    while (txt[line_start] != '\0') {
        uint32_t n = _lv_txt_get_next_line(txt + line_start, font, dsc->letter_space, w, dsc->flag);
        if (n == 0)
            break;
        uint32_t line_end = line_start + n;
        if (pos_y > c.y2)
            break;
        if (pos_y + line_h < c.y1) {
            letter_idx += _lv_txt_encoded_get_char_id(txt + line_start, n);
            line_start = line_end;
            pos_y += line_h;
            continue;
        }
        int32_t pos_x = coords->x1;
        if (dsc->align == LV_TEXT_ALIGN_CENTER || dsc->align == LV_TEXT_ALIGN_RIGHT) {
            int32_t lw = lv_txt_get_width(txt + line_start, n, font, dsc->letter_space, dsc->flag);
            pos_x += dsc->align == LV_TEXT_ALIGN_CENTER ? (area_w - lw) / 2 : area_w - lw;
        }
        pos_x += dsc->ofs_x;
        uint32_t i = line_start;
        while (i < line_end) {
            uint32_t letter = _lv_txt_encoded_next(txt, &i);
            uint32_t j = i;
            uint32_t next = i < line_end ? _lv_txt_encoded_next(txt, &j) : 0;
            if (letter == '\n' || letter == '\r') {
                letter_idx++;
                continue;
            }
            int32_t lw = lv_font_get_glyph_width(font, letter, next);
            lv_color_t color = dsc->color;
            if (has_sel && letter_idx >= sel_start && letter_idx < sel_end) {
                lv_area_t bg = {(lv_coord_t)pos_x, (lv_coord_t)pos_y,
                                (lv_coord_t)(pos_x + lw + dsc->letter_space - 1),
                                (lv_coord_t)(pos_y + line_h - 1)};
                fill_area(&bg, &c, dsc->sel_bg_color, dsc->opa);
                color = dsc->sel_color;
            }
            lv_point_t p = {(lv_coord_t)pos_x, (lv_coord_t)pos_y};
            if (pos_x <= c.x2 && pos_x + lw >= c.x1)
                lv_draw_letter(&p, &c, font, letter, color, dsc->opa, dsc->blend_mode);
            if (lw > 0)
                pos_x += lw + dsc->letter_space;
            letter_idx++;
        }
        line_start = line_end;
        pos_y += line_h;
    }
}
