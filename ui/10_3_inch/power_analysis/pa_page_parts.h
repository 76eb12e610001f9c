#pragma once
// Pieces the analysis settings pages share: the key-look text button, the captioned drop
// button of a page row, and the head of the pages that measure over a number of periods
// (sources, periods box, auto set-up button and the dividing line below them).
#include <cstddef>
#include <cstdint>

class kel_btn;
class kel_drop_btn_title;
class kel_img;
class kel_knob_box;
class kel_obj;
class kel_page;
class kel_power_analysis_input_src;

// A page button: the text on a key-look button at least min_width wide.
kel_btn* pa_text_button(kel_obj* parent, const char* text, int16_t min_width);

// The drop button of a page row: its caption and options from the page's section.
kel_drop_btn_title* pa_drop_button(kel_page* page, int row, uint16_t width);

struct pa_periods_head {
    kel_power_analysis_input_src* sources = nullptr;
    kel_knob_box* periods = nullptr;
    kel_btn* auto_btn = nullptr;
    kel_img* line = nullptr;
};

// The voltage and current sources at the top, the periods box (rows periods_row, typed 1..40
// into buf) below them with the auto button (row auto_row) at the page's middle, and the line.
// The caller joins the events and the cells.
pa_periods_head pa_make_periods_head(kel_page* page, int periods_row, int auto_row, char* buf, std::size_t size);
