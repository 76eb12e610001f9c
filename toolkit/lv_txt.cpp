#include "toolkit/lv_txt.h"

#include <cstring>

namespace {
bool is_break_char(uint32_t letter) {
    for (const char* p = LV_TXT_BREAK_CHARS; *p; p++)
        if ((uint32_t)(unsigned char)*p == letter)
            return true;
    return false;
}
} // namespace

uint16_t lv_font_get_glyph_width(const lv_font_t* font, uint32_t letter, uint32_t letter_next) {
    lv_font_glyph_dsc_t g;
    if (!lv_font_get_glyph_dsc(font, &g, letter, letter_next))
        return 0;
    return g.adv_w;
}

bool lv_font_get_glyph_dsc(const lv_font_t* font_p, lv_font_glyph_dsc_t* dsc_out, uint32_t letter,
                           uint32_t letter_next) {
    memset(dsc_out, 0, sizeof *dsc_out);
    if (!font_p || !font_p->get_glyph_dsc)
        return false;
    return font_p->get_glyph_dsc(font_p, dsc_out, letter, letter_next);
}

const uint8_t* lv_font_get_glyph_bitmap(const lv_font_t* font_p, uint32_t letter) {
    if (!font_p || !font_p->get_glyph_bitmap)
        return nullptr;
    return font_p->get_glyph_bitmap(font_p, letter);
}

uint8_t _lv_txt_encoded_size(const char* txt) {
    unsigned char c = (unsigned char)txt[0];
    if ((c & 0x80) == 0)
        return 1;
    if ((c & 0xE0) == 0xC0)
        return 2;
    if ((c & 0xF0) == 0xE0)
        return 3;
    if ((c & 0xF8) == 0xF0)
        return 4;
    return 1; // a stray continuation byte counts as one letter
}

uint32_t _lv_txt_encoded_next(const char* txt, uint32_t* i) {
    uint32_t tmp = 0;
    if (!i)
        i = &tmp;
    const auto* s = (const unsigned char*)txt;
    uint32_t c = s[*i];
    if (c == 0)
        return 0;
    uint8_t n = _lv_txt_encoded_size(txt + *i);
    if (n == 1) {
        (*i)++;
        return c;
    }
    uint32_t res = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (uint8_t k = 1; k < n; k++) {
        uint32_t cc = s[*i + k];
        if ((cc & 0xC0) != 0x80) { // truncated sequence: take the lead byte alone
            (*i)++;
            return c;
        }
        res = (res << 6) | (cc & 0x3F);
    }
    *i += n;
    return res;
}

uint32_t _lv_txt_encoded_prev(const char* txt, uint32_t* i_start) {
    if (*i_start == 0)
        return 0;
    uint32_t i = *i_start;
    do {
        i--;
    } while (i > 0 && ((unsigned char)txt[i] & 0xC0) == 0x80);
    uint32_t j = i;
    uint32_t letter = _lv_txt_encoded_next(txt, &j);
    *i_start = i;
    return letter;
}

uint32_t _lv_txt_encoded_get_byte_id(const char* txt, uint32_t utf8_id) {
    uint32_t byte = 0;
    for (uint32_t k = 0; k < utf8_id; k++) {
        if (txt[byte] == '\0')
            break;
        byte += _lv_txt_encoded_size(txt + byte);
    }
    return byte;
}

uint32_t _lv_txt_encoded_get_char_id(const char* txt, uint32_t byte_id) {
    uint32_t i = 0, n = 0;
    while (i < byte_id && txt[i] != '\0') {
        _lv_txt_encoded_next(txt, &i);
        n++;
    }
    return n;
}

uint32_t _lv_txt_get_encoded_length(const char* txt) {
    uint32_t len = 0, i = 0;
    while (txt[i] != '\0') {
        _lv_txt_encoded_next(txt, &i);
        len++;
    }
    return len;
}

void _lv_txt_ins(char* txt_buf, uint32_t pos, const char* ins_txt) {
    size_t old_len = strlen(txt_buf);
    size_t ins_len = strlen(ins_txt);
    if (pos > old_len)
        pos = (uint32_t)old_len;
    memmove(txt_buf + pos + ins_len, txt_buf + pos, old_len - pos + 1);
    memcpy(txt_buf + pos, ins_txt, ins_len);
}

void _lv_txt_cut(char* txt, uint32_t pos, uint32_t len) {
    size_t old_len = strlen(txt);
    if (pos > old_len)
        return;
    if (pos + len > old_len)
        len = (uint32_t)(old_len - pos);
    memmove(txt + pos, txt + pos + len, old_len - pos - len + 1);
}

lv_coord_t lv_txt_get_width(const char* txt, uint32_t length, const lv_font_t* font, lv_coord_t letter_space,
                            lv_text_flag_t flag) {
    (void)flag;
    if (!txt || !font || length == 0)
        return 0;
    uint32_t i = 0;
    int32_t width = 0;
    while (i < length && txt[i] != '\0') {
        uint32_t letter = _lv_txt_encoded_next(txt, &i);
        uint32_t j = i;
        uint32_t next = i < length ? _lv_txt_encoded_next(txt, &j) : 0;
        int32_t w = lv_font_get_glyph_width(font, letter, next);
        if (w > 0)
            width += w + letter_space;
    }
    if (width > 0)
        width -= letter_space; // no space after the last letter (centred text)
    return (lv_coord_t)width;
}

uint32_t _lv_txt_get_next_line(const char* txt, const lv_font_t* font, lv_coord_t letter_space,
                               lv_coord_t max_width, lv_text_flag_t flag) {
    if (!txt || txt[0] == '\0' || !font)
        return 0;
    if (flag & LV_TEXT_FLAG_EXPAND)
        max_width = LV_COORD_MAX;
    uint32_t i = 0;
    int32_t width = 0;
    uint32_t last_break = 0; // byte after the last break character, 0: none
    while (txt[i] != '\0') {
        uint32_t start = i;
        uint32_t letter = _lv_txt_encoded_next(txt, &i);
        if (letter == '\n')
            return i;
        if (letter == '\r') {
            if (txt[i] == '\n')
                i++;
            return i;
        }
        uint32_t j = i;
        uint32_t next = _lv_txt_encoded_next(txt, &j);
        int32_t w = lv_font_get_glyph_width(font, letter, next);
        if (width + w > max_width && start > 0) {
            // The letter does not fit: break after the last break character, or before this letter.
            if (letter == ' ')
                return i; // a space at the break is kept on this line
            return last_break ? last_break : start;
        }
        width += w + letter_space;
        if (is_break_char(letter))
            last_break = i;
    }
    return i;
}

void lv_txt_get_size(lv_point_t* size_res, const char* text, const lv_font_t* font, lv_coord_t letter_space,
                     lv_coord_t line_space, lv_coord_t max_width, lv_text_flag_t flag) {
    size_res->x = 0;
    size_res->y = 0;
    if (!text || !font)
        return;
    if (flag & LV_TEXT_FLAG_EXPAND)
        max_width = LV_COORD_MAX;
    lv_coord_t line_h = font->line_height;
    if (text[0] == '\0') {
        size_res->y = line_h;
        return;
    }
    uint32_t start = 0;
    int32_t h = 0, w = 0;
    bool ends_with_newline = false;
    while (text[start] != '\0') {
        uint32_t n = _lv_txt_get_next_line(text + start, font, letter_space, max_width, flag);
        if (n == 0)
            break;
        h += line_h + line_space;
        w = LV_MAX(w, (int32_t)lv_txt_get_width(text + start, n, font, letter_space, flag));
        ends_with_newline = text[start + n - 1] == '\n' || text[start + n - 1] == '\r';
        start += n;
    }
    if (ends_with_newline)
        h += line_h + line_space; // the empty line after a final break
    h -= line_space;
    size_res->x = (lv_coord_t)w;
    size_res->y = (lv_coord_t)LV_MAX(h, 0);
}
