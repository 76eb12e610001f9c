#pragma once
// The acquisition core's questions about the vertical controller and channel models,
// answered from the real objects. A mixin over the provider the process connects (for
// example over the front end's provider): `WithVerticalCore<FrontEndCoreProvider>`.
#include "core/hardware/AcqCoreProvider.h"
#include "core/vertical/YControl.h"

template <class Base = AcqCoreProvider>
class WithVerticalCore : public Base {
public:
    bool y_controller_exists() override { return get_y_controller() != nullptr; }
    int adc_mode(int ch) override { return record(ch).adc_mode; }
    int bandwidth_limit(int ch) override {
        YModel* m = model(ch);
        return m ? m->get_bandwidth() : 0;
    }
    bool channel_active(int id) override {
        YModel* m = model(id);
        return m && m->get_active();
    }
    bool waveform_valid(int id) override {
        YModel* m = model(id);
        return m && m->get_wave_valid();
    }
    bool channel_hidden(int id) override {
        YModel* m = model(id);
        return m && m->get_hidden();
    }
    void set_channel_select_val(int id) override {
        if (YControl* y = get_y_controller())
            y->set_channel_select_val(id, true);
    }
    void set_channel_active_checked(int id, bool on) override {
        if (YControl* y = get_y_controller())
            y->set_channel_active_checked(id, on, true);
    }

private:
    static YModel* model(int id) {
        YControl* y = get_y_controller();
        return y && id >= 0 && id <= 15 ? y->get_model(id) : nullptr;
    }
    static CHANNEL_HW_INFO record(int ch) {
        CHANNEL_HW_INFO info;
        if (YControl* y = get_y_controller())
            y->get_channel_hw_info(&info, ch);
        return info;
    }
};
