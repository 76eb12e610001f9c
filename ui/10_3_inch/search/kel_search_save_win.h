#pragma once
// The search export window: file type, name and folder of the search result file, kept in the
// search cells. Save does not write the file itself: it raises "search_save_flag", and the save
// monitor runs the export, so any other setter of that flag starts the same export. At most one
// exists. UI thread only.
#include "ui/10_3_inch/storage/kel_file_export_win.h"

class kel_search_save_win : public kel_file_export_win {
public:
    static kel_search_save_win* new_del_instance(kel_obj* parent);
    static kel_search_save_win* instance;

    explicit kel_search_save_win(kel_obj* parent);
    ~kel_search_save_win() override;

    void on_help() override;
    void init_type_box() override;
    void on_type_changed() override;
    void refresh_type_box() override;
    void init_name_box() override;
    void on_name_changed() override;
    void refresh_name_box() override;
    void init_path_box() override;
    void on_path_changed() override;
    void refresh_path_box() override;
    void cb_save_clicked() override;

private:
    void on_instance_delete(kas_event_t*);
};
