#pragma once
// What the trigger's hardware side asks of the parts around it: the analog channel models,
// the display persistence, the logic analyzer, the channel front end's external-trigger
// path, the acquisition state and the record mapping of the area trigger. Their owners
// connect one object with set_trigger_system_links(); until they do, each answer is what is
// true of a part that does not exist yet: a channel is on as the acquisition core reports it,
// at 1 V/div, not inverted, zero line centred; persistence off, digital channels off; the
// acquisition state is the core's; no front end to route the external path to; no record
// to map. The acquisition system's owner connects the real answers (the external path goes
// to ChannelSet::set_external_trigger with CH1's record from the vertical controller).
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "runtime_utils/hook_members.h"

#include <cstdint>

struct TriggerHwChannel {
    bool on = true;
    bool inverted = false;
    int zero = 0;               // zero-line position, 500 units per division
    double mv_per_div = 1000.0; // the vertical scale in mV/div, before the probe factor
    double probe = 1.0;
    int scale_index = 9;        // vertical scale index (0 = 1 mV/div, 3 = 10 mV/div, ...)
};

// The record mapping of one stretch of a channel's stored record for the area trigger.
struct TriggerAreaMapping {
    DATA_ZOOM_INFO first{};
    DATA_ZOOM_INFO second{};
    int alignment = 1;
};

class TriggerSystemLinks {
public:
    virtual ~TriggerSystemLinks() = default;

    // Analog channel c (0..3).
    virtual TriggerHwChannel channel(int c);
    // The display persistence ("afterglow").
    virtual int afterglow() { return 0; }
    // Whether the digital channels (D0..D15) are on.
    virtual bool la_active() { return false; }
    // The front end's external-trigger operation for a source above CH4 (EXT, EXT/5, AC
    // line, and the digital lines), with the coupling and the clamped level position.
    virtual void set_external_trigger(int source, int coupling, int position) {}
    // Acquisition status: 0 stopped.
    virtual int acq_status();
    // Time per division of channel c's timebase in ps, and its horizontal position in points.
    virtual double time_per_div_ps(int c) { return 1e6; }
    virtual std::int64_t depth(int c) { return 0; }
    // Maps [left, right] (sample positions) of channel c's stored record; false when the
    // stretch cannot be mapped.
    virtual bool get_data_info(int c, bool stopped, std::int64_t left, std::int64_t right,
                               TriggerAreaMapping* out) {
        return false;
    }
    // Prompt of the given id (clamped levels).
    virtual void prompt(int id) {}

    // The answers of the link stack, for the hook report, which names the layer that
    // answers each; an answer left out here is one only this base gives.
    template <class G>
    static void answers(G& g) {
        using Stack = typename G::Stack;
        OSC_LINK(afterglow);
        OSC_LINK(la_active);
        OSC_LINK(set_external_trigger);
        OSC_LINK(time_per_div_ps);
        OSC_LINK(depth);
        OSC_LINK(get_data_info);
        OSC_LINK(prompt);
    }
};

// The connected links (the answers of absent parts until connected).
TriggerSystemLinks& trigger_system_links();
// Connects links; null reconnects the defaults. The object must outlive its use.
void set_trigger_system_links(TriggerSystemLinks* links);
