#include "ui/10_3_inch/meas/kel_meas_unit.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "core/acquire/AcquireControl.h"
#include "data/sys_param/DataCellBase.h"
#include "usr_lib/Assistant.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/meas/kel_meas_app.h"
#include "core/measure/kel_meas_control.h"
#include "ui/10_3_inch/meas/kel_meas_set_item.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/meas/kel_stati_histogram.h"
#include "ui/10_3_inch/meas/kel_stati_trend.h"
#include "data/language/language_keyed_texts.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/meas/meas_app_links.h"
#include "core/measure/meas_control_links.h"
#include "meas_lib/meas_lib.h"
#include "ui/10_3_inch/meas/meas_source_names.h"
#include "data/language/utility_basic_control.h"

namespace {

constexpr std::uint8_t kDigitalChannel = 16;
constexpr std::uint8_t kStatiKindMeasurement = 2;

// What invalidates every statistic; one record for all tiles.
struct shared_conditions {
    std::uint8_t threshold_type = 0;
    std::uint8_t area = 0;
    std::int16_t cursor_a = 0;
    std::int16_t cursor_b = 0;
    std::int8_t time_scale = 0;
    double trigger_time = 0;
    bool acq_seen = false;
    int acq_status = 0;
    unsigned restarts = 0;
};
shared_conditions& conditions() {
    static shared_conditions c;
    return c;
}

kel_meas_control& meas() { return kel_meas_control::instance(); }

std::uint8_t channel_of(std::uint8_t src) { return src < MEAS_FIRST_DIGITAL ? src : kDigitalChannel; }

bool item_has_two_sources(std::uint8_t item) {
    return item < MEAS_ITEM_COUNT && meas_item_two_sources(meas_item_table[item]);
}

const char* item_key(std::uint8_t item) { return item < MEAS_ITEM_COUNT ? meas_item_table[item].name : nullptr; }

void bind_named_cell(const char* name, kel_obj* o) {
    DataCellBase* cell = nullptr;
    {
        std::lock_guard<std::mutex> g(DataCellBase::param_mtx);
        const auto it = DataCellBase::param.find(name);
        if (it != DataCellBase::param.end())
            cell = it->second;
    }
    if (cell)
        cell->bind(o);
}

kel_label* hidden_watch(kel_obj* parent) {
    auto* l = new kel_label(parent, 12, "");
    l->set_hidden(true);
    return l;
}

void restart_all_statistics() {
    conditions().restarts++;
    meas().clear_statistics();
}

} // namespace

void kel_meas_unit::reset_shared_conditions() { conditions() = shared_conditions{}; }
unsigned kel_meas_unit::statistics_restarts() { return conditions().restarts; }

kel_meas_unit::kel_meas_unit(kel_obj* parent, std::uint8_t i, std::uint8_t s1, std::uint8_t s2)
    : kel_meas_unit_base(parent), item(i), src1(s1), src2(s2), src1_digital(kel_meas_control::is_digital_source(s1)),
      src2_digital(kel_meas_control::is_digital_source(s2)), two_sources(item_has_two_sources(i)),
      value_step(std::make_unique<kel_deferred>(this, [this] { refresh_value(); })),
      reset_step(std::make_unique<kel_deferred>(this, [this] { meas().clear_item_statistics(item, src1, src2); })),
      condition_step(std::make_unique<kel_deferred>(this, [this] { check_conditions(); })),
      acquisition_step(std::make_unique<kel_deferred>(this, [this] { check_acquisition(); })) {
    if (!obj)
        return;
    color1 = meas_source_colour(src1);
    color2 = meas_source_colour(src2);
    const std::uint32_t upd = get_event_update();

    // 1, 2: name and sources.
    name_text = get_measure_name(item_key(item) ? item_key(item) : "");
    name_label->set_text(name_text.c_str());
    name_label->set_text_color(0xFF000000u | color1);
    utility_basic_control::instance().bind_language(name_label);
    name_label->add_event(upd, this, &kel_meas_unit::cb_name);
    std::string s = meas_source_short_name(src1);
    if (two_sources) {
        s += "-";
        src2_label->set_text(meas_source_short_name(src2));
    }
    src1_label->set_text(s.c_str());
    src1_label->set_text_color(0xFF000000u | color1);
    src2_label->set_text_color(0xFF000000u | color2);
    layout_labels();

    // 3: the colour cells of the channels measured (only math channels have one).
    if (YControl* y = get_y_controller()) {
        for (std::uint8_t src : {src1, src2})
            if (!kel_meas_control::is_digital_source(src))
                if (YModel* m = y->get_model(src))
                    m->bind_colour(src2_label);
    }
    src2_label->add_event(upd, this, &kel_meas_unit::cb_colour);

    // 4: the value follows every display pass.
    if (meas().model())
        meas().bind_disp_count(value_label);
    value_label->add_event(upd, this, &kel_meas_unit::cb_value);

    // 5: what restarts this item's statistics.
    reset_watch = hidden_watch(this);
    if (!src1_digital)
        bind_source_cells(src1);
    if (!src2_digital && channel_of(src2) != channel_of(src1))
        bind_source_cells(src2);
    bind_item_cells();
    reset_watch->add_event(upd, this, &kel_meas_unit::cb_reset);

    // 6: what restarts every statistic.
    cond_watch = hidden_watch(this);
    bind_condition_cells();
    cond_watch->add_event(upd, this, &kel_meas_unit::cb_condition);

    // 7: a run start restarts the statistics as well.
    acq_watch = hidden_watch(this);
    if (AcquireControl* a = get_acquire_controller())
        a->bind_acq_status(acq_watch);
    acq_watch->add_event(upd, this, &kel_meas_unit::cb_acquisition);

    // 8: the indicator outline.
    if (meas().model())
        meas().bind_indicator_param_index(this);
    add_event(upd, this, &kel_meas_unit::cb_highlight);

    // 9: the initial pass. Built on the UI pass (never inside a cell notification), so the
    // steps that take the engine mutex run at once.
    refresh_name();
    refresh_highlight();
    refresh_value();
    meas().clear_item_statistics(item, src1, src2);
    check_conditions();
    check_acquisition();
}

kel_meas_unit::~kel_meas_unit() = default;

void kel_meas_unit::bind_source_cells(std::uint8_t src) {
    YControl* y = get_y_controller();
    YModel* m = y ? y->get_model(channel_of(src)) : nullptr;
    if (m) {
        m->bind_scale(reset_watch);
        m->bind_position(reset_watch);
        m->bind_active(reset_watch);
        for (YCell c : {YCell::Offset, YCell::Fine, YCell::Coupling, YCell::Bandwidth, YCell::CoarseEn, YCell::Probe,
                        YCell::Invert, YCell::Unit, YCell::Impedance})
            m->bind(c, reset_watch);
        // The bias level has no accessor of its own: the cell is found by its name (only the
        // input channels have one).
        char name[24];
        std::snprintf(name, sizeof name, "[%d]BiasValue", m->id());
        bind_named_cell(name, reset_watch);
    }
    MeasModel* md = meas().model();
    if (!md || src >= MEAS_THRESHOLD_SOURCES)
        return;
    for (DataCellBase* c : {static_cast<DataCellBase*>(md->threshold_percent_high[src]),
                            static_cast<DataCellBase*>(md->threshold_percent_mid[src]),
                            static_cast<DataCellBase*>(md->threshold_percent_low[src]),
                            static_cast<DataCellBase*>(md->threshold_value_high[src]),
                            static_cast<DataCellBase*>(md->threshold_value_mid[src]),
                            static_cast<DataCellBase*>(md->threshold_value_low[src])})
        c->bind(reset_watch);
}

void kel_meas_unit::bind_item_cells() {
    if (!meas().model())
        return;
    kel_meas_control& m = meas();
    if (item >= 9 && item <= 12) { // RMS, RMS_CYC, ACRMS, ACRMS_CYC
        m.bind_rms_unit(reset_watch);
        m.bind_rms_db_ref_val(reset_watch);
    } else if (item >= 35 && item <= 38) { // the burst items
        m.bind_burst_free_time(reset_watch);
        m.bind_burst_free_level(reset_watch);
    } else if (item >= 41 && item <= 43) { // SETUP, HOLD, SETUP_HOLD_RATIO
        m.bind_setup_hold_clk_edge(reset_watch);
        m.bind_setup_hold_data_edge(reset_watch);
    }
}

void kel_meas_unit::bind_condition_cells() {
    const int ch = channel_of(src1);
    if (XControl* x = get_x_controller()) {
        x->bind_scale(ch, false, cond_watch);
        x->bind_time(ch, false, cond_watch);
        x->bind_depth(ch, false, cond_watch);
    }
    if (meas().model()) {
        meas().bind_meas_area(cond_watch);
        meas().bind_threshold_type(cond_watch);
    }
    if (const auto& bind = meas_cursor_links().bind_cursor_update_pos)
        bind(cond_watch);
}

void kel_meas_unit::cb_name(kas_event_t*) { refresh_name(); }
void kel_meas_unit::cb_colour(kas_event_t*) { refresh_colour(); }
void kel_meas_unit::cb_value(kas_event_t*) { value_step->request(); }
void kel_meas_unit::value_update_handle() { value_step->request(); }
void kel_meas_unit::cb_reset(kas_event_t*) { reset_step->request(); }
void kel_meas_unit::cb_condition(kas_event_t*) { condition_step->request(); }
void kel_meas_unit::cb_acquisition(kas_event_t*) { acquisition_step->request(); }
void kel_meas_unit::cb_highlight(kas_event_t*) { refresh_highlight(); }

void kel_meas_unit::refresh_name() {
    name_text = get_measure_name(item_key(item) ? item_key(item) : "");
    name_label->set_text(name_text.c_str());
    const std::string unit = meas().model() ? meas().get_item_unit_text(item, src1) : std::string();
    histogram->set_source_info(kStatiKindMeasurement, name_text, src1, src2, two_sources, unit);
    trend->set_source_info(kStatiKindMeasurement, name_text, src1, src2, two_sources, unit);
}

void kel_meas_unit::apply_colours() {
    name_label->set_text_color(0xFF000000u | color1);
    src1_label->set_text_color(0xFF000000u | color1);
    src2_label->set_text_color(0xFF000000u | color2);
}

void kel_meas_unit::refresh_colour() {
    color1 = meas_source_colour(src1);
    color2 = meas_source_colour(src2);
    apply_colours();
    refresh_highlight();
}

void kel_meas_unit::refresh_value() {
    kel_meas_control& m = meas();
    if (!m.model())
        return;
    stMeasureCustomParam copy(item, src1, src2, false, 10);
    if (!m.copy_item(item, src1, src2, &copy))
        return;
    set_statistics(copy.statistics);
    kel_stati_histogram::bin_map bins;
    for (const auto& [v, n] : copy.statistics.histogram)
        bins[v] = static_cast<std::uint32_t>(n);
    histogram->set_bins(bins);
    histogram->set_format(static_cast<std::uint32_t>(decimals), digits, integer_values);
    trend->set_points(copy.statistics.trend);
    trend->set_format(static_cast<std::uint32_t>(decimals), digits, integer_values);
    const std::string unit = m.get_item_unit_text(item, src1);
    if (!copy.valid || (m.get_stati_is_on() && get_statistics().count == 0)) {
        value_label->set_text("---");
    } else {
        const std::string shown =
            value_text_with_unit(static_cast<double>(copy.value), unit, decimals, digits, integer_values);
        if (shown != value_text)
            DEBUG_PRINT("meas tile %s %s: %s\n", item_key(item) ? item_key(item) : "", meas_source_short_name(src1),
                        shown.c_str());
        value_text = shown;
        value_label->set_text(shown.c_str());
    }
    histogram->set_source_info(kStatiKindMeasurement, name_text, src1, src2, two_sources, unit);
    trend->set_source_info(kStatiKindMeasurement, name_text, src1, src2, two_sources, unit);
    show_statistics(unit);
}

bool kel_meas_unit::is_indicator() const {
    kel_meas_control& m = meas();
    if (item >= MEAS_MEAS_ITEM_COUNT || !m.model())
        return false;
    return m.get_indicator_param_index() == item && m.get_indicator_src1() == src1 && m.get_indicator_src2() == src2;
}

void kel_meas_unit::refresh_highlight() {
    highlighted = is_indicator();
    if (!obj)
        return;
    lv_obj_set_style_outline_width(obj, highlighted ? 1 : 0, 0);
    lv_obj_set_style_outline_color(obj, lv_color_hex(color1), 0);
    lv_obj_set_style_outline_opa(obj, LV_OPA_COVER, 0);
}

void kel_meas_unit::click_handle() {
    if (item >= MEAS_MEAS_ITEM_COUNT && item < MEAS_ITEM_COUNT) {
        if (const auto& toggle = get_meas_app_links().toggle_power_analysis_set)
            toggle();
        return;
    }
    if (item >= MEAS_ITEM_COUNT) {
        ERROR_PRINT("invalid param index: %d\n", item);
        return;
    }
    if (!is_indicator()) {
        meas().set_indicator(item, src1, src2, true);
        return;
    }
    kel_meas_app::new_del_instance(gScreen());
    if (item >= 9 && item <= 12)
        kel_meas_set_item::new_del_instance(gScreen(), 0);
    else if (item >= 35 && item <= 38)
        kel_meas_set_item::new_del_instance(gScreen(), 1);
    else if (item >= 41 && item <= 43)
        kel_meas_set_item::new_del_instance(gScreen(), 2);
}

void kel_meas_unit::delete_handle() { meas().remove_item(item, src1, src2); }

void kel_meas_unit::check_conditions() {
    kel_meas_control& m = meas();
    if (!m.model())
        return;
    const int ch = channel_of(src1);
    shared_conditions now = conditions();
    now.threshold_type = m.get_threshold_type();
    now.area = m.get_meas_area();
    if (XControl* x = get_x_controller()) {
        now.time_scale = x->get_scale_index(ch, false);
        now.trigger_time = x->get_time(ch, false);
    }
    // The cursors gate the measurement only while the area is not the whole record.
    if (now.area != 0)
        if (const auto& idx = meas_cursor_links().cursor_x_indices)
            idx(ch, &now.cursor_a, &now.cursor_b);
    shared_conditions& seen = conditions();
    const bool changed = now.threshold_type != seen.threshold_type || now.area != seen.area ||
                         now.time_scale != seen.time_scale || now.trigger_time != seen.trigger_time ||
                         now.cursor_a != seen.cursor_a || now.cursor_b != seen.cursor_b;
    seen.threshold_type = now.threshold_type;
    seen.area = now.area;
    seen.time_scale = now.time_scale;
    seen.trigger_time = now.trigger_time;
    seen.cursor_a = now.cursor_a;
    seen.cursor_b = now.cursor_b;
    if (changed)
        restart_all_statistics();
}

void kel_meas_unit::check_acquisition() {
    AcquireControl* a = get_acquire_controller();
    if (!a)
        return;
    const int status = a->get_acq_status();
    shared_conditions& seen = conditions();
    if (!seen.acq_seen) {
        seen.acq_seen = true;
        seen.acq_status = status;
    }
    const bool started = seen.acq_status == 0 && status != 0;
    seen.acq_status = status;
    if (started)
        restart_all_statistics();
}
