#pragma once
// An amplitude field: a double tap opens the amplitude keyboard; the committed number and unit
// become the field's text and the custom "keyboard" event tells the owner.
#include "widgets/kel_line_edit.h"

class kel_soft_keyboard_amp;

inline constexpr size_t kAmpTextSize = 50;

class kel_edit_amp : public kel_line_edit {
public:
    kel_edit_amp(kel_obj* parent, const char* title, int16_t width);
    ~kel_edit_amp() override;

    void edit_focus_handle() override;
    void edit_unfocus_handle() override;
    const char* get_out_text() const { return out_buf; }
    void close_keyboard() override;

    kel_soft_keyboard_amp* keyboard = nullptr;
    char title[kAmpTextSize] = {};
    char out_buf[kAmpTextSize] = {};

private:
    void cb_double_clicked(kas_event_t* e);
    void cb_keyboard_done(kas_event_t* e);
    void cb_keyboard_deleted(kas_event_t* e);
};
