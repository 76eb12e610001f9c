#pragma once
// What the vertical controller and its hardware synchronisation ask of parts built
// elsewhere (trigger levels, decoders, area zoom, probe calibration, drift compensation,
// calibration, recording, pass/fail, logic analyzer, acquisition settings). Until a part
// connects, each answer is the true one for a part that is absent: no probe calibration,
// drift correction not ready, no calibration running, nothing recording.
#include "runtime_utils/hook_members.h"

#include <cstdint>

class YLinks {
public:
    virtual ~YLinks() = default;

    virtual bool check_record_running() { return false; }
    virtual bool pass_fail_running() { return false; }
    virtual bool la_active() { return false; }
    virtual bool expand_status() { return false; }
    virtual void update_acquire_status() {}
    virtual int get_acq_status();
    virtual bool is_data_valid(int ch);
    virtual int get_acq_mode();
    virtual void set_acq_mode(int mode, bool notify) {}
    virtual int get_acq_depth() { return 0; }
    virtual void set_acq_depth(int depth, bool notify) {}
    virtual double bandwidth_hz();
    virtual double math_probe_factor(int id) { return 1.0; }
    // Unit code of math channel id (4..7; seconds: the integrated unit where the operation
    // has one); false without a math controller.
    virtual bool math_unit(int id, bool seconds, int* out) { return false; }
    // Unit setting of FFT channel id (0 dB, 1 volts); false without an FFT controller.
    virtual bool fft_unit(int id, int* out) { return false; }

    // Refreshes that follow a scale or position change.
    virtual void update_trigger_position(int id) {}
    // The trigger zones on this channel keep the codes of its old scale and position.
    virtual void update_trigger_area(int id) {}
    virtual void update_bus_positions(int id) {}
    virtual void clear_fft_hold(int id) {}
    virtual void move_area_zoom(bool notify) {}

    // Probe calibration of an analog channel: whether it is switched on, and the offset
    // its list holds for the fitted probe (volts at the tip).
    virtual bool probe_state(int ch) { return false; }
    virtual double probe_offset(int ch) { return 0; }

    // Drift compensation inputs.
    virtual bool drift_ready() { return false; }
    virtual double drift_coefficient(int ch) { return -0.0215; }
    virtual double cal_temperature() { return -100.0; }
    virtual double board_temperature() { return -100.0; }
    virtual bool calibration_running() { return false; }
    virtual bool factory_phase_calibrating() { return false; }

    // The answers of the link stack, for the hook report, which names the layer that
    // answers each; an answer left out here is one only this base gives.
    template <class G>
    static void answers(G& g) {
        using Stack = typename G::Stack;
        OSC_LINK(check_record_running);
        OSC_LINK(pass_fail_running);
        OSC_LINK(la_active);
        OSC_LINK(expand_status);
        OSC_LINK(update_acquire_status);
        OSC_LINK(set_acq_mode);
        OSC_LINK(get_acq_depth);
        OSC_LINK(set_acq_depth);
        OSC_LINK(math_probe_factor);
        OSC_LINK(math_unit);
        OSC_LINK(fft_unit);
        OSC_LINK(update_trigger_position);
        OSC_LINK(update_trigger_area);
        OSC_LINK(update_bus_positions);
        OSC_LINK(clear_fft_hold);
        OSC_LINK(move_area_zoom);
        OSC_LINK(probe_state);
        OSC_LINK(probe_offset);
        OSC_LINK(drift_ready);
        OSC_LINK(drift_coefficient);
        OSC_LINK(cal_temperature);
        OSC_LINK(board_temperature);
        OSC_LINK(calibration_running);
        OSC_LINK(factory_phase_calibrating);
    }
};

YLinks& y_links();
// Connects the parts; null reconnects the answers of absent parts.
void set_y_links(YLinks* links);
