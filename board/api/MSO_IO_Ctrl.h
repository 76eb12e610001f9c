#pragma once
// The front end's relay and switch word: assembled from the channel settings, sent to the
// board only when it changed.
#include "board/api/CHANNEL_HW_INFO.h"
#include "runtime_utils/hook_members.h"

#include <functional>

class MSO_IO_Ctrl {
public:
    virtual ~MSO_IO_Ctrl() = default;
    // Folds the channel's relay settings (range index, coupling) into the word.
    virtual void set_channel(int ch, const CHANNEL_HW_INFO* info) = 0;
    virtual void set_trigger_path(int source, int coupling_bits) = 0;
    virtual void clear_trigger_path() = 0;
    // Sends the word when it differs from the last word sent.
    virtual void send_cmd() = 0;
    // Recomposes the word from the channel models and the trigger settings; sends nothing.
    virtual void update_all() = 0;
    virtual void clear() = 0;
};

// Where update_all takes the current channel and trigger settings from. The vertical
// controller and the trigger core install these once they exist; until then update_all
// leaves the word as it is.
struct MsoIoSources {
    // Fills the channel's record from its model; false while there is none.
    std::function<bool(int ch, CHANNEL_HW_INFO* info)> channel_hw_info;
    // The trigger path for the current channel: false when the trigger type is neither 0 nor 1
    // (the path is then cleared); otherwise the source and coupling + 16 x noise reject.
    std::function<bool(int* source, int* coupling_bits)> trigger_path;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = MsoIoSources;
        OSC_FILLS(channel_hw_info);
        OSC_FILLS_NOT(trigger_path, "this board has no trigger-path relay: empty, the front end keeps the path cleared");
    }
};
void set_mso_io_sources(MsoIoSources sources);
const MsoIoSources& mso_io_sources();

// The process's instance: the board's relay word, created with its SPI link on first use.
void mso_io_init();
MSO_IO_Ctrl* get_mso_io();
