#pragma once
// A one-line path field that takes no keyboard input: a tap opens the file chooser
// (file_chooser.h) on "Local", at the shown folder (folder mode) or at the shown file (file mode); the
// path confirmed there becomes the field's text (display form) and the field sends
// LV_EVENT_VALUE_CHANGED. The field owns the chooser it opened.
#include <cstdint>

#include "widgets/kel_line_edit.h"

class kel_window;

class kel_path_edit : public kel_line_edit {
public:
    kel_path_edit(kel_obj* parent, const char* caption, int16_t width, uint32_t type_mask);
    // The chooser goes with the field (kel_line_edit's deletion closes the "keyboard").
    void close_keyboard() override;

    void edit_focus_handle() override;
    void edit_unfocus_handle() override;

    void open_explorer(kas_event_t* e);
    void cb_path_changed(kas_event_t* e);
    kel_window* get_explorer() { return explorer; }

    kel_window* explorer = nullptr;
    uint8_t browse_mode = 1; // 1 a folder, 0 a file
    uint32_t type_mask = 0x8000000;

private:
    void cb_explorer_deleted(kas_event_t*) { explorer = nullptr; }
    void cb_update(kas_event_t*) {}
};
