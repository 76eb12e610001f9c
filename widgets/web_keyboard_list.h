#pragma once
// The live button matrices in construction order, through which the web remote control presses
// an on-screen key by its caption. Changed on the UI thread; walked with "mtx_lvgl" held.
#include <vector>

class kel_matrix_btns;

std::vector<kel_matrix_btns*>& web_keyboard_list();
// Appends m once.
void web_keyboard_list_add(kel_matrix_btns* m);
// Removes the first occurrence of m.
void web_keyboard_list_remove(kel_matrix_btns* m);
// Offers the caption to the matrices in list order; true as soon as one pressed a key.
bool web_keyboard_list_press(const char* caption);

// The web remote control's keyboard link: a key pressed in the browser presses the on-screen
// key with its caption.
struct web_keyboard_links;
web_keyboard_links web_keyboard_program_links();
