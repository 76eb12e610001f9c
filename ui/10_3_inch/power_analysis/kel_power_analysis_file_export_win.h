#pragma once
// The power-analysis export window: the generic export window with its boxes on the
// power-analysis file cells, writing the open power-quality or harmonics table (CSV or PDF) or
// the current SOA mask (CSV), by the kind of the page that opened it. Every live export window
// is in one list; the pages toggle it and close it when they go.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/10_3_inch/storage/kel_file_export_win.h"

class kel_power_analysis_file_export_win : public kel_file_export_win {
public:
    static constexpr std::uint8_t kKindPowerQuality = 0, kKindHarmonics = 1, kKindSoa = 6;

    kel_power_analysis_file_export_win(kel_obj* parent, std::uint8_t kind);
    ~kel_power_analysis_file_export_win() override;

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
    std::int32_t export_file(std::uint8_t save_type, const std::string& real_dir, const std::string& file_name) override;

    std::uint8_t get_kind() const { return kind; }

private:
    std::uint8_t kind;
};

std::vector<kel_power_analysis_file_export_win*>& pa_export_win_list();
// Opens one on parent when none is live, else closes every live one, the newest first.
void toggle_pa_export_win(kel_obj* parent, std::uint8_t kind);
void close_pa_export_wins();
