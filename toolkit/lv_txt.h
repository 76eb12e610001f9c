#pragma once
// UTF-8 text: letters, line breaking and text sizes.
#include <cstdint>

#include "toolkit/lv_font.h"
#include "toolkit/lv_types.h"

enum {
    LV_TEXT_FLAG_NONE = 0x00,
    LV_TEXT_FLAG_RECOLOR = 0x01,
    LV_TEXT_FLAG_EXPAND = 0x02, // no wrapping at the width
    LV_TEXT_FLAG_FIT = 0x04,
};
typedef uint8_t lv_text_flag_t;

#define LV_TXT_ENC_UTF8 1
#define LV_TXT_BREAK_CHARS " ,.;:-_"
#define LV_TXT_LINE_BREAK_LONG_LEN 0

// Size of a text laid out for max_width (height of an empty text: one line).
void lv_txt_get_size(lv_point_t* size_res, const char* text, const lv_font_t* font, lv_coord_t letter_space,
                     lv_coord_t line_space, lv_coord_t max_width, lv_text_flag_t flag);
// Bytes of the next line of txt when wrapped at max_width (the line break included).
uint32_t _lv_txt_get_next_line(const char* txt, const lv_font_t* font, lv_coord_t letter_space,
                               lv_coord_t max_width, lv_text_flag_t flag);
// Width of the first `length` bytes of txt (no letter space after the last letter).
lv_coord_t lv_txt_get_width(const char* txt, uint32_t length, const lv_font_t* font, lv_coord_t letter_space,
                            lv_text_flag_t flag);

// UTF-8 helpers. Indices named "char" count letters, "byte" count bytes.
uint8_t _lv_txt_encoded_size(const char* txt);
uint32_t _lv_txt_encoded_next(const char* txt, uint32_t* i);
uint32_t _lv_txt_encoded_prev(const char* txt, uint32_t* i_start);
uint32_t _lv_txt_encoded_get_byte_id(const char* txt, uint32_t utf8_id);
uint32_t _lv_txt_encoded_get_char_id(const char* txt, uint32_t byte_id);
uint32_t _lv_txt_get_encoded_length(const char* txt);
// Inserts ins_txt at byte position pos of a text with room for it.
void _lv_txt_ins(char* txt_buf, uint32_t pos, const char* ins_txt);
// Removes len bytes at byte position pos.
void _lv_txt_cut(char* txt, uint32_t pos, uint32_t len);
