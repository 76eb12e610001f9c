#pragma once
// The measurement snapshot ("MEAS_SNAPSHOT"): every single-source measurement of one source at
// once, 39 cells in rows of six under the waveform, the source chosen on the title bar. It is
// shown while "snap_is_on" is on (sync_window) and shrinks the waveform dock area to make room;
// closing it turns the switch off, and its close button gives back the result area it had
// taken the place of. One window at most.
#include <array>
#include <cstdint>

#include "widgets/kel_window.h"
#include "core/measure/meas_control_types.h"

class kel_drop_btn_title;
class kel_meas_snap_unit;

class kel_meas_snap : public kel_window {
public:
    static constexpr int kColumns = 6;
    static constexpr int16_t kWidth = 1024;
    static constexpr int16_t kHeight = 231;
    static constexpr int16_t kDockHeight = 230;

    static kel_meas_snap* sync_window(kel_obj* parent);
    static kel_meas_snap* get_instance();

    explicit kel_meas_snap(kel_obj* parent);
    ~kel_meas_snap() override;
    void on_delete(kas_event_t* e) override;
    void on_close() override;
    void update_language() override;

    kel_drop_btn_title* source_box = nullptr;
    std::array<kel_meas_snap_unit*, MEAS_SNAPSHOT_COUNT> cells{};

private:
    void cb_source_changed(kas_event_t*);
    void cb_source_update(kas_event_t*);
    void cb_language(kas_event_t*);
};
