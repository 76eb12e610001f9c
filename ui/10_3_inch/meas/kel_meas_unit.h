#pragma once
// The result tile of one displayed automatic measurement: the item's name and sources in their
// colours, the value with its unit and, through the base, the statistics. It restarts its own
// statistics when a setting of its sources or item changes, and every statistic once when the
// timebase, gate, cursors, threshold type change or a run starts (the last seen conditions are
// shared by all tiles, so the first tile that notices clears). A first click makes it the
// indicator item, a second opens the measurement menu (and the item's settings page).
//
// Cell updates arrive with the cells' lock held, which ranks after meas_engine_mutex: every
// reaction that reads the item list or clears statistics runs on the next UI timer pass.
#include <cstdint>
#include <memory>
#include <string>

#include "ui/10_3_inch/meas/kel_meas_unit_base.h"

class kel_deferred;
class kel_label;

class kel_meas_unit : public kel_meas_unit_base {
public:
    kel_meas_unit(kel_obj* parent, std::uint8_t item, std::uint8_t src1, std::uint8_t src2);
    ~kel_meas_unit() override;

    void delete_handle() override;
    void click_handle() override;
    void value_update_handle() override;

    // The reactions themselves (UI pass, no cell lock held).
    void refresh_name();
    void refresh_colour();
    void refresh_value();
    void refresh_highlight();
    void check_conditions();
    void check_acquisition();

    bool matches(std::uint8_t i, std::uint8_t s1, std::uint8_t s2) const {
        return item == i && src1 == s1 && src2 == s2;
    }
    bool is_indicator() const;
    bool is_highlighted() const { return highlighted; }
    const std::string& get_name_text() const { return name_text; }

    // The last seen conditions of all tiles start again from zero (a new screen).
    static void reset_shared_conditions();
    // How many times the tiles' condition and run-start checks cleared every statistic.
    static unsigned statistics_restarts();

    std::uint8_t item;
    std::uint8_t src1;
    std::uint8_t src2;
    bool src1_digital;
    bool src2_digital;
    std::uint32_t color1 = 0;
    std::uint32_t color2 = 0;
    kel_label* reset_watch = nullptr;
    kel_label* cond_watch = nullptr;
    kel_label* acq_watch = nullptr;

private:
    void bind_source_cells(std::uint8_t src);
    void bind_item_cells();
    void bind_condition_cells();
    void apply_colours();

    void cb_name(kas_event_t*);
    void cb_colour(kas_event_t*);
    void cb_value(kas_event_t*);
    void cb_reset(kas_event_t*);
    void cb_condition(kas_event_t*);
    void cb_acquisition(kas_event_t*);
    void cb_highlight(kas_event_t*);

    bool two_sources;
    bool highlighted = false;
    std::string name_text;
    std::string value_text;
    std::unique_ptr<kel_deferred> value_step;
    std::unique_ptr<kel_deferred> reset_step;
    std::unique_ptr<kel_deferred> condition_step;
    std::unique_ptr<kel_deferred> acquisition_step;
};
