#pragma once
// The "EVENT_LIST_SAVE" window: the format (CSV, HTML, PDF), the file name and the folder of an
// event list's export, and the save button that hands the list of the bus being edited to its
// writer. One at most; the choices live in cells and survive restarts.
#include "widgets/kel_window.h"

#include <string>

class kel_btn;
class kel_drop_btn_title;
class kel_label_box;
class kel_path_box;

class kel_event_list_save_view : public kel_window {
public:
    // Closes the open window, or opens one centred on parent.
    static void new_del_instance(kel_obj* parent);
    static kel_event_list_save_view* instance();
    ~kel_event_list_save_view() override;

    void on_help() override;
    // The save button.
    void cb_save_cilcked(kas_event_t* e);

    kel_drop_btn_title* get_type_selector() { return save_type; }
    kel_label_box* get_name_box() { return file_name; }
    kel_path_box* get_dir_box() { return dir_box; }
    kel_btn* get_save_btn() { return save_btn; }

private:
    explicit kel_event_list_save_view(kel_obj* parent);
    void load_cells();
    void cb_type(kas_event_t*);
    void cb_name(kas_event_t*);
    void cb_dir(kas_event_t*);
    void cb_type_update(kas_event_t*);
    void cb_name_update(kas_event_t*);
    void cb_dir_update(kas_event_t*);

    kel_drop_btn_title* save_type = nullptr;
    kel_label_box* file_name = nullptr;
    kel_path_box* dir_box = nullptr;
    kel_btn* save_btn = nullptr;
};

// Ids of the prompts of a save.
constexpr int EVENT_SAVE_PROMPT_PATH = 13;        // "MSG_NORMAL_SAVE_PATH"
constexpr int EVENT_SAVE_PROMPT_FAIL = 67;        // "MSG_ERROR_SAVE_FAIL"
constexpr int EVENT_SAVE_PROMPT_NO_PATH = 80;     // "MSG_ERROR_PATH_NOT_EXIST"
constexpr int EVENT_SAVE_PROMPT_NAME_EMPTY = 88;  // "MSG_NORMAL_NAME_EMPTY"

// A file base name a save may use: not empty, not "." or "..", and a legal file name (no
// folder separators). The name cell is also set by setup files and remote commands.
bool event_save_name_ok(const std::string& base);
// The save itself (what the button runs after hiding the window): checks, the unique name,
// the writer of the format (0 CSV, 1 HTML, 2 PDF). Returns 0 or the prompt id it showed;
// writer_ran tells whether a writer was reached.
int save_event_list(int bus, int type, const std::string& base, const std::string& real_dir,
                    const std::string& shown_dir, bool* writer_ran = nullptr);
