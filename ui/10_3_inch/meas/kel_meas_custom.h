#pragma once
// The result area under the waveform ("MEAS_CUSTOM"): the five counter tiles, the four voltmeter
// tiles and one tile per displayed measurement, at most 21 visible in rows of seven, with the
// plain or the statistics look, an add button and the statistics buttons. It makes room for
// itself by shrinking the waveform dock area (the root dock container keeps its place and
// width) and gives the area back when it goes, unless the snapshot holds it. It exists exactly
// while "meas_is_on" is on (sync_window); deleting it turns the switch off.
//
// The cell reactions run on the next UI timer pass: they read the item list and the action
// queue under meas_engine_mutex, which ranks before the cells' lock held during updates.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "widgets/kel_window.h"

class kel_btn;
class kel_counter_unit;
class kel_deferred;
class kel_dvm_unit;
class kel_label;
class kel_meas_unit;
class kel_widget;

class kel_meas_custom : public kel_window {
public:
    static constexpr int kRowTiles = 7;
    static constexpr int kMaxRows = 3;
    static constexpr int kCounterTiles = 5;
    static constexpr int kDvmTiles = 4;
    static constexpr int16_t kWidth = 1024;
    static constexpr int16_t kContainerWidth = 854;
    static constexpr int16_t kRowHeight = 48;

    // Opens the area under `parent` while "meas_is_on" is on, closes it while off; the area or
    // null.
    static kel_meas_custom* sync_window(kel_obj* parent);
    static kel_meas_custom* get_instance();

    explicit kel_meas_custom(kel_obj* parent);
    ~kel_meas_custom() override;
    void on_delete(kas_event_t* e) override;
    void update_language() override;

    void init_items();
    void update_items();
    // Runs after init_items and update_items copied the pending actions and before they drop
    // them: a test queues there what a remote thread could queue at that moment.
    static std::function<void()>& actions_taken_hook();
    void update_order();
    void update_layout();

    // Counter and voltmeter readouts switched on plus measurement tiles.
    int visible_tiles() const;
    const std::vector<kel_meas_unit*>& tiles() const { return meas_tiles; }
    // The tiles in display order (counters, voltmeters, measurements), visible ones only.
    std::vector<kel_obj*> ordered_tiles() const;

    std::array<kel_counter_unit*, kCounterTiles> counter_tiles{};
    std::array<kel_dvm_unit*, kDvmTiles> dvm_tiles{};
    std::array<kel_img*, kMaxRows> row_bg{};
    std::array<std::array<kel_label*, 2>, kMaxRows> row_captions{};
    std::array<kel_label*, 5> stati_captions{};
    kel_btn* figure_btn = nullptr;
    kel_widget* container = nullptr;
    kel_btn* add_btn = nullptr;
    kel_btn* update_btn = nullptr;

private:
    void build();
    void load_captions();
    void apply_window_size(int16_t h, int16_t container_h, int16_t dock_h);
    void scroll_back(int rows);

    void cb_figure(kas_event_t* e);
    void cb_add(kas_event_t* e);
    void cb_stati_update(kas_event_t* e);
    void cb_container_size(kas_event_t* e);
    void cb_layout(kas_event_t* e);
    void cb_items(kas_event_t* e);
    void cb_order(kas_event_t* e);
    void cb_language(kas_event_t* e);

    std::vector<kel_meas_unit*> meas_tiles;
    std::unique_ptr<kel_deferred> layout_step;
    std::unique_ptr<kel_deferred> items_step;
    std::unique_ptr<kel_deferred> order_step;
};
