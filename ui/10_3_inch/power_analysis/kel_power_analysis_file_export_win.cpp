#include "ui/10_3_inch/power_analysis/kel_power_analysis_file_export_win.h"

#include <algorithm>
#include <cstring>

#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_label_box.h"
#include "widgets/kel_path_box.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "ui/10_3_inch/power_analysis/kel_current_harmonics_table_win.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_table_base.h"
#include "ui/10_3_inch/power_analysis/kel_power_quality_table_win.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {
constexpr std::uint8_t kTypeCsv = 0, kTypeHtml = 1, kTypePdf = 2;
constexpr int kTextSize = 256;

kel_power_analysis_control& control() { return kel_power_analysis_control::instance(); }

kel_power_analysis_table_base* table_of(std::uint8_t kind) {
    if (kind == kel_power_analysis_file_export_win::kKindPowerQuality)
        return kel_power_quality_table_win::instance();
    if (kind == kel_power_analysis_file_export_win::kKindHarmonics)
        return kel_current_harmonics_table_win::instance();
    return nullptr;
}
} // namespace

std::vector<kel_power_analysis_file_export_win*>& pa_export_win_list() {
    static std::vector<kel_power_analysis_file_export_win*> v;
    return v;
}

void toggle_pa_export_win(kel_obj* parent, std::uint8_t kind) {
    if (pa_export_win_list().empty()) {
        auto* w = new kel_power_analysis_file_export_win(parent, kind);
        w->center();
        return;
    }
    close_pa_export_wins();
}

void close_pa_export_wins() {
    auto& v = pa_export_win_list();
    while (!v.empty()) {
        kel_power_analysis_file_export_win* w = v.back();
        v.pop_back();
        w->close();
    }
}

kel_power_analysis_file_export_win::kel_power_analysis_file_export_win(kel_obj* parent, std::uint8_t k)
    : kel_file_export_win(parent), kind(k) {
    init_content();
    pa_export_win_list().push_back(this);
}

kel_power_analysis_file_export_win::~kel_power_analysis_file_export_win() {
    auto& v = pa_export_win_list();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_power_analysis_file_export_win::on_help() {
    if (const auto& open = get_help_services().open_help)
        open("POWERANALYSIS");
}

void kel_power_analysis_file_export_win::init_content() {
    kel_file_export_win::init_content();
    set_type_hidden(kTypeHtml, true);
    if (kind == kKindSoa)
        set_type_hidden(kTypePdf, true);
}

void kel_power_analysis_file_export_win::init_type_box() { control().bind_cell("analysis_save_file_type", type_box); }

void kel_power_analysis_file_export_win::on_type_changed() {
    control().set_analysis_save_file_type(static_cast<std::uint8_t>(type_box->get_selected()), true);
}

void kel_power_analysis_file_export_win::refresh_type_box() {
    type_box->set_selected(control().get_analysis_save_file_type());
}

void kel_power_analysis_file_export_win::init_name_box() { control().bind_cell("analysis_save_file_name", name_box); }

void kel_power_analysis_file_export_win::on_name_changed() {
    const char* t = name_box->get_text();
    control().set_analysis_save_file_name(t ? t : "", t ? static_cast<int>(std::strlen(t)) : 0, true);
}

void kel_power_analysis_file_export_win::refresh_name_box() {
    char text[kTextSize] = {};
    control().get_analysis_save_file_name(text, sizeof text);
    name_box->set_text(text);
}

void kel_power_analysis_file_export_win::init_path_box() { control().bind_cell("analysis_save_file_path", path_box); }

void kel_power_analysis_file_export_win::on_path_changed() {
    const std::string p = path_box->get_path();
    control().set_analysis_save_file_path(p.c_str(), static_cast<int>(p.size()), true);
}

void kel_power_analysis_file_export_win::refresh_path_box() {
    char text[kTextSize] = {};
    control().get_analysis_save_file_path(text, sizeof text);
    path_box->set_text(text);
}

std::int32_t kel_power_analysis_file_export_win::export_file(std::uint8_t save_type, const std::string& real_dir,
                                                             const std::string& file_name) {
    if (kind == kKindSoa)
        return control().write_soa_mask(control().get_soa_mask_points(false), real_dir.c_str(), file_name.c_str());
    if (kind != kKindPowerQuality && kind != kKindHarmonics)
        return -1;
    kel_power_analysis_table_base* table = table_of(kind);
    if (!table)
        return -1;
    // The PDF holds a screenshot: this window must not be on it.
    set_hidden(true);
    lv_refr_now(nullptr);
    std::int32_t r = -1;
    if (save_type == kTypeCsv)
        r = table->export_csv(real_dir.c_str(), file_name.c_str());
    else if (save_type == kTypePdf)
        r = table->export_pdf(real_dir.c_str(), file_name.c_str());
    set_hidden(false);
    return r;
}
