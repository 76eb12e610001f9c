#pragma once
// What the waveform search asks of other parts: channel and digital-channel states, the
// acquired records and their screen mappings, the acquisition state, the time base and the
// area zoom, the long-task worker and the FPGA interrupt (SearchLinks, filled by the search's
// own search_core_links()), and the screen picture of its reports (SearchPictureLinks, filled
// by the composition, which hides the floating windows for it). An empty member is a part that
// does not exist: channels off, nothing acquired, acquisition stopped, no time base or zoom to
// move, no worker and no picture.
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "runtime_utils/hook_members.h"

#include <cstdint>
#include <functional>
#include <string>

struct SearchLinks {
    // Analog channel 0..3 displayed; the digital channels on; digital channel 0..15 active.
    std::function<bool(int ch)> channel_on;
    std::function<bool()> la_active;
    std::function<bool(int ch)> la_channel_active;

    // The acquired record of a source (0..3 analog, 16 the digital channels') and its
    // 1000-point display mapping (false without overlap).
    std::function<bool(int source, DATA_ZOOM_INFO* out)> source_info;
    std::function<bool(int source, const DATA_ZOOM_INFO& record, DATA_ZOOM_INFO* display)> display_mapping;
    // The data and display records of a source as the main window shows them now (the
    // display record's FromLeft, FromRight and FromTrigger are record indexes).
    std::function<bool(int source, bool stopped, DATA_ZOOM_INFO* data, DATA_ZOOM_INFO* display)> window_info;
    std::function<int()> acq_status;
    std::function<int()> acq_mode;
    std::function<bool()> scan_running;
    std::function<bool()> roll_data;
    // Points of the record the engine reads ("AcqMemory_pkg_depth", else the depth of the
    // main x-scale).
    std::function<std::int64_t()> read_depth;
    // Whether the record's samples are coarser than the scale's, and the front end's sample
    // rate for the open channels (samples per second).
    std::function<bool(int source)> coarse_samples;
    std::function<double()> front_end_rate;
    std::function<int()> current_channel;
    // Waits up to ms for the FPGA interrupt (0 consumes a pending one).
    std::function<bool(int ms)> wait_irq;
    // The search engine's threshold codes (decode bus 4).
    std::function<void()> write_thresholds;
    std::function<void()> write_condition;  // the type and condition registers of the current type

    // Time base of a channel: scale (ps per division), time position (ps), the screen point
    // of a time offset, and the new horizontal point position applied.
    std::function<double(int ch)> scale_time_ps;
    std::function<double(int ch)> trigger_time_ps;
    std::function<int(double scale_ps, double time_ps)> time_to_point;
    std::function<void(int ch, std::int64_t point)> set_position;
    // The zoom time base and the area zoom's time window (seconds).
    std::function<bool()> zoom_enabled;
    std::function<void()> zoom_enable;
    std::function<void(double left_s, double right_s)> set_zoom_window;
    std::function<double()> zoom_left_s;
    std::function<double()> zoom_right_s;
    // Queues a named job on the long-task worker; false when one of that name is pending.
    std::function<bool(const std::string& name, std::function<void()> body)> add_long_task;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = SearchLinks;
        OSC_FILLS(channel_on);
        OSC_FILLS(la_active);
        OSC_FILLS(la_channel_active);
        OSC_FILLS(source_info);
        OSC_FILLS(display_mapping);
        OSC_FILLS(window_info);
        OSC_FILLS(acq_status);
        OSC_FILLS(acq_mode);
        OSC_FILLS(scan_running);
        OSC_FILLS(roll_data);
        OSC_FILLS(read_depth);
        OSC_FILLS(coarse_samples);
        OSC_FILLS(front_end_rate);
        OSC_FILLS(current_channel);
        OSC_FILLS(wait_irq);
        OSC_FILLS(write_thresholds);
        OSC_FILLS(write_condition);
        OSC_FILLS(scale_time_ps);
        OSC_FILLS(trigger_time_ps);
        OSC_FILLS(time_to_point);
        OSC_FILLS(set_position);
        OSC_FILLS(zoom_enabled);
        OSC_FILLS(zoom_enable);
        OSC_FILLS(set_zoom_window);
        OSC_FILLS(zoom_left_s);
        OSC_FILLS(zoom_right_s);
        OSC_FILLS(add_long_task);
    }
};

struct SearchPictureLinks {
    // The screen as a PNG file; 0 when written.
    std::function<int(const char* path)> save_screen;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = SearchPictureLinks;
        OSC_FILLS(save_screen);
    }
};

// The program's own parts.
SearchLinks search_core_links();
