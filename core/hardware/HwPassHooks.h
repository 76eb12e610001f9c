#pragma once
// What a hardware command pass asks of the rest of the acquisition core between its
// callbacks, one link per part that answers, each filled whole beside it and put in place
// when the part is made: the run state, the channels and the drawing parameters (the
// acquisition), the timebase table, the channel order, and the outputs the pass writes at its
// end. An empty hook means the part does not exist yet and is skipped (run state and channels
// read as stopped and closed, values as 0).
#include "runtime_utils/hook_members.h"

#include <cstdint>
#include <functional>

// The acquisition: filled whole by acquire_hw_pass_links() (core/mso/AcqCoreWiring.cpp).
struct HwPassAcquisitionLinks {
    std::function<bool()> acq_running;                     // "AcqStatus" is not 0
    std::function<bool(int ch)> channel_active;            // "[%d]Active" is on
    std::function<void(int ch)> update_phy_channel_exe_status;
    std::function<void()> update_digital_exe_layout;
    std::function<bool()> is_scan_or_roll;
    std::function<void(bool recorded)> set_draw_image_param;
    // The pass cleared the acquisition memory (command 42): no channel's record is in it now.
    std::function<void()> memory_cleared;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = HwPassAcquisitionLinks;
        OSC_FILLS(acq_running);
        OSC_FILLS(channel_active);
        OSC_FILLS(update_phy_channel_exe_status);
        OSC_FILLS(update_digital_exe_layout);
        OSC_FILLS(is_scan_or_roll);
        OSC_FILLS(set_draw_image_param);
        OSC_FILLS(memory_cleared);
    }
};

// The timebase: filled whole by x_system_hw_pass_links() (core/horizontal/XSystem.cpp).
struct HwPassTimebaseLinks {
    std::function<void()> refresh_scale_table;             // may push the full re-sync
    std::function<void()> refresh_master_scale;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = HwPassTimebaseLinks;
        OSC_FILLS(refresh_scale_table);
        OSC_FILLS(refresh_master_scale);
    }
};

// The channel order: filled whole by channel_order_hw_pass_link()
// (core/channel_order/ChannelOrder.cpp).
struct HwPassChannelOrderLink {
    std::function<std::uint16_t()> channel_order;          // packed channel order

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = HwPassChannelOrderLink;
        OSC_FILLS(channel_order);
    }
};

// The outputs written at the end of a pass, from the utility output, the front-end IO and the
// utility settings: filled whole by hw_pass_output_links() (app/core_init.cpp).
struct HwPassOutputLinks {
    std::function<std::uint8_t(int index)> square_sel;     // "SquareSel0", "SquareSel1"
    std::function<void()> mso_io_send_cmd;                 // relay word out when changed
    std::function<int()> aux_out_mode;                     // "aux_out_mode" 0..2

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = HwPassOutputLinks;
        OSC_FILLS(square_sel);
        OSC_FILLS(mso_io_send_cmd);
        OSC_FILLS(aux_out_mode);
    }
};

// The links a pass holds, one per part that answers.
struct HwPassHooks {
    HwPassAcquisitionLinks acquisition;
    HwPassTimebaseLinks timebase;
    HwPassChannelOrderLink channels;
    HwPassOutputLinks outputs;

    bool running() const { return acquisition.acq_running && acquisition.acq_running(); }
};

// The hooks of the program's manager.
HwPassHooks& hw_pass_hooks();
