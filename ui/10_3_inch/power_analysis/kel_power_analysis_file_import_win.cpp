#include "ui/10_3_inch/power_analysis/kel_power_analysis_file_import_win.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/language/PromptManager.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_path_box.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "plugins/storage/storage.h"
#include "usr_lib/window_services.h"

namespace {
constexpr std::uint8_t kTypeCsv = 0, kTypeDat = 1;
constexpr int kTextSize = 256;

kel_power_analysis_control& control() { return kel_power_analysis_control::instance(); }
} // namespace

std::vector<kel_power_analysis_file_import_win*>& pa_import_win_list() {
    static std::vector<kel_power_analysis_file_import_win*> v;
    return v;
}

void toggle_pa_import_win(kel_obj* parent, std::uint8_t kind) {
    if (pa_import_win_list().empty()) {
        auto* w = new kel_power_analysis_file_import_win(parent, kind);
        w->center();
        return;
    }
    close_pa_import_wins();
}

void close_pa_import_wins() {
    auto& v = pa_import_win_list();
    while (!v.empty()) {
        kel_power_analysis_file_import_win* w = v.back();
        v.pop_back();
        w->close();
    }
}

kel_power_analysis_file_import_win::kel_power_analysis_file_import_win(kel_obj* parent, std::uint8_t k)
    : kel_file_import_win(parent), kind(k) {
    init_content();
    pa_import_win_list().push_back(this);
}

kel_power_analysis_file_import_win::~kel_power_analysis_file_import_win() {
    auto& v = pa_import_win_list();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void kel_power_analysis_file_import_win::on_help() {
    if (const auto& open = get_help_services().open_help)
        open("POWERANALYSIS");
}

void kel_power_analysis_file_import_win::init_content() {
    kel_file_import_win::init_content();
    set_type_hidden(kTypeDat, true);
}

void kel_power_analysis_file_import_win::init_type_box() { control().bind_cell("analysis_load_file_type", type_box); }

void kel_power_analysis_file_import_win::on_type_changed() {
    control().set_analysis_load_file_type(static_cast<std::uint8_t>(type_box->get_selected()), true);
}

void kel_power_analysis_file_import_win::refresh_type_box() {
    type_box->set_selected(control().get_analysis_load_file_type());
    kel_file_import_win::refresh_type_box();
}

void kel_power_analysis_file_import_win::init_path_box() { control().bind_cell("analysis_load_file_path", path_box); }

void kel_power_analysis_file_import_win::on_path_changed() {
    const std::string p = path_box->get_path();
    control().set_analysis_load_file_path(p.c_str(), static_cast<int>(p.size()), true);
}

void kel_power_analysis_file_import_win::refresh_path_box() {
    char text[kTextSize] = {};
    control().get_analysis_load_file_path(text, sizeof text);
    path_box->set_text(text);
}

void kel_power_analysis_file_import_win::import_file() {
    kel_power_analysis_control& c = control();
    char display[kTextSize] = {};
    c.get_analysis_load_file_path(display, sizeof display);
    const std::string real = display_path_to_real(display);
    const std::string dir = get_dir_name(real);
    const std::string name = get_file_name(real);
    std::printf("dis_path = %s, true_path = %s\n", display, real.c_str());
    std::printf("name = %s, path = %s\n", name.c_str(), dir.c_str());
    if (c.get_analysis_load_file_type() == kTypeCsv && kind == kKindSoa) {
        std::vector<soa_mask_point> points;
        if (c.read_soa_mask(&points, dir.c_str(), name.c_str())) {
            // A mask that is empty, crosses itself or encloses no area would judge every
            // point wrongly and persist across restarts: it is refused, the current one kept.
            if (c.check_soa_mask(points)) {
                c.save_soa_mask(points);
                show_prompt(kel_power_analysis_control::kPromptLoadSuccess, 2, PROMPT_LEVEL_AUTO, 5);
            } else {
                show_prompt(kel_power_analysis_control::kPromptInvalidMask, 2, PROMPT_LEVEL_AUTO, 5);
            }
        }
    }
    close();
}
