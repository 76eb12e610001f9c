#pragma once
// Span groups: runs of text (spans), each with its own style, flowed one after the other as
// one text. In break mode the text wraps at the group's width and the height follows it.
#include "toolkit/lv_obj.h"
#include "toolkit/lv_style.h"

typedef enum {
    LV_SPAN_MODE_FIXED,  // the size stays as set; lines wrap at the width
    LV_SPAN_MODE_EXPAND, // one line per hard break; the size follows the text
    LV_SPAN_MODE_BREAK,  // the width stays as set; lines wrap and the height follows
} lv_span_mode_t;

typedef struct _lv_span_t {
    char* txt;           // a copy (toolkit heap), never NULL
    lv_obj_t* spangroup; // the group the span belongs to
    lv_style_t style;    // text colour, font and opacity of this span (unset: the group's)
} lv_span_t;

typedef struct {
    lv_obj_t obj;
    void* state; // the spans and their flowed layout (private)
} lv_spangroup_t;

extern const lv_obj_class_t lv_spangroup_class;

lv_obj_t* lv_spangroup_create(lv_obj_t* parent);
// A new empty span at the end.
lv_span_t* lv_spangroup_new_span(lv_obj_t* obj);
lv_span_t* lv_spangroup_add_span(lv_obj_t* obj);
void lv_spangroup_delete_span(lv_obj_t* obj, lv_span_t* span);
// Copies the text; only this span and the ones after it are flowed again.
void lv_span_set_text(lv_span_t* span, const char* text);
void lv_spangroup_set_mode(lv_obj_t* obj, lv_span_mode_t mode);
lv_span_mode_t lv_spangroup_get_mode(lv_obj_t* obj);
// Applies the mode to the size and flows the text again (after span texts or styles changed).
void lv_spangroup_refr_mode(lv_obj_t* obj);
uint32_t lv_spangroup_get_span_count(const lv_obj_t* obj);
lv_span_t* lv_spangroup_get_child(const lv_obj_t* obj, int32_t id);
// Height of the flowed text at the current width.
lv_coord_t lv_spangroup_get_expand_height(lv_obj_t* obj, lv_coord_t width);
