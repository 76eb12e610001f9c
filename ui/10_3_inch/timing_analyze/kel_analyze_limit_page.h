#pragma once
// The machinery the table-driven limit pages share: one box per row of a table (level, time,
// frequency, percent or switch), each bound to its analyzer cell; a user's value passes the
// page's rule before it is written, a cell's update reaches the page's update hook. The rules
// of the signal level and its input levels (VIH, VIL around half the level) live here once.
#include <array>
#include <initializer_list>
#include <vector>

#include "widgets/keyboard_limits.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_param_page.h"

class kel_widget_title;

struct analyze_limit_row {
    enum Kind { Level, Time, Frequency, Percent, Switch };
    Kind kind;
    double def, min, max;
    double (*get)();
    void (*set)(double);
    void (*bind)(kel_obj*);
    // Frequency boxes: digits shown and the largest adjustable digit.
    uint8_t digits = 0;
    int8_t max_bit = 0;
    // Percent boxes: keep the knob box's own width instead of 150 pixels.
    bool own_width = false;
};

// Rows of a cell with the analyzer reached as A() (A names a function returning a reference).
#define ANALYZE_LIMIT_ROW(A, kind, cell, def, lo, hi, ...)                                                            \
    analyze_limit_row {                                                                                               \
        analyze_limit_row::kind, def, lo, hi, [] { return (double)A().get_##cell(); },                              \
            [](double v) { A().set_##cell((decltype(A().get_##cell()))v, true); },                                  \
            [](kel_obj* o) { A().bind_##cell(o); }, __VA_ARGS__                                                       \
    }

class kel_analyze_limit_page : public kel_analyze_param_page {
public:
    kel_analyze_limit_page(kel_obj* parent, const char* menu_name, const analyze_limit_row* rows, int count);

    // Writes a user's value of an item after the page's rule.
    void apply(int item, double v);
    kel_widget_title* box(int item) { return boxes[(size_t)item]; }
    int item_count() const { return (int)boxes.size(); }
    // Every box as on its update event, level first (when the page has one).
    virtual void update_all();

protected:
    // The items of the level rule (-1: the page has none).
    struct level_items {
        int level = -1, vih_max = -1, vih_min = -1, vil_max = -1;
        // The VIH max box's keyboard minimum lies this far above the level.
        double vih_max_above = 0;
    };
    virtual double rule(int item, double v) { return level_rule(item, v); }
    virtual void on_update(int item) { level_update(item); }

    double value(int item) const { return rows_[item].get(); }
    void show(int item);
    // Places items left to right from (x, y), 10 pixels apart; returns the row's bottom.
    int16_t place_row(std::initializer_list<int> items, int16_t x, int16_t y);
    void fit_height();
    // The level, VIH and VIL rules; any other item passes unchanged.
    double level_rule(int item, double v);
    // A level change corrects VIH min and VIL max; VIH changes bound the level box.
    void level_update(int item);
    double half_level() const;
    // Sets a partner box's keyboard limits [min, max].
    void set_box_range(int item, double max, double min);

    level_items lv;

private:
    int item_of(kas_event_t* e) const;
    void cb_changed(kas_event_t* e);
    void cb_update(kas_event_t* e);

    const analyze_limit_row* rows_;
    std::vector<kel_widget_title*> boxes;
    std::vector<keyboard_limits> limits;
    std::vector<std::array<char, 16>> results;
};
