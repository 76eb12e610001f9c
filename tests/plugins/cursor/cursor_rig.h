#pragma once
// The cursor control on the simulated board's real timebase, vertical and acquisition objects
// (so the timebase counts 125 columns per division): CH1 and CH2 open at 1 V per division and
// position 0, the timebase at 500 µs per division with the trigger at the centre, and one
// waveform window that shows CH1 and CH2. The controller's cells are fresh in every case.
#include "core/channel_order/ChannelOrder.h"
#include "plugins/math/MathControl.h"
#include "plugins/math/MathOpt.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "tests/support/sim_core_board.h"
#include "core/horizontal/x_scale_table.h"
#include "core/vertical/y_scale_table.h"

#include <memory>
#include <vector>

namespace osc::test {

struct CursorRig {
    SimCoreBoard& board = sim_core_board();
    XControl* x = nullptr;
    YControl* y = nullptr;
    kel_cursor_control& c = kel_cursor_control::instance();
    std::vector<std::unique_ptr<WaveWindow>> windows;
    WaveWindow* main = nullptr;

    static constexpr double kDivision = 500e-6;

    CursorRig() {
        if (!get_math_opt())
            math_opt_init();
        x = get_x_controller();
        y = get_y_controller();
        for (int ch = 0; ch < 12; ++ch)
            if (YModel* m = y->get_model(ch))
                m->set_active(ch < 2, false);
        for (int ch = 0; ch < 4; ++ch) {
            YModel* m = y->get_model(ch);
            m->set_probe(1, false);
            m->set_scale(static_cast<std::int8_t>(find_yscale_index(1000.0)), false);
            m->set_position(0, false);
            m->set_offset(0, false);
            m->set_invert(false, false);
            m->set_unit(0, false);
        }
        x->set_timebase_mode(0, false);
        x->set_scale_index(0, XSCALE_500US, false, false);
        x->set_time(0, false, false, 0.0);
        ChannelOrder::instance().select_channel(0);
        if (MathControl* mc = get_math_controller()) {
            mc->set_math_indep_win(0, false);
            for (int ch = 4; ch <= 7; ++ch)
                mc->set_advance_range(ch, 0, false);
        }
        c.init();
        kel_cursor_control::reset_for_test();
        main = add_window({0, 1});
    }

    WaveWindow* add_window(std::vector<int> sources) {
        windows.push_back(std::make_unique<WaveWindow>(0, 0, 1000, 424));
        for (int s : sources)
            windows.back()->add_source(s);
        return windows.back().get();
    }
};

} // namespace osc::test
