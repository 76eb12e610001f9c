#pragma once
// The controls of the storage pages, each bound to one storage setting cell: a change stores the
// control's value, and the cell's update event (also from keys and remote commands) shows the
// cell again. The name box refuses names that are empty or no plain file name.
#include <cstdint>
#include <functional>

#include "widgets/kel_label_box.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_path_box.h"
#include "plugins/storage/kel_storage_control.h"
#include "widgets/kel_switch.h"

class kel_btn;

// The y 20 pixels below o (its layout brought up to date first).
std::int16_t sto_below(kel_obj* o);
// The x 20 pixels right of o.
std::int16_t sto_right_of(kel_obj* o);
// A default button with text; its picture is at least min_width wide and fits the text.
kel_btn* sto_button(kel_obj* parent, const char* text, std::int16_t min_width);

struct sto_byte_cell {
    std::uint8_t (kel_storage_control::*get)();
    bool (kel_storage_control::*set)(std::uint8_t, bool);
    int (kel_storage_control::*bind)(kel_obj*);
};
struct sto_text_cell {
    bool (kel_storage_control::*get)(char*, unsigned);
    bool (kel_storage_control::*set)(const char*, unsigned, bool);
    int (kel_storage_control::*bind)(kel_obj*);
};
#define STO_BYTE_CELL(name)                                                                                  \
    sto_byte_cell { &kel_storage_control::get_##name, &kel_storage_control::set_##name,                      \
                    &kel_storage_control::bind_##name }
#define STO_TEXT_CELL(name)                                                                                  \
    sto_text_cell { &kel_storage_control::get_##name, &kel_storage_control::set_##name,                      \
                    &kel_storage_control::bind_##name }

// One choice of a row of check buttons; after storing, `changed` runs (when set).
class kel_sto_choice : public kel_one_check_box {
public:
    kel_sto_choice(kel_obj* parent, const char* caption, const std::vector<const char*>& options,
                   const sto_byte_cell& cell, bool notify);
    void show_cell();
    std::function<void()> changed;

private:
    void on_changed(kas_event_t*);
    void on_update(kas_event_t*) { show_cell(); }
    sto_byte_cell cell_;
    bool notify_;
};

class kel_sto_switch : public kel_switch {
public:
    kel_sto_switch(kel_obj* parent, const char* caption, const sto_byte_cell& cell);
    void show_cell();

private:
    void on_changed(kas_event_t*);
    void on_update(kas_event_t*) { show_cell(); }
    sto_byte_cell cell_;
};

// A folder box: the display path is stored, never the real one.
class kel_sto_path_box : public kel_path_box {
public:
    kel_sto_path_box(kel_obj* parent, const char* caption, std::uint32_t filter, const sto_text_cell& cell);
    void show_cell();

private:
    void on_changed(kas_event_t*);
    void on_update(kas_event_t*) { show_cell(); }
    sto_text_cell cell_;
};

// A file name without extension, typed on the soft keyboard. An empty name (prompt 88) or one
// that is no plain file name (prompt 67: a folder separator, "." or "..") is refused and the
// stored name shown again.
class kel_sto_name_box : public kel_label_box {
public:
    kel_sto_name_box(kel_obj* parent, const char* caption, const sto_text_cell& cell);
    void show_cell();

private:
    void on_typed(kas_event_t*);
    void on_update(kas_event_t*) { show_cell(); }
    sto_text_cell cell_;
};
