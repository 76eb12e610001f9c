#pragma once
// The template file windows: "PASS_LOAD" loads a template file, "PASS_SAVE" writes the current
// template. Each stands in for the settings window while open and reopens it when done.
#include <vector>

#include "widgets/kel_window.h"

class kel_path_box;
class kel_label_box;
class kel_btn;

class kel_passfail_load : public kel_window {
public:
    explicit kel_passfail_load(kel_obj* parent);
    ~kel_passfail_load() override;
    static const std::vector<kel_passfail_load*>& open_windows();
    void on_close() override;
    // A press outside gives the settings window back, as the close button does.
    void on_outside_close() override { on_close(); }
    void on_help() override;
    void on_load(kas_event_t* = nullptr);
    kel_path_box* get_path_box() { return path_box; }

private:
    kel_path_box* path_box = nullptr;
    kel_btn* load_btn = nullptr;
};

class kel_passfail_save : public kel_window {
public:
    explicit kel_passfail_save(kel_obj* parent);
    ~kel_passfail_save() override;
    static const std::vector<kel_passfail_save*>& open_windows();
    void on_close() override;
    // A press outside gives the settings window back, as the close button does.
    void on_outside_close() override { on_close(); }
    void on_help() override;
    void on_save(kas_event_t* = nullptr);
    void reload_texts(kas_event_t* = nullptr);
    kel_path_box* get_path_box() { return path_box; }
    kel_label_box* get_name_box() { return name_box; }

private:
    void on_cancel(kas_event_t*);
    kel_path_box* path_box = nullptr;
    kel_label_box* name_box = nullptr;
    kel_btn* save_btn = nullptr;
    kel_btn* cancel_btn = nullptr;
};

// True for a file name typed on the keyboard that stays inside the chosen folder.
bool passfail_name_ok(const char* name);
