#include "ui/10_3_inch/meas/kel_meas_set.h"

#include <cstdio>

#include "base/console_log.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_checkbox.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_knob_box.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_line.h"
#include "core/measure/kel_meas_control.h"
#include "ui/10_3_inch/meas/kel_meas_set_threshold_percent.h"
#include "ui/10_3_inch/meas/kel_meas_set_threshold_value.h"
#include "widgets/kel_switch.h"
#include "widgets/kel_tabview.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/meas/meas_item_controls.h"
#include "ui/10_3_inch/meas/meas_window_help.h"

namespace {

kel_meas_set* g_set_window = nullptr;

constexpr int16_t kWidth = 700;
constexpr int16_t kHeight = 450;
constexpr std::uint8_t kExcludeLevel = 5;
constexpr int kMinTabs = 2;
constexpr int16_t kLeft = 10;
constexpr int16_t kRight = 345;     // the right column: half of the 690-pixel tab view
constexpr int16_t kGap = 20;
constexpr int16_t kRowGap = 12;     // between the rows below the separator
constexpr int16_t kResetWidth = 80;
constexpr uint16_t kSrcBtnWidth = 120;
constexpr uint16_t kSrcRowsPerColumn = 4;
constexpr uint16_t kHeadingFont = 17;
constexpr int kCountKeyboard = 7;
constexpr const char* kMenuError = "menu error";

constexpr meas_u8_cell_ops kThresholdType{&kel_meas_control::get_threshold_type, &kel_meas_control::set_threshold_type,
                                          &kel_meas_control::bind_threshold_type};
constexpr meas_u8_cell_ops kMeasArea{&kel_meas_control::get_meas_area, &kel_meas_control::set_meas_area,
                                     &kel_meas_control::bind_meas_area};
constexpr meas_u8_cell_ops kAmplMethod{&kel_meas_control::get_ampl_method, &kel_meas_control::set_ampl_method,
                                       &kel_meas_control::bind_ampl_method};
constexpr meas_u8_cell_ops kTopMethod{&kel_meas_control::get_top_method, &kel_meas_control::set_top_method,
                                      &kel_meas_control::bind_top_method};
constexpr meas_u8_cell_ops kBaseMethod{&kel_meas_control::get_base_method, &kel_meas_control::set_base_method,
                                       &kel_meas_control::bind_base_method};

const std::string kMeasurePictures = std::string(kPictureDir) + "measure/";

kel_meas_control& meas() { return kel_meas_control::instance(); }

int16_t bottom_of(kel_obj* o) {
    if (!o || !o->obj)
        return 0;
    o->update_layout();
    return static_cast<int16_t>(o->get_y() + o->get_height());
}

} // namespace

kel_meas_set* kel_meas_set::get_instance() { return g_set_window; }

void kel_meas_set::new_del_instance(kel_obj* parent) {
    if (g_set_window) {
        kel_meas_set* w = g_set_window;
        g_set_window = nullptr;
        w->close();
        return;
    }
    g_set_window = new kel_meas_set(parent);
}

kel_meas_set::kel_meas_set(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "MEAS_ADVAN_SET", true, true, true) {
    enable_title_drag();
    set_size(kWidth, kHeight);
    center();
    set_outside_close(true);
    set_exclude(kExcludeLevel, false);
    build();
    update_all();
}

kel_meas_set::~kel_meas_set() {
    if (g_set_window == this)
        g_set_window = nullptr;
}

void kel_meas_set::on_delete(kas_event_t* e) {
    if (g_set_window == this)
        g_set_window = nullptr;
    kel_window::on_delete(e);
}

void kel_meas_set::on_help() { open_meas_help(kMeasHelpCatalog); }

void kel_meas_set::build() {
    // One tab per caption of entry 0, and never fewer than two: the second tab holds the item
    // settings, whose controls would otherwise have no parent.
    const int n = fill_options(kEntryTabs);
    const int tabs = n < kMinTabs ? kMinTabs : n;
    tabview = new kel_tabview(background, static_cast<int16_t>(kWidth - 10), static_cast<int16_t>(kHeight - 40), tabs, 0);
    tabview->set_pos(5, 0);
    for (int i = 0; i < tabs; i++)
        tabview->set_btn_text(i, i < n ? option_texts[i] : kMenuError);
    build_threshold_tab(tabview->get_tab(0));
    build_item_tab(tabview->get_tab(1));
}

kel_line* kel_meas_set::tab_line(kel_obj* page, int16_t y) {
    auto* l = new kel_line(page);
    if (l->obj)
        lv_obj_set_style_line_width(l->obj, 1, 0);
    const int16_t w = tabview ? tabview->get_width() : kWidth;
    l->set_points2(kLeft, y, static_cast<int16_t>(w - kLeft), y);
    return l;
}

void kel_meas_set::build_threshold_tab(kel_obj* page) {
    threshold_page = page;
    threshold_type_box = make_meas_check_box(this, page, kEntryThresholdType, kThresholdType);
    threshold_type_box->set_pos(kLeft, kLeft);
    threshold_type_box->refresh_hook = [this] { refresh_threshold_type(); };

    reset_btn = new kel_btn(page);
    reset_btn->set_text(row_text(kEntryReset));
    reset_btn->set_img_width(kResetWidth);
    reset_btn->add_event(LV_EVENT_CLICKED, this, &kel_meas_set::cb_reset);

    const int src_count = fill_options(kEntryThresholdSrc);
    threshold_src_box = new kel_drop_btn_title(page, row_text(kEntryThresholdSrc), src_count, option_texts, 0,
                                               kSrcBtnWidth, kSrcRowsPerColumn);
    threshold_src_box->set_pos(kRight, kLeft);
    threshold_src_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_meas_set::cb_threshold_src);
    threshold_src_box->add_event(get_event_update(), this, &kel_meas_set::on_threshold_src_update);
    meas().bind_threshold_src(threshold_src_box);

    // The three levels under the source box, 20 pixels apart; their height is a knob box's.
    box_x = kRight;
    auto* probe = new kel_knob_box(page, "", 0);
    probe->update_layout();
    const int16_t box_h = probe->get_height();
    probe->close();
    int16_t y = static_cast<int16_t>(bottom_of(threshold_src_box) + kGap);
    for (int i = 0; i < 3; i++) {
        box_y[i] = y;
        y = static_cast<int16_t>(y + box_h + kGap);
    }

    threshold_picture = new kel_img(page, (kMeasurePictures + "threshold_normal.png").c_str());
    picture_path = kMeasurePictures + "threshold_normal.png";
    threshold_picture->set_pos(kLeft, static_cast<int16_t>(bottom_of(threshold_type_box) + kGap));
    threshold_picture->clear_flag(LV_OBJ_FLAG_CLICKABLE);

    // Right of the type box when the left column has room for it (long captions), else right
    // of the illustration.
    threshold_type_box->update_layout();
    threshold_picture->update_layout();
    const int16_t after_type = static_cast<int16_t>(threshold_type_box->get_x() + threshold_type_box->get_width() + 10);
    if (after_type + kResetWidth <= kRight - 10)
        reset_btn->set_pos(after_type, kLeft);
    else
        reset_btn->set_pos(static_cast<int16_t>(threshold_picture->get_x() + threshold_picture->get_width() + 10),
                           threshold_picture->get_y());

    int16_t line_y = static_cast<int16_t>(box_y[2] + box_h + kGap);
    const int16_t picture_bottom = static_cast<int16_t>(bottom_of(threshold_picture) + kGap);
    if (picture_bottom > line_y)
        line_y = picture_bottom;
    separator = tab_line(page, line_y);

    meas_area_box = make_meas_check_box(this, page, kEntryArea, kMeasArea);
    meas_area_box->set_pos(kLeft, static_cast<int16_t>(line_y + kGap));

    stati_count_box = new kel_knob_box(page, row_text(kEntryStatiCount), 0);
    stati_count_box->set_pos(kRight, meas_area_box->get_y());
    stati_count_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_meas_set::cb_stati_count);
    keyboard_limits count_limits;
    count_limits.type = kCountKeyboard;
    count_limits.title = row_text(kEntryStatiCount);
    count_limits.def_value = 100;
    count_limits.max_value = 10000;
    count_limits.min_value = 10;
    stati_count_box->enable_keyboard_input(count_limits, input_text, sizeof input_text);
    stati_count_box->add_event(get_event_keyboard(), this, &kel_meas_set::cb_stati_count_keyboard);
    stati_count_box->add_event(get_event_update(), this, &kel_meas_set::refresh_stati_count);
    meas().bind_stati_max_count(stati_count_box);

    stati_unlimit_box = new kel_checkbox(page, row_text(kEntryUnlimited));
    stati_count_box->update_layout();
    stati_unlimit_box->set_pos(static_cast<int16_t>(stati_count_box->get_x() + stati_count_box->get_width() + 10),
                               stati_count_box->get_y());
    stati_unlimit_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_meas_set::cb_stati_unlimit);
    stati_unlimit_box->add_event(get_event_update(), this, &kel_meas_set::refresh_stati_unlimit);
    meas().bind_stati_unlimit(stati_unlimit_box);

    ampl_method_box = make_meas_check_box(this, page, kEntryAmplMethod, kAmplMethod);
    place_below(meas_area_box, ampl_method_box, kRowGap);
    ampl_method_box->refresh_hook = [this] { refresh_ampl_method(); };

    top_method_box = make_meas_check_box(this, page, kEntryTopMethod, kTopMethod);
    place_below(ampl_method_box, top_method_box, kRowGap);
    top_method_box->refresh_hook = [this] { refresh_threshold_picture(); };
    base_method_box = make_meas_check_box(this, page, kEntryBaseMethod, kBaseMethod);
    base_method_box->set_pos(kRight, top_method_box->get_y());
    base_method_box->refresh_hook = [this] { refresh_threshold_picture(); };

    indicator_switch = new kel_switch(page, row_text(kEntryIndicator), 0);
    indicator_switch->set_pos(kRight, ampl_method_box->get_y());
    indicator_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_meas_set::cb_indicator);
    indicator_switch->add_event(get_event_update(), this, &kel_meas_set::refresh_indicator);
    meas().bind_indicator_switch(indicator_switch);
}

void kel_meas_set::build_item_tab(kel_obj* page) {
    rms_label = new kel_label(page, kHeadingFont, row_text(kEntryRmsHeading));
    rms_label->set_pos(kLeft, kLeft);
    rms_unit_box = make_rms_unit_box(this, page, &rms_db_ref_box);
    place_below(rms_label, rms_unit_box, kGap);
    rms_db_ref_box = make_db_ref_box(this, page);
    place_below(rms_unit_box, rms_db_ref_box, kRowGap);
    rms_unit_box->refresh();

    int16_t y = static_cast<int16_t>(bottom_of(rms_db_ref_box) + kRowGap);
    tab_line(page, y);
    burst_label = new kel_label(page, kHeadingFont, row_text(kEntryBurstHeading));
    burst_label->set_pos(kLeft, static_cast<int16_t>(y + kRowGap));
    burst_time_box = make_burst_time_box(this, page);
    place_below(burst_label, burst_time_box, kRowGap);
    burst_level_box = make_burst_level_box(this, page);
    place_below(burst_time_box, burst_level_box, kRowGap);

    y = static_cast<int16_t>(bottom_of(burst_level_box) + kRowGap);
    tab_line(page, y);
    setup_hold_label = new kel_label(page, kHeadingFont, row_text(kEntrySetupHoldHeading));
    setup_hold_label->set_pos(kLeft, static_cast<int16_t>(y + kRowGap));
    clk_edge_box = make_clk_edge_box(this, page);
    place_below(setup_hold_label, clk_edge_box, kRowGap);
    data_edge_box = make_data_edge_box(this, page);
    place_below(clk_edge_box, data_edge_box, kRowGap);
}

// ---- Thresholds --------------------------------------------------------------------------

void kel_meas_set::cb_reset(kas_event_t*) {
    kel_meas_control& m = meas();
    m.reset_thresholds(m.get_threshold_src(), m.get_threshold_type(), true);
}

void kel_meas_set::cb_threshold_src(kas_event_t*) {
    const int s = threshold_src_box->get_selected();
    if (s >= 0)
        meas().set_threshold_src(static_cast<std::uint8_t>(s), true);
}

void kel_meas_set::on_threshold_src_update(kas_event_t*) { update_threshold_src(); }

void kel_meas_set::update_threshold_src() {
    const std::uint8_t s = meas().get_threshold_src();
    if (threshold_src_box)
        threshold_src_box->set_selected(s);
    threshold_src = s;
    DEBUG_PRINT("threshold_src_id = %d\n", s);
    rebuild_threshold_boxes();
}

void kel_meas_set::rebuild_threshold_boxes() {
    for (int i = 0; i < 3; i++) {
        if (percent_boxes[i])
            percent_boxes[i]->close();
        if (value_boxes[i])
            value_boxes[i]->close();
        percent_boxes[i] = nullptr;
        value_boxes[i] = nullptr;
    }
    if (!threshold_page)
        return;
    // The captions are read again: a language change replaces the window's texts.
    high_title = row_text(kEntryHigh);
    mid_title = row_text(kEntryMid);
    low_title = row_text(kEntryLow);
    const std::string* titles[3] = {&high_title, &mid_title, &low_title};
    for (std::uint8_t i = 0; i < 3; i++) {
        percent_boxes[i] = new kel_meas_set_threshold_percent(threshold_page, titles[i]->c_str(), 0, threshold_src, i);
        percent_boxes[i]->set_pos(box_x, box_y[i]);
        value_boxes[i] = new kel_meas_set_threshold_value(threshold_page, titles[i]->c_str(), 0, threshold_src, i);
        value_boxes[i]->set_pos(box_x, box_y[i]);
    }
    refresh_threshold_type();
}

void kel_meas_set::refresh_threshold_type() {
    const std::uint8_t t = meas().get_threshold_type();
    if (threshold_type_box)
        threshold_type_box->set_selected(t);
    for (int i = 0; i < 3; i++) {
        if (percent_boxes[i])
            percent_boxes[i]->set_hidden(t != 0);
        if (value_boxes[i])
            value_boxes[i]->set_hidden(t == 0);
    }
}

// ---- Methods and illustration --------------------------------------------------------------

void kel_meas_set::refresh_ampl_method() {
    const std::uint8_t a = meas().get_ampl_method();
    if (ampl_method_box)
        ampl_method_box->set_selected(a);
    if (top_method_box)
        top_method_box->set_hidden(a == 0);
    if (base_method_box)
        base_method_box->set_hidden(a == 0);
    refresh_threshold_picture();
}

void kel_meas_set::show_threshold_picture(const char* name) {
    picture_path = kMeasurePictures + name;
    if (threshold_picture)
        threshold_picture->set_src(picture_path.c_str());
}

void kel_meas_set::refresh_threshold_picture() {
    kel_meas_control& m = meas();
    const char* name = "threshold_normal.png";
    if (m.get_ampl_method() != 0) {
        const bool top = m.get_top_method() == 1, base = m.get_base_method() == 1;
        if (top && base)
            name = "threshold_both.png";
        else if (top)
            name = "threshold_upper.png";
        else if (base)
            name = "threshold_lower.png";
    }
    show_threshold_picture(name);
}

// ---- Statistics -------------------------------------------------------------------------------

void kel_meas_set::cb_stati_count(kas_event_t*) {
    const int count = meas().get_stati_max_count();
    const int next = stati_count_box->get_event_value() == kel_knob_box::kStepDown ? count - 1 : count + 1;
    meas().set_stati_max_count(static_cast<std::uint16_t>(next < 0 ? 0 : (next > 65535 ? 65535 : next)), true);
}

void kel_meas_set::cb_stati_count_keyboard(kas_event_t*) {
    const double v = stati_count_box->get_input_value();
    meas().set_stati_max_count(static_cast<std::uint16_t>(v <= 0 ? 0 : (v >= 65535 ? 65535 : v)), true);
}

void kel_meas_set::refresh_stati_count(kas_event_t*) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", (int)meas().get_stati_max_count());
    stati_count_box->set_text(text);
}

void kel_meas_set::cb_stati_unlimit(kas_event_t*) { meas().set_stati_unlimit(stati_unlimit_box->is_checked(), true); }

void kel_meas_set::refresh_stati_unlimit(kas_event_t*) {
    const bool on = meas().get_stati_unlimit();
    stati_unlimit_box->set_checked(on);
    stati_count_box->set_disabled(on);
}

void kel_meas_set::cb_indicator(kas_event_t*) { meas().set_indicator_switch(indicator_switch->is_checked(), true); }

void kel_meas_set::refresh_indicator(kas_event_t*) { indicator_switch->set_checked(meas().get_indicator_switch()); }

// ---- RMS and refresh of everything ---------------------------------------------------------------

void kel_meas_set::refresh_rms_unit() {
    if (rms_unit_box)
        rms_unit_box->refresh();
}

void kel_meas_set::update_all() {
    update_threshold_src();
    if (meas_area_box)
        meas_area_box->refresh();
    refresh_stati_count(nullptr);
    refresh_stati_unlimit(nullptr);
    refresh_ampl_method();
    if (top_method_box)
        top_method_box->refresh();
    if (base_method_box)
        base_method_box->refresh();
    refresh_indicator(nullptr);
    refresh_rms_unit();
    if (rms_db_ref_box)
        rms_db_ref_box->refresh();
    if (burst_time_box)
        burst_time_box->refresh();
    if (burst_level_box)
        burst_level_box->refresh();
    if (clk_edge_box)
        clk_edge_box->refresh();
    if (data_edge_box)
        data_edge_box->refresh();
}
