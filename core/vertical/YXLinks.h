#pragma once
// The timebase's questions about the vertical side, answered by the vertical controller.
// A mixin so that the acquisition parts can stack their own answers on the same links:
// `set_x_links(new WithVerticalXLinks<XLinks>())`, or over another links class.
#include "core/horizontal/XLinks.h"
#include "core/vertical/YControl.h"

template <class Base = XLinks>
class WithVerticalXLinks : public Base {
public:
    bool channel_active(int ch) override {
        YModel* m = model(ch);
        return m && m->get_active();
    }
    bool set_vertical_position(int ch, int position, bool notify) override {
        YModel* m = model(ch);
        return m && m->set_position(static_cast<std::int16_t>(position), notify);
    }
    void move_vertical_position(int ch, int delta, bool) override {
        if (YControl* y = get_y_controller())
            y->move_position(ch, delta);
    }
    void set_channel_active(int ch, bool on) override {
        if (YControl* y = get_y_controller())
            y->set_channel_active(ch, on);
    }
    bool has_custom_bandwidth_channel() override {
        YControl* y = get_y_controller();
        return y && y->has_custom_bandwidth_channel();
    }
    double get_custom_bw(int ch) override {
        YModel* m = model(ch);
        return m ? m->get_custom_bw() : 50;
    }

private:
    static YModel* model(int ch) {
        YControl* y = get_y_controller();
        return y && ch >= 0 && ch <= 15 ? y->get_model(ch) : nullptr;
    }
};
