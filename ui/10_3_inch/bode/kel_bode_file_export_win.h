#pragma once
// The export window of the Bode results: file type (CSV or PDF), name and folder, kept in the
// analysis cells, and the controller's writers. The PDF's screen picture is taken with this
// window hidden, so it shows the result page. One window at most.
#include "ui/10_3_inch/storage/kel_file_export_win.h"

class kel_bode_file_export_win : public kel_file_export_win {
public:
    static constexpr int kTypeCsv = 0, kTypeHtml = 1, kTypePdf = 2;

    // Closes the open window (null), or builds one centred on parent.
    static kel_bode_file_export_win* new_del_instance(kel_obj* parent);
    static kel_bode_file_export_win* get_instance();
    ~kel_bode_file_export_win() override;
    void on_help() override;

    void init_content() override;
    void init_type_box() override;
    void on_type_changed() override;
    void refresh_type_box() override;
    void init_name_box() override;
    void on_name_changed() override;
    void refresh_name_box() override;
    void init_path_box() override;
    void on_path_changed() override;
    void refresh_path_box() override;
    // The writers take folder and name from the cells that the boxes keep equal to them.
    std::int32_t export_file(std::uint8_t save_type, const std::string& real_dir, const std::string& file_name) override;

private:
    explicit kel_bode_file_export_win(kel_obj* parent);
    void cb_deleted(kas_event_t*);
};
