#include "ui/10_3_inch/meas/kel_meter_unit.h"

#include <mutex>

#include "usr_lib/Assistant.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/language/kel_language_win.h"
#include "core/measure/kel_meas_control.h"
#include "ui/10_3_inch/meas/kel_stati_histogram.h"
#include "ui/10_3_inch/meas/kel_stati_trend.h"
#include "data/language/menu_text.h"
#include "data/language/utility_basic_control.h"

namespace {
constexpr int kModeEntry = 2;
constexpr const char* kMenuErrorText = "menu error";
} // namespace

kel_meter_unit::kel_meter_unit(kel_obj* parent, std::uint8_t r, const char* menu_section)
    : kel_meas_unit_base(parent), readout(r), area_on(std::make_unique<kel_deferred>([] {
          kel_meas_control& m = kel_meas_control::instance();
          if (m.model() && !m.get_meas_is_on())
              m.set_meas_is_on(true, true);
      })),
      section(menu_section) {}

kel_meter_unit::~kel_meter_unit() = default;

void kel_meter_unit::build_meter() {
    const std::uint32_t c = 0xFF000000u | colour();
    name_label->set_text("");
    name_label->set_text_color(c);
    name_label->add_event(get_event_update(), this, &kel_meter_unit::cb_name_update);
    src1_label->set_text(source_text());
    src1_label->set_text_color(c);
    layout_labels();
    value_label->set_text_color(c);
    language_watcher = new kel_label(this, 12, "");
    language_watcher->set_hidden(true);
    language_watcher->add_event(get_event_update(), this, &kel_meter_unit::cb_language);
    utility_basic_control::instance().bind_language(language_watcher);
    switch_watcher = new kel_label(this, 12, "");
    switch_watcher->set_hidden(true);
    switch_watcher->add_event(get_event_update(), this, &kel_meter_unit::cb_switch);
    bind_cells();
    load_texts();
    update_visibility();
    update_title();
    refresh_value();
    update_mini_titles();
}

void kel_meter_unit::cb_name_update(kas_event_t*) {
    update_title();
    update_mini_titles();
}

void kel_meter_unit::cb_language(kas_event_t*) { load_texts(); }

void kel_meter_unit::cb_switch(kas_event_t*) {
    update_visibility();
    update_title();
    refresh_value();
    update_mini_titles();
}

void kel_meter_unit::load_texts() {
    menu_text table;
    kel_language_win loader;
    {
        std::lock_guard<std::mutex> l(menu_text_mtx);
        loader.load_menu_str(section, &table);
    }
    title_text = table.title ? table.title : "";
    mode_names.clear();
    if ((int)table.rows.size() > kModeEntry && !table.rows[kModeEntry]->items.empty()) {
        for (const char* s : table.rows[kModeEntry]->items)
            mode_names.emplace_back(s ? s : "");
    }
    if (name_label)
        update_title();
    update_mini_titles();
}

void kel_meter_unit::update_visibility() {
    const bool on = readout_on();
    set_hidden(!on);
    kel_meas_control& m = kel_meas_control::instance();
    if (on && m.model() && !m.get_meas_is_on())
        area_on->request();
}

void kel_meter_unit::update_title() {
    const std::uint8_t mode = current_mode();
    const std::string name = mode < mode_names.size() ? mode_names[mode] : kMenuErrorText;
    title = title_text + " - " + name;
    if (name_label)
        name_label->set_text(title.c_str());
}

void kel_meter_unit::update_mini_titles() {
    const std::string unit = unit_text();
    if (histogram)
        histogram->set_source_info(stati_kind_code(), title, readout, readout, false, unit);
    if (trend)
        trend->set_source_info(stati_kind_code(), title, readout, readout, false, unit);
}

int kel_meter_unit::refresh_value() {
    if (!readout_on())
        return 0;
    const MeterReadout r = copy_readout();
    set_statistics(r.statistics);
    apply_format();
    if (histogram) {
        kel_stati_histogram::bin_map bins;
        for (const auto& [v, n] : r.statistics.histogram)
            bins[v] = static_cast<std::uint32_t>(n);
        histogram->set_bins(bins);
        histogram->set_format(static_cast<std::uint32_t>(decimals), digits, integer_values);
    }
    if (trend) {
        trend->set_points(r.statistics.trend);
        trend->set_format(static_cast<std::uint32_t>(decimals), digits, integer_values);
    }
    const std::string unit = unit_text();
    kel_meas_control& m = kel_meas_control::instance();
    const bool stati_on = m.model() && m.get_stati_is_on();
    if (!r.valid || (stati_on && get_statistics().count == 0)) {
        value_label->set_text(no_value_text());
    } else {
        value_label->set_text(value_text_with_unit(r.value, unit, decimals, digits, integer_values).c_str());
    }
    show_statistics(unit);
    return 1;
}
