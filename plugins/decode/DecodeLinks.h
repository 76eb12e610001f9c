#pragma once
// What the decode controller and the decoder synchronisation ask of other parts: the state
// of a channel, the prompt queue, the logic analyzer and the settings recorded with the
// acquired data (DecodeLinks), and the search engine, which decodes on the last bus
// (DecodeSearchLinks, filled by the search). An empty member is a part that does not exist:
// no channel models, no prompt, logic analyzer off, search type 0 and no search registers,
// acquisition stopped with nothing recorded.
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "runtime_utils/hook_members.h"

#include <cstdint>
#include <functional>

class YControl;

struct DecodeChannelState {
    bool exists = false;
    bool on = false;
    bool inverted = false;
    int zero = 0;              // zero-line position, 500 units per division
    double volts_per_div = 1;  // probe factor applied
    double probe = 1;          // probe factor (1 for channels without a probe)
    int unit = 3;              // unit code of the channel (3: V)
};

// The vertical settings recorded with the acquired data of an analog channel.
struct DecodeDataSettings {
    int position = 0;
    bool inverted = false;
    int yscale_index = 0;
    int fine = 0;
};

struct DecodeLinks {
    // Ids 0..15 of the channel-model table.
    std::function<DecodeChannelState(int ch)> channel;
    std::function<void(int prompt_id)> prompt;
    std::function<bool()> la_active;
    // Acquisition status (0 stopped).
    std::function<int()> acq_status;
    std::function<bool(int ch, DecodeDataSettings* out)> data_settings;
    // The logic analyzer's record mapping and its 1000-column screen mapping.
    std::function<bool(bool stopped, DATA_ZOOM_INFO* record, DATA_ZOOM_INFO* screen)> la_zoom_info;

    // For the record read-out: the acquired record of a source (0..3 analog, 16 the logic
    // analyzer's), its 1000-point display mapping (false without overlap), the sample time
    // in ps, the acquisition mode, roll data, scan or roll running and the read depth.
    std::function<bool(int source, DATA_ZOOM_INFO* out)> source_info;
    std::function<bool(int source, const DATA_ZOOM_INFO& record, DATA_ZOOM_INFO* display)> display_mapping;
    std::function<double()> sample_time_ps;
    std::function<int()> acq_mode;
    std::function<bool()> roll_data;
    std::function<bool()> scan_running;
    std::function<std::int64_t()> read_depth;
    // Whether the source record's samples are coarser than the screen's columns.
    std::function<bool(int source)> coarse_samples;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = DecodeLinks;
        OSC_FILLS(channel);
        OSC_FILLS(prompt);
        OSC_FILLS(la_active);
        OSC_FILLS(acq_status);
        OSC_FILLS(data_settings);
        OSC_FILLS(la_zoom_info);
        OSC_FILLS(source_info);
        OSC_FILLS(display_mapping);
        OSC_FILLS(sample_time_ps);
        OSC_FILLS(acq_mode);
        OSC_FILLS(roll_data);
        OSC_FILLS(scan_running);
        OSC_FILLS(read_depth);
        OSC_FILLS(coarse_samples);
    }
};

// The program's own parts: the vertical controller (null: the process's, looked up at each
// call), the prompt queue, the acquisition records and the logic analyzer's on state.
DecodeLinks decode_core_links(YControl* y = nullptr);

// The links of the process's decode controller (the one create_decode_control makes), filled
// with decode_core_links when it is created.
DecodeLinks& decode_links();

// The search engine: its search type and its registers written again with the search bus.
struct DecodeSearchLinks {
    std::function<int()> search_type;
    std::function<void()> search_param_hw_sync;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = DecodeSearchLinks;
        OSC_FILLS(search_type);
        OSC_FILLS(search_param_hw_sync);
    }
};

// The search links of the process's decode controller, filled by the search when it exists
// (search_decode_links(), plugins/search/kel_search_system.h).
DecodeSearchLinks& decode_search_links();
