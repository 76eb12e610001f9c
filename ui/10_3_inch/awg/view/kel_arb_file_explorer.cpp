#include "ui/10_3_inch/awg/view/kel_arb_file_explorer.h"

#include <algorithm>
#include <cstring>

#include "runtime_utils/arb_file.h"
#include "ui/10_3_inch/awg/view/awg_preview.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_wave_plotter.h"
#include "toolkit/lvgl.h"

namespace {
constexpr const char* kArbRoot = "/run/media/mmcblk0p7/oscillograph/arbdir";
constexpr const char* kLocalRoot = "/run/media/mmcblk0p8/storage";
constexpr uint32_t kCsvAndBsv = 0x60;
constexpr int kPreviewPoints = 200;
constexpr int kArbPeakToPeak = 65534;
} // namespace

std::vector<kel_arb_file_explorer*>& arb_explorer_list() {
    static std::vector<kel_arb_file_explorer*> list;
    return list;
}

kel_arb_file_explorer* kel_arb_file_explorer::get(kel_obj*) {
    auto& l = arb_explorer_list();
    return l.empty() ? new kel_arb_file_explorer(gScreen()) : l.front();
}

kel_arb_file_explorer::kel_arb_file_explorer(kel_obj*)
    : kel_file_explorer(gScreen(), kArbRoot, "arbdir", kCsvAndBsv, false, true) {
    arb_explorer_list().push_back(this);
    hide_create_button(true);
    center();
    enable_title_drag();
    set_exclude(4, false);
    set_size(width, 500);
    hide_preview_button();
    add_volume(kLocalRoot, "Local", true);
    if (kel_img* bg = get_background()) {
        preview = new kel_wave_plotter(bg, (int16_t)kPreviewPoints, (int16_t)100);
        if (preview->line)
            lv_obj_set_style_line_width(preview->line, 2, 0);
        if (preview->obj)
            lv_obj_align(preview->obj, LV_ALIGN_BOTTOM_LEFT, 20, -10);
    }
    add_event(LV_EVENT_DELETE, this, &kel_arb_file_explorer::cb_deleted);
}

kel_arb_file_explorer::~kel_arb_file_explorer() { forget(); }

void kel_arb_file_explorer::forget() {
    auto& l = arb_explorer_list();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void kel_arb_file_explorer::cb_deleted(kas_event_t*) { forget(); }

void kel_arb_file_explorer::preview_samples(const char* path, int16_t* out) {
    std::fill(out, out + kPreviewPoints, 0);
    // A directory or a file that does not read as a wave leaves the line flat.
    if (path && path[0] && !LoadArbFile(kArbPeakToPeak, kPreviewPoints, out, path))
        std::fill(out, out + kPreviewPoints, 0);
}

void kel_arb_file_explorer::on_selection_changed() {
    int16_t samples[kPreviewPoints];
    const std::string path = get_selected_real_path();
    preview_samples(path.c_str(), samples);
    if (preview)
        preview->plot(samples, kPreviewPoints, kAwgPreviewFull, 0);
}
