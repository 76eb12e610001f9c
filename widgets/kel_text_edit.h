#pragma once
// A free-text field (names, labels): a double tap opens the full keyboard on the top layer; the
// committed text is shown (scrolling when longer than the field) unless it is blank and blank
// names are refused, in which case the keyboard stays open for a correction.
#include <string>

#include "widgets/kel_line_edit.h"

class kel_soft_keyboard_full;

inline constexpr size_t kTextEditBuffer = 1024;
inline constexpr uint8_t kTextEditKeyboardSize = 50;

class kel_text_edit : public kel_line_edit {
public:
    kel_text_edit(kel_obj* parent, const char* title, int16_t width);
    ~kel_text_edit() override;

    void edit_focus_handle() override;
    void edit_unfocus_handle() override;

    void set_kb_max_length(int32_t n) { kb_max_length = n; }
    void set_reject_blank() { reject_blank = 1; }
    void close_keyboard() override;
    kel_soft_keyboard_full* get_keyboard() { return keyboard; }

    kel_soft_keyboard_full* keyboard = nullptr;
    std::string title;
    char* out_buf = nullptr;
    uint8_t reject_blank = 0;
    int32_t kb_max_length = 16;
    int32_t width = 0;

private:
    void cb_open_keyboard(kas_event_t* e);
    void cb_keyboard_done(kas_event_t* e);
    void cb_keyboard_deleted(kas_event_t* e);
};
