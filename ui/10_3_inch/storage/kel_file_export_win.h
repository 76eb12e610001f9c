#pragma once
// The base of the windows that write a feature's results to a file: a file-type drop-down, a
// name box, a destination folder box and a Save button. The base builds them, routes every
// widget event to a virtual operation and runs the whole save: the typed name and the chosen
// type become a file name kept unique in the folder, the derived writer runs, the outcome is
// reported and the window closes. A derived window binds the widgets to its own cells in the
// init_* operations, stores their values in the on_*_changed ones, shows them in refresh_*, and
// writes the file in export_file. Its constructor calls pre_init, init_content, then
// set_type_hidden for each type it cannot write.
#include <cstdint>
#include <string>
#include <vector>

#include "widgets/kel_window.h"

class kel_btn;
class kel_drop_btn_title;
class kel_label_box;
class kel_path_box;

class kel_file_export_win : public kel_window {
public:
    explicit kel_file_export_win(kel_obj* parent);
    ~kel_file_export_win() override;

    virtual void pre_init() {}
    virtual void init_content();
    virtual void init_type_box() {}
    virtual void on_type_changed() {}
    virtual void refresh_type_box() {}
    virtual void on_type_update() { refresh_type_box(); }
    virtual void init_name_box() {}
    virtual void on_name_changed() {}
    virtual void refresh_name_box() {}
    virtual void on_name_update() { refresh_name_box(); }
    virtual void init_path_box() {}
    virtual void on_path_changed() {}
    virtual void refresh_path_box() {}
    virtual void on_path_update() { refresh_path_box(); }
    // Writes the file; -1 on failure, any other value on success.
    virtual std::int32_t export_file(std::uint8_t save_type, const std::string& real_dir, const std::string& file_name);
    virtual void cb_save_clicked();

    void refresh_all();
    // Hides or shows one type option; hiding the selected one selects the first shown option.
    void set_type_hidden(int index, bool hidden);
    // The extension written for a save type ("" beyond the table).
    static std::string type_suffix(int save_type);

    kel_drop_btn_title* type_box = nullptr;
    kel_label_box* name_box = nullptr;
    kel_path_box* path_box = nullptr;
    kel_btn* save_btn = nullptr;

private:
    void ev_type_changed(kas_event_t*) { on_type_changed(); }
    void ev_type_update(kas_event_t*) { on_type_update(); }
    void ev_name_changed(kas_event_t*) { on_name_changed(); }
    void ev_name_update(kas_event_t*) { on_name_update(); }
    void ev_path_changed(kas_event_t*) { on_path_changed(); }
    void ev_path_update(kas_event_t*) { on_path_update(); }
    void ev_save_clicked(kas_event_t*) { cb_save_clicked(); }

    std::vector<bool> type_hidden_;
};

// Hides or shows option index of box, marking it in hidden. Hiding the selected option selects
// the first one still shown and sends LV_EVENT_VALUE_CHANGED, so the owner stores the new
// choice; with every option hidden the selection stays. An index beyond the options does nothing.
void set_drop_option_hidden(kel_drop_btn_title* box, std::vector<bool>& hidden, int index, bool on);
