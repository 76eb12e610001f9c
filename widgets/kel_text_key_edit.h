#pragma once
// The common part of the IP and page-index edits: a double tap opens the numeric keyboard in
// text mode with the field's four limit texts; a commit leaves the text in out_buf and sends the
// custom "keyboard" event on the field, which shows nothing new by itself. The result buffer
// (out_buf, 50 bytes) belongs to the field.
#include "widgets/kel_key_line_edit.h"

inline constexpr size_t kLimitTextSize = 20;
inline constexpr size_t kTextEditResultSize = 50;

class kel_text_key_edit : public kel_key_line_edit {
public:
    kel_text_key_edit(kel_obj* parent, const keyboard_text_limits* limits, int16_t width);
    ~kel_text_key_edit() override;

    void edit_focus_handle() override;
    void edit_unfocus_handle() override;

    // Title, default, maximum and minimum text, each cut to 19 characters.
    void set_text_limits(const char* texts[4]);
    const char* get_out_text() const { return out_buf; }
    void set_keyboard_disabled(bool on) { keyboard_disabled = on ? 1 : 0; }

    char* title_text = nullptr;
    char* def_buf = nullptr;
    char* max_buf = nullptr;
    char* min_buf = nullptr;
    uint8_t keyboard_disabled = 0;
    keyboard_text_limits text_limits;

protected:
    void open_keyboard();

private:
    void cb_open_keyboard(kas_event_t* e);
    void cb_keyboard_done(kas_event_t* e);
};
