#pragma once
// Layout check: texts cut or hidden, objects past the screen. Reads the object tree as it is
// laid out now; changes nothing. Used by the layout report of a running program and by tests.
#include <string>
#include <vector>

#include "toolkit/lv_obj.h"

// A marker that follows a value over a view (a trigger level, a channel's zero): what it passes
// over changes with the value, so a text under it, or over it, is no layout fault.
constexpr lv_obj_flag_t LV_LAYOUT_FLAG_MARKER = LV_OBJ_FLAG_USER_1;

enum class lv_layout_fault_kind {
    cut,       // a label's text is larger than the label (clip or wrap mode): its end is not drawn
    dots,      // a label in dot mode shortens its text with "..."
    clipped,   // a label's text, or a control, reaches past the object it sits in, which cuts it off
    covered,   // an opaque object drawn after the label lies over its text
    offscreen, // a shown object reaches past the screen
    repeated,  // a button's picture is smaller than the button, so it repeats behind its text
    overlap,   // a label's drawn text (a scrolling one's whole box) lies under another label's text
    over,      // a label's text runs partly over the face of a control drawn before it
    scrolls,   // a text too wide for its label scrolls through it: at any moment a piece shows
};

struct lv_layout_fault_t {
    lv_layout_fault_kind kind;
    const lv_obj_t* obj;
    lv_area_t box;     // the text's box (labels) or the object's box (offscreen)
    std::string text;  // the label's text, or the first text inside an offscreen object
    std::string where; // the texts of the enclosing objects' first labels, outermost first
    lv_coord_t by;     // how many pixels are lost (the largest overhang)
};

const char* lv_layout_fault_name(lv_layout_fault_kind kind);

// The first label text in obj's shown tree (obj itself first), one line: what names a window.
std::string lv_layout_first_text(const lv_obj_t* obj);

// Every fault among the shown objects under root, in drawing order; screen is the visible area.
std::vector<lv_layout_fault_t> lv_layout_check(const lv_obj_t* root, const lv_area_t& screen);

// One line per fault: "<kind>\t<by>\t<x1>,<y1>,<x2>,<y2>\t<text>\t<where>" (tabs and line breaks
// inside texts become spaces).
std::string lv_layout_fault_line(const lv_layout_fault_t& fault);
