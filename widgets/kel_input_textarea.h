#pragma once
// The one-line entry field of the keyboard windows: a picture holding the text left of the
// cursor, the cursor picture and the text right of it. Keys insert and delete at the cursor;
// a highlighted left part is replaced by the next inserted text. Positions and lengths count
// UTF-8 characters, so no edit or cursor move ever splits a character.
#include <cstddef>
#include <cstdint>

#include "data/lvgl_interface/kel_img.h"

class kel_label;

inline constexpr const char* kTextareaPicture =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/keyboard/textarea.png";
inline constexpr const char* kCursorPicture =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/keyboard/cursor.png";
inline constexpr uint32_t kSelectionColour = 0xFF3399FF;

class kel_input_textarea : public kel_img {
public:
    kel_input_textarea(kel_obj* parent, const char* text);

    void add_char(char c);
    void add_text(const char* text);
    void del_char();
    // The whole text, cursor at its end; max_length is not checked.
    void set_text(const char* text);
    // The whole text with the cursor before its last "." (at the end without one).
    void set_text_cursor_suffix(const char* text);
    void clear();
    void cursor_left();
    void cursor_right();
    void set_cursor_pos(int32_t pos);
    int32_t get_cursor_pos() const { return cursor_pos; }
    uint8_t is_selected() const { return selected; }
    void set_max_length(int32_t n) { max_length = n; }
    int32_t get_max_length() const { return max_length; }
    int32_t get_length() const { return length; }
    // Highlights the whole left text (on) or nothing; returns the new sel_end.
    int64_t select_all(bool on);
    // Highlights the left text up to its last "." (all of it without one).
    void select_before_dot(bool on);
    // Left and right text into out (size bytes), always terminated; a text that does not fit
    // is cut before the first character that would not fit whole. Returns the bytes written.
    size_t get_text(char* out, size_t size);
    void set_cursor_hidden(bool hidden);
    const char* get_left_text() const;
    const char* get_right_text() const;
    int64_t get_sel_end() const { return sel_end; }

    kel_label* left_label = nullptr;
    int64_t sel_end = 0;
    kel_label* right_label = nullptr;
    kel_img* cursor = nullptr;
    int32_t cursor_pos = 0;
    int32_t length = 0;
    int32_t max_length = 16;
    uint8_t selected = 0;

private:
    void relayout();
    void insert(const char* text, bool replace_selection);
    void clear_selection();
    void cb_left_label_clicked(kas_event_t* e);
    void cb_right_label_clicked(kas_event_t* e);
    void cb_textarea_clicked(kas_event_t* e);
    int16_t tap_x();
};
