#include "ui/10_3_inch/power_analysis/kel_soa_wave_win.h"

#include <algorithm>
#include <cstdio>

#include "base/console_log.h"
#include "usr_lib/Assistant.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "widgets/kel_color_wheel_win.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "widgets/kel_even_label.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_img_data.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "ui/10_3_inch/power_analysis/kel_power_analysis_set.h"
#include "toolkit/lvgl.h"
#include "data/language/utility_basic_control.h"
#include "usr_lib/window_services.h"

namespace {
constexpr const char* kInfoPicture =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/power_analysis/harmonics/table_info_bg.png";
constexpr uint32_t kInfoColour = 0x33343B;
constexpr uint32_t kLabelColours[4] = {0xFFFFFF, 0x00FF00, 0xFF0000, 0x3399FF};
constexpr uint16_t kInfoFont = 16;
constexpr int16_t kInfoWidth = 100;
constexpr uint8_t kInfoAlpha = 155;
constexpr short kUnitVolt = 3, kUnitAmp = 12;
constexpr int16_t kPictureLeft = 7, kPictureTop = 44, kRightPad = 6, kTitlePad = 39;

std::vector<kel_soa_wave_win*>& windows() {
    static std::vector<kel_soa_wave_win*> v;
    return v;
}
void forget(kel_soa_wave_win* w) {
    auto& v = windows();
    v.erase(std::remove(v.begin(), v.end(), w), v.end());
}
kel_power_analysis_control& control() { return kel_power_analysis_control::instance(); }

std::string axis_text(double v, short unit) {
    Assistant a;
    a.set_value(v, unit, MULTIPLE_UNITY);
    a.auto_multiple(5);
    char text[32] = {};
    a.LogicValueToStr(text, sizeof text, 3, 5, true);
    return text;
}

int channel_of(std::uint8_t src) { return kel_power_analysis_control::kSourceChannel[src <= 4 ? src : 0]; }
} // namespace

const std::vector<kel_soa_wave_win*>& kel_soa_wave_win::open_windows() { return windows(); }

void kel_soa_wave_win::toggle_by_setting() {
    kel_power_analysis_control& c = control();
    if (c.has_model() && c.get_soa_wave()) {
        if (windows().empty()) {
            const power_analysis_info i = c.get_analysis_info();
            new kel_soa_wave_win(i.input_vol_src, i.input_cur_src);
        }
        return;
    }
    auto& v = windows();
    while (!v.empty()) {
        kel_soa_wave_win* w = v.back();
        v.pop_back();
        if (!w->is_pending_destroy())
            w->close();
    }
}

kel_soa_wave_win::kel_soa_wave_win(std::uint8_t v, std::uint8_t i)
    : kel_dock_window("SOA_RESULT", true, true, true, false), vol_src(v), cur_src(i) {
    add_setting_btn();
    update_texts();
    set_title(captions[0].c_str());
    windows().push_back(this);
    wave_win = new WaveWindow(0, 0, 100, 100);
    wave_win->add_source(kWaveSource);
    build();
    move_background();
    dock_cont = new kel_dock_cont(this);
    dock_cont->append_to_root_cont();
}

kel_soa_wave_win::~kel_soa_wave_win() {
    destroying = true;
    DEBUG_PRINT("~kel_soa_wave_win()\n");
    delete wave_win;
    wave_win = nullptr;
    forget(this);
    close_setting();
}

// However the window goes (its close button, the sync, another window's exclusion), the
// setting turns off, so the SOA page's switch follows.
void kel_soa_wave_win::on_delete(kas_event_t* e) {
    destroying = true;
    delete wave_win;
    wave_win = nullptr;
    forget(this);
    close_setting();
    kel_dock_window::on_delete(e);
}

void kel_soa_wave_win::close_setting() {
    kel_power_analysis_control& c = control();
    if (c.has_model() && c.get_soa_wave())
        c.set_soa_wave(false, true);
}

void kel_soa_wave_win::build() {
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : static_cast<kel_obj*>(this);
    const uint32_t upd = get_event_update();
    kel_power_analysis_control& c = control();

    x_labels = new kel_even_label(bg);
    x_labels->create_labels(kLabels);
    x_labels->add_event(upd, this, &kel_soa_wave_win::cb_x_labels);
    c.bind_cell("soa_x_min", x_labels);
    c.bind_cell("soa_x_max", x_labels);

    y_labels = new kel_even_label(bg);
    y_labels->create_labels(kLabels);
    y_labels->add_event(upd, this, &kel_soa_wave_win::cb_y_labels);
    c.bind_cell("soa_y_min", y_labels);
    c.bind_cell("soa_y_max", y_labels);

    info_box = new kel_img(bg, kInfoPicture);
    info_box->set_pos(3, 0);
    info_box->set_img_color(kInfoColour);
    info_box->set_img_width(kInfoWidth);
    if (info_box->data)
        info_box->data->set_alpha(kInfoAlpha);
    utility_basic_control::instance().bind_language(info_box);
    info_box->add_event(upd, this, &kel_soa_wave_win::cb_language);
    int16_t y = 8;
    for (int k = 0; k < 4; ++k) {
        kel_label* l = new kel_label(info_box, kInfoFont, "");
        l->set_text_rgb(kLabelColours[k]);
        l->set_pos(4, y);
        l->update_layout();
        y = static_cast<int16_t>(l->get_y() + l->get_height() + 8);
        info_labels[k] = l;
    }
    info_labels[3]->add_event(upd, this, &kel_soa_wave_win::cb_counts);
    c.bind_cell("analysis_meas_count", info_labels[3]);

    update_focus();
    update_x_labels();
    update_y_labels();
    update_counts();
}

void kel_soa_wave_win::update_texts() {
    for (int k = 0; k < 4; ++k)
        captions[k] = row_text(k);
    const int n = fill_options(3);
    for (int k = 0; k < 2; ++k)
        verdicts[k] = k < n && option_texts[k] ? option_texts[k] : "menu error";
    update_counts();
}

// Seven labels at the inner lines of the 8 x 8 grid over the plot range; a reversed range
// simply counts down.
void kel_soa_wave_win::update_x_labels() {
    if (!x_labels)
        return;
    kel_power_analysis_control& c = control();
    const double lo = c.get_soa_x_min(), hi = c.get_soa_x_max();
    for (int i = 1; i <= kLabels; ++i)
        x_labels->set_text(i - 1, axis_text(lo + i * (hi - lo) * 0.125, kUnitVolt).c_str());
    x_labels->set_text_color(channel_color(channel_of(vol_src)));
    x_labels->layout(1);
}

void kel_soa_wave_win::update_y_labels() {
    if (!y_labels)
        return;
    kel_power_analysis_control& c = control();
    const double lo = c.get_soa_y_min(), hi = c.get_soa_y_max();
    for (int i = 1; i <= kLabels; ++i)
        y_labels->set_text(i - 1, axis_text(hi - i * (hi - lo) * 0.125, kUnitAmp).c_str());
    y_labels->set_text_color(channel_color(channel_of(cur_src)));
    y_labels->layout(0);
}

void kel_soa_wave_win::update_counts() {
    if (!info_labels[3])
        return;
    const soa_statistics s = control().get_soa_statistics();
    std::string lines[4];
    if (s.tests == 0) {
        for (int k = 0; k < 4; ++k)
            lines[k] = captions[k] + ": ---";
    } else {
        lines[0] = captions[0] + ": " + std::to_string(s.tests);
        lines[1] = captions[1] + ": " + std::to_string(s.passes);
        lines[2] = captions[2] + ": " + std::to_string(s.failures);
        lines[3] = captions[3] + ": ";
        if (s.failures > 0)
            lines[3] += verdicts[1];
        else if (s.passes > 0)
            lines[3] += verdicts[0];
    }
    for (int k = 0; k < 4; ++k)
        info_labels[k]->set_text(lines[k].c_str());
}

void kel_soa_wave_win::on_setting() { kel_power_analysis_set::toggle(gScreen()); }

void kel_soa_wave_win::on_help() {
    if (const auto& open = get_help_services().open_help)
        open("POWERANALYSIS");
}

void kel_soa_wave_win::on_layout() {
    if (!obj || !wave_win)
        return;
    int16_t a[4];
    get_coords_raw(a);
    wave_win->set_window_info(WaveRect{static_cast<int16_t>(a[0] - kPictureLeft), static_cast<int16_t>(a[1] - kPictureTop),
                                       static_cast<int16_t>(get_width() - kRightPad),
                                       static_cast<int16_t>(get_height() - kTitlePad)});
    const WaveLayer l0 = wave_win->layer(0);
    if (!l0.active || !x_labels || !y_labels || !x_labels->obj || !y_labels->obj)
        return;
    x_labels->set_width(l0.width);
    lv_obj_align(x_labels->obj, LV_ALIGN_TOP_MID, 0, static_cast<lv_coord_t>(l0.height - x_labels->get_height()));
    y_labels->set_height(l0.height);
    lv_obj_align(y_labels->obj, LV_ALIGN_TOP_RIGHT, -3, 0);
    x_labels->layout(1);
    y_labels->layout(0);
}

void kel_soa_wave_win::show_focus(bool focused) {
    if (destroying || is_pending_destroy())
        return;
    if (title_bar)
        title_bar->set_src(focused ? kSplitTitleFocusPic : kSplitTitlePic);
    if (background)
        background->set_src(focused ? kSplitBgFocusPic : kSplitBgPic);
    kel_window::set_size(width, height);
}
