#pragma once
// One cell of the measurement snapshot: the name of one single-source item (0..38) in the colour
// of the snapshot source and its value in the last snapshot, "---" without one. The value is
// read from a copy of the snapshot list taken under meas_engine_mutex on the next UI timer pass
// (the measurement thread writes the list; cell updates hold the cells' lock, which ranks after
// the engine's).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/lvgl_interface/kel_widget.h"
#include "core/measure/meas_control_types.h"

class kel_deferred;
class kel_label;

class kel_meas_snap_unit : public kel_widget {
public:
    // Six cells a row across the 1024-pixel screen (after the row's 4-pixel margin): a cell of
    // 182 would push the sixth column 72 pixels past the right edge.
    static constexpr int16_t kWidth = 169;
    static constexpr int16_t kHeight = 24;

    kel_meas_snap_unit(kel_obj* parent, std::uint8_t item);
    ~kel_meas_snap_unit() override;

    void reload_name();
    void recolour();
    // Copies the snapshot list and shows this cell's entry.
    void refresh_value();
    void show_value(const std::vector<MeasSnapshotEntry>& list);
    // The text of a snapshot value: the formatter's 4 and 5, its integer option for the count
    // items, then the unit.
    static std::string value_text(std::uint8_t item, float value, const std::string& unit);

    std::uint8_t item;
    kel_label* src_watch = nullptr;
    kel_label* name_label = nullptr;
    kel_label* value_label = nullptr;
    std::uint32_t name_colour = 0;
    std::string value_shown = "---";

private:
    void cb_language(kas_event_t*);
    void cb_source(kas_event_t*);
    void cb_colour(kas_event_t*);
    void cb_value(kas_event_t*);

    std::unique_ptr<kel_deferred> value_step;
};
