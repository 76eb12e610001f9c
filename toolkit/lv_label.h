#pragma once
// Labels: text with wrapping or scrolling long modes, a selection and letter positions.
#include "toolkit/lv_draw.h"
#include "toolkit/lv_obj.h"

#define LV_LABEL_WAIT_CHAR_COUNT 3
#define LV_LABEL_TEXT_SELECTION_OFF LV_DRAW_LABEL_NO_TXT_SEL
#define LV_LABEL_POS_LAST 0xFFFF

enum {
    LV_LABEL_LONG_WRAP,
    LV_LABEL_LONG_DOT,
    LV_LABEL_LONG_SCROLL,
    LV_LABEL_LONG_SCROLL_CIRCULAR,
    LV_LABEL_LONG_CLIP,
};
typedef uint8_t lv_label_long_mode_t;

typedef struct {
    lv_obj_t obj;
    char* text;
    uint32_t sel_start;
    uint32_t sel_end;
    lv_point_t offset;     // scroll offset of the text in the scrolling modes
    lv_point_t size_cache; // text size for size_cache_w; x < 0: not known
    lv_coord_t size_cache_w;
    uint32_t* line_starts; // byte offsets of the wrapped lines, for letter positions
    uint32_t line_cnt;
    lv_coord_t line_cache_w;
    lv_label_long_mode_t long_mode : 3;
    uint8_t static_txt : 1;
    uint8_t recolor : 1;
    uint8_t expand : 1;
} lv_label_t;

extern const lv_obj_class_t lv_label_class;

lv_obj_t* lv_label_create(lv_obj_t* parent);
void lv_label_set_text(lv_obj_t* obj, const char* text); // copied; NULL refreshes the current text
void lv_label_set_text_fmt(lv_obj_t* obj, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void lv_label_set_text_static(lv_obj_t* obj, const char* text);
void lv_label_set_long_mode(lv_obj_t* obj, lv_label_long_mode_t long_mode);
void lv_label_set_recolor(lv_obj_t* obj, bool en);
void lv_label_set_text_sel_start(lv_obj_t* obj, uint32_t index);
void lv_label_set_text_sel_end(lv_obj_t* obj, uint32_t index);
char* lv_label_get_text(const lv_obj_t* obj);
lv_label_long_mode_t lv_label_get_long_mode(const lv_obj_t* obj);
// Position of letter char_id relative to the text area after wrapping and alignment; an index
// past the last letter gives the position right after the text.
void lv_label_get_letter_pos(const lv_obj_t* obj, uint32_t char_id, lv_point_t* pos);
// Index of the letter at a position relative to the text area.
uint32_t lv_label_get_letter_on(const lv_obj_t* obj, lv_point_t* pos_in);
uint32_t lv_label_get_text_selection_start(const lv_obj_t* obj);
uint32_t lv_label_get_text_selection_end(const lv_obj_t* obj);
// Inserts txt before letter pos (LV_LABEL_POS_LAST: at the end).
void lv_label_ins_text(lv_obj_t* obj, uint32_t pos, const char* txt);
// Removes cnt letters from letter pos, never past the end.
void lv_label_cut_text(lv_obj_t* obj, uint32_t pos, uint32_t cnt);
