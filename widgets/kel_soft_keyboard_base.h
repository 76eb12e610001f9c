#pragma once
// The frame of every soft keyboard window: a window with one entry field and the owner's
// result buffer. A commit writes the buffer (never past its size) and sends the custom
// "keyboard" event on the window; leaving it any other way sends only LV_EVENT_DELETE.
#include <cstddef>
#include <cstdint>

#include "widgets/kel_window.h"

class kel_input_textarea;

class kel_soft_keyboard_base : public kel_window {
public:
    // parent null: the window sits on a transparent full-screen backdrop of the top layer.
    kel_soft_keyboard_base(kel_obj* parent, const char* title, char* out_text, uint8_t out_size);

    void on_help() override;
    // The text a commit hands over (entry text plus suffixes).
    virtual void get_value_text(char* dst, size_t size) { (void)dst, (void)size; }
    // Pre-fills the entry from an edit's current text.
    virtual void set_value_text(const char* text) { (void)text; }

    void set_input_text(const char* text);
    void set_input_text_before_dot(const char* text);
    void get_input_text(char* dst, size_t size);
    void set_max_length(int32_t n);
    void select_input(bool on);
    kel_input_textarea* get_entry() { return entry; }
    const char* get_out_text() const { return out_text; }

    kel_input_textarea* entry = nullptr;
    char* out_text = nullptr;
    uint8_t out_size = 0;

protected:
    // Writes text into the owner's buffer, cut to its size.
    void write_out(const char* text);
    // Sends "keyboard" on the window; false when a handler closed it meanwhile.
    bool send_keyboard();
};

inline constexpr const char* kKeyboardMenu = "KEYBOARD";
inline constexpr int16_t kEntryWidth = 260;
inline constexpr int16_t kEntryHeight = 40;

// Puts a keyboard window under parent, or without one on a transparent full-screen backdrop of
// the top layer that closes with it.
void place_keyboard_window(kel_window* w, kel_obj* parent);
