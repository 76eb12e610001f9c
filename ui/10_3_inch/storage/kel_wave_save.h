#pragma once
// The waveform save page: format (.dat, .csv, .bsv), source, the CSV time column, folder, name,
// naming rule and Save. Sources 8 (digital) and 9 (all open analog channels) exist for CSV only.
#include "widgets/kel_page.h"

class kel_btn;
class kel_checkbox;
class kel_drop_btn_title;
class kel_sto_choice;
class kel_sto_name_box;
class kel_sto_path_box;

class kel_wave_save : public kel_page {
public:
    explicit kel_wave_save(kel_obj* parent);
    // Shows "data_source" and the sources and time column that format allows.
    void format_refresh();
    // Shows "wave_source"; the time column is offered with CSV unless the source is digital.
    void source_refresh();
    void apply_folder_filter();

    kel_drop_btn_title* format = nullptr;
    kel_drop_btn_title* source = nullptr;
    kel_checkbox* csv_time = nullptr;
    kel_sto_path_box* folder = nullptr;
    kel_sto_name_box* name = nullptr;
    kel_sto_choice* suffix = nullptr;
    kel_btn* save_btn = nullptr;

private:
    void on_format_changed(kas_event_t*);
    void on_format_update(kas_event_t*) { format_refresh(); }
    void on_source_changed(kas_event_t*);
    void on_source_update(kas_event_t*) { source_refresh(); }
    void on_time_changed(kas_event_t*);
    void on_save(kas_event_t*);
};
