#include "ui/10_3_inch/meas/kel_meas_time_trend_win.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "usr_lib/Assistant.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/horizontal/XControl.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_dock_cont.h"
#include "widgets/kel_even_label.h"
#include "data/lvgl_interface/kel_label.h"
#include "core/measure/kel_meas_control.h"
#include "data/language/language_keyed_texts.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/meas/meas_app_links.h"
#include "meas_lib/meas_lib.h"
#include "ui/10_3_inch/meas/meas_source_names.h"
#include "ui/10_3_inch/meas/meas_window_help.h"
#include "data/language/menu_text.h"
#include "data/language/utility_basic_control.h"

namespace {

constexpr const char* kInfoPicture =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/power_analysis/harmonics/table_info_bg.png";
constexpr const char* kWithoutMenu = "without menu";
constexpr std::int16_t kUnitSecond = 1;
constexpr std::int16_t kMultiplierPico = 0;
constexpr uint16_t kInfoFont = 16;
constexpr int16_t kInfoWidth = 100;
constexpr uint8_t kInfoAlpha = 100;
constexpr int16_t kPictureLeft = 7, kPictureTop = 44, kRightPad = 6, kTitlePad = 39;

std::vector<kel_meas_time_trend_win*>& trend_windows() {
    static std::vector<kel_meas_time_trend_win*> list;
    return list;
}

kel_meas_control& meas() { return kel_meas_control::instance(); }

std::string value_text(double v, std::size_t size) {
    Assistant a;
    a.set_value(v, UNIT_NONE, MULTIPLE_UNITY);
    std::vector<char> text(size, '\0');
    a.LogicValueToStr(text.data(), text.size(), 6, 9, false);
    return text.data();
}

} // namespace

kel_meas_time_trend_win* kel_meas_time_trend_win::find(std::uint8_t id) {
    for (kel_meas_time_trend_win* w : trend_windows())
        if (w->trend_id == id)
            return w;
    return nullptr;
}

void kel_meas_time_trend_win::sync_window(std::uint8_t id) {
    const bool on = meas().model() && meas().get_trend_is_on(id);
    kel_meas_time_trend_win* w = find(id);
    if (on && !w)
        new kel_meas_time_trend_win(id);
    else if (!on && w && !w->is_pending_destroy())
        w->close();
}

kel_meas_time_trend_win::kel_meas_time_trend_win(std::uint8_t id)
    : kel_dock_window("MEAS_TIME_TREND", true, true, true, false), trend_id(id),
      value_step(std::make_unique<kel_deferred>(this, [this] {
          refresh_value_axis();
          refresh_info();
      })) {
    add_setting_btn();
    load_captions();
    set_title(title_text.c_str());
    trend_windows().push_back(this);
    wave_win = new WaveWindow(0, 0, 100, 100);
    wave_win->add_source(trend_id);
    build();
    move_background();
    dock_cont = new kel_dock_cont(this);
    dock_cont->append_to_root_cont();
}

kel_meas_time_trend_win::~kel_meas_time_trend_win() {
    destroying = true;
    DEBUG_PRINT("~kel_meas_time_trend_win\n");
    // Normally gone with the DELETE event (the window list's lock ranks before the cells' lock
    // that the deferred destruction holds).
    delete wave_win;
    wave_win = nullptr;
    auto& list = trend_windows();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (meas().model())
        meas().set_trend_is_on(trend_id, false, true);
}

void kel_meas_time_trend_win::on_delete(kas_event_t* e) {
    destroying = true;
    delete wave_win;
    wave_win = nullptr;
    kel_dock_window::on_delete(e);
}

void kel_meas_time_trend_win::load_captions() {
    menu_text* t = texts ? texts->table : nullptr;
    title_text = t && t->title ? t->title : kWithoutMenu;
    for (int k = 0; k < 3; ++k)
        captions[k] = row_text(k);
}

void kel_meas_time_trend_win::build() {
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : static_cast<kel_obj*>(this);
    const uint32_t upd = get_event_update();
    x_labels = new kel_even_label(bg);
    x_labels->create_labels(kLabels);
    if (XControl* x = get_x_controller())
        for (int ch = 0; ch < 4; ++ch) {
            x->bind_scale(ch, false, x_labels);
            x->bind_depth(ch, false, x_labels);
            x->bind_time(ch, false, x_labels);
        }
    x_labels->add_event(upd, this, &kel_meas_time_trend_win::cb_x_labels);

    y_labels = new kel_even_label(bg);
    y_labels->create_labels(kLabels);
    if (meas().model())
        meas().bind_meas_count(y_labels);
    y_labels->add_event(upd, this, &kel_meas_time_trend_win::cb_y_labels);

    info_box = new kel_img(bg, kInfoPicture);
    info_box->set_pos(3, 0);
    info_box->set_img_color(0x000000);
    info_box->set_img_width(kInfoWidth);
    if (info_box->obj)
        lv_obj_set_style_img_opa(info_box->obj, kInfoAlpha, 0);
    utility_basic_control::instance().bind_language(info_box);
    if (MeasModel* md = meas().model())
        md->trend_param_index->bind(info_box);
    info_box->add_event(upd, this, &kel_meas_time_trend_win::cb_info);
    int16_t y = 8;
    for (kel_label*& l : info_labels) {
        l = new kel_label(info_box, kInfoFont, "");
        l->set_pos(4, y);
        l->update_layout();
        y = static_cast<int16_t>(l->get_y() + l->get_height() + 8);
    }

    update_focus();
    refresh_time_axis();
    refresh_value_axis();
    refresh_title();
    refresh_info();
}

void kel_meas_time_trend_win::cb_x_labels(kas_event_t*) { refresh_time_axis(); }
void kel_meas_time_trend_win::cb_y_labels(kas_event_t*) { value_step->request(); }

void kel_meas_time_trend_win::cb_info(kas_event_t*) {
    refresh_title();
    refresh_info();
}

void kel_meas_time_trend_win::on_setting() {
    if (const auto& toggle = get_meas_app_links().toggle_power_analysis_set)
        toggle();
}

void kel_meas_time_trend_win::on_help() { open_meas_help("POWERANALYSIS"); }

void kel_meas_time_trend_win::refresh_time_axis() {
    XControl* x = get_x_controller();
    if (!x_labels || !x)
        return;
    const int ch = ChannelOrder::instance().get_current_channel();
    const double T = x->get_scale_time(ch, false);
    const double t0 = x->get_time(ch, false);
    for (int i = 0; i < kLabels; ++i) {
        const double t = (i - 4) * T + t0;
        if (std::fabs(t) <= DBL_EPSILON) {
            x_labels->set_text(i, "0s");
            continue;
        }
        Assistant a;
        a.set_value(t, kUnitSecond, kMultiplierPico);
        char text[64] = {};
        a.LogicValueToStr(text, sizeof text, 3, 5, true);
        x_labels->set_text(i, text);
    }
    x_labels->layout(1);
}

kel_meas_time_trend_win::value_axis kel_meas_time_trend_win::axis_of(const MeasTrend& t) {
    if (!t.valid)
        return {4, 1};
    const double max = t.first.value, min = t.second.value;
    if (max != min) {
        const double step = (max - min) / 6;
        return {max + step, step};
    }
    if (max == 0)
        return {4, 1};
    // A constant trend is centred on its value; the step is positive for a negative value too,
    // so the axis still runs from the largest value down.
    const double step = std::fabs(max) / 10;
    return {max + 4 * step, step};
}

void kel_meas_time_trend_win::refresh_value_axis() {
    if (!y_labels || !meas().model())
        return;
    trend_copy = meas().get_trend(trend_id);
    const value_axis a = axis_of(trend_copy);
    const std::string unit = meas().get_item_unit_text(trend_copy.item, trend_copy.src1);
    for (int i = 0; i < kLabels; ++i)
        y_labels->set_text(i, (value_text(a.top - (i + 1) * a.step, 64) + unit).c_str());
    y_labels->layout(0);
}

void kel_meas_time_trend_win::refresh_title() {
    load_captions();
    kel_meas_control& m = meas();
    if (!m.model())
        return;
    const std::uint8_t item = m.get_trend_param_index(MEAS_TREND_SLOT);
    std::string t = title_text + " " + get_measure_name(item < MEAS_ITEM_COUNT ? meas_item_table[item].name : "") +
                    " " + meas_source_short_name(m.get_trend_src1_index(MEAS_TREND_SLOT));
    if (item < MEAS_ITEM_COUNT && meas_item_two_sources(meas_item_table[item]))
        t += std::string("-") + meas_source_short_name(m.get_trend_src2_index(MEAS_TREND_SLOT));
    set_title(t.c_str());
}

void kel_meas_time_trend_win::refresh_info() {
    std::string values[3] = {"---", "---", "---"};
    if (trend_copy.valid) {
        const std::string unit = meas().get_item_unit_text(trend_copy.item, trend_copy.src1);
        values[0] = value_text(trend_copy.first.value, 30) + unit;
        values[1] = value_text(trend_copy.second.value, 30) + unit;
        values[2] = value_text(trend_copy.summary, 30) + unit;
    }
    for (int k = 0; k < 3; ++k)
        if (info_labels[k])
            info_labels[k]->set_text((captions[k] + ": " + values[k]).c_str());
}

void kel_meas_time_trend_win::on_layout() {
    if (!obj || !wave_win)
        return;
    int16_t a[4];
    get_coords_raw(a);
    wave_rect[0] = static_cast<int16_t>(a[0] - kPictureLeft);
    wave_rect[1] = static_cast<int16_t>(a[1] - kPictureTop);
    wave_rect[2] = static_cast<int16_t>(get_width() - kRightPad);
    wave_rect[3] = static_cast<int16_t>(get_height() - kTitlePad);
    wave_win->set_window_info(WaveRect{wave_rect[0], wave_rect[1], wave_rect[2], wave_rect[3]});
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

void kel_meas_time_trend_win::show_focus(bool focused) {
    if (destroying || is_pending_destroy())
        return;
    if (title_bar)
        title_bar->set_src(focused ? kSplitTitleFocusPic : kSplitTitlePic);
    if (background)
        background->set_src(focused ? kSplitBgFocusPic : kSplitBgPic);
    kel_window::set_size(width, height);
}
