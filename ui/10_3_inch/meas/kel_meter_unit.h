#pragma once
// What the counter and the voltmeter result tiles share: the readout they show, their texts
// from their Menu.txt section (title and mode names), the title "<title> - <mode>" (the
// header shows the mode name alone where the whole title does not fit, smaller where that is
// still too long), the
// visibility that follows the readout's display switch (and turns the result area on), and
// the value row with the statistics and the two miniatures, refreshed from a copy of the
// readout's record. The engine-specific parts (cells, colour, unit, number format) are the
// tiles' own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/counter/MeterReadouts.h"
#include "ui/10_3_inch/meas/kel_meas_unit_base.h"

class kel_deferred;
class kel_label;

class kel_meter_unit : public kel_meas_unit_base {
public:
    kel_meter_unit(kel_obj* parent, std::uint8_t readout, const char* section);
    ~kel_meter_unit() override;

    // Returns 1 when the readout is on and the value was refreshed, else 0 (nothing changed).
    int refresh_value();
    void value_update_handle() override { refresh_value(); }

    void load_texts();
    void update_visibility();
    void update_title();
    void update_mini_titles();
    const std::string& get_title() const { return title; }

    std::uint8_t readout = 0;

protected:
    // Called by the tiles' constructors once their own parts exist.
    void build_meter();

    virtual bool readout_on() = 0;
    virtual MeterReadout copy_readout() = 0;
    virtual std::uint8_t current_mode() = 0;
    virtual std::uint32_t colour() = 0;
    virtual const char* source_text() = 0;
    virtual std::uint8_t stati_kind_code() = 0;
    // The unit after the value and the statistics.
    virtual std::string unit_text() = 0;
    // The value row without a valid value.
    virtual const char* no_value_text() { return "---"; }
    // The number format after the record was taken (the voltmeter's is fixed).
    virtual void apply_format() {}
    // Cell observers: name (mode), source, value and switch watchers (an object leaves its
    // cells when it is deleted).
    virtual void bind_cells() = 0;

    kel_label* language_watcher = nullptr;
    kel_label* switch_watcher = nullptr;

private:
    void cb_name_update(kas_event_t* e);
    void cb_language(kas_event_t* e);
    void cb_switch(kas_event_t* e);
    // Whether the name label shows its whole text without scrolling it.
    bool name_fits();

    // Turns the result area on outside the cell notification that showed the tile: the
    // measurement control's lock ranks before the cells'.
    std::unique_ptr<kel_deferred> area_on;
    const char* section;
    std::string title_text;
    std::vector<std::string> mode_names;
    std::string title;
};
