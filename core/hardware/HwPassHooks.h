#pragma once
// What a hardware command pass asks of the rest of the acquisition core between its
// callbacks: the run state, the channel models, the timebase table, the channel order, the
// square-wave selections, the drawing parameters and the front-end IO word. Each subsystem
// fills its hooks when it is created; an empty hook means the part does not exist yet and
// is skipped (run state and channels read as stopped and closed, values as 0).
#include <cstdint>
#include <functional>

struct HwPassHooks {
    std::function<bool()> acq_running;                     // "AcqStatus" is not 0
    std::function<bool(int ch)> channel_active;            // "[%d]Active" is on
    std::function<void(int ch)> update_phy_channel_exe_status;
    std::function<void()> refresh_scale_table;             // may push the full re-sync
    std::function<void()> refresh_master_scale;
    std::function<std::uint16_t()> channel_order;          // packed channel order
    std::function<std::uint8_t(int index)> square_sel;     // "SquareSel0", "SquareSel1"
    std::function<bool()> is_scan_or_roll;
    std::function<void(bool recorded)> set_draw_image_param;
    std::function<void()> mso_io_send_cmd;                 // relay word out when changed
    std::function<int()> aux_out_mode;                     // "aux_out_mode" 0..2

    bool running() const { return acq_running && acq_running(); }
};

// The hooks of the program's manager.
HwPassHooks& hw_pass_hooks();
