#pragma once
// The power-analysis import window: the generic import window with its boxes on the
// power-analysis load cells; loading a CSV for the SOA kind makes the file's mask current
// and stores it, once the mask has passed the control's check.
#include <cstdint>
#include <vector>

#include "ui/10_3_inch/storage/kel_file_import_win.h"

class kel_power_analysis_file_import_win : public kel_file_import_win {
public:
    static constexpr std::uint8_t kKindSoa = 6;

    kel_power_analysis_file_import_win(kel_obj* parent, std::uint8_t kind);
    ~kel_power_analysis_file_import_win() override;

    void on_help() override;
    void init_content() override;
    void init_type_box() override;
    void on_type_changed() override;
    void refresh_type_box() override;
    void init_path_box() override;
    void on_path_changed() override;
    void refresh_path_box() override;
    void import_file() override;

    std::uint8_t get_kind() const { return kind; }

private:
    std::uint8_t kind;
};

std::vector<kel_power_analysis_file_import_win*>& pa_import_win_list();
void toggle_pa_import_win(kel_obj* parent, std::uint8_t kind);
void close_pa_import_wins();
