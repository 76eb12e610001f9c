#pragma once
// The simulated board with the math operations (and through them the FFT controller) and their
// layers over the pipeline's, the timebase's and the vertical controller's links, stacked as the
// start-up stacks them.
#include "core/acquire/AcqLinks.h"
#include "core/acquire/AcquireCoreProvider.h"
#include "plugins/math/MathOpt.h"
#include "core/trigger/TriggerAxisLinks.h"
#include "core/vertical/YXLinks.h"
#include "plugins/math/fft_links.h"
#include "plugins/math/fft_views.h"
#include "plugins/math/math_links.h"
#include "ui/10_3_inch/math/math_dock_links.h"
#include "tests/support/sim_core_board.h"

namespace osc::test {

inline SimCoreBoard& math_sim_board() {
    static SimCoreBoard& b = []() -> SimCoreBoard& {
        SimCoreBoard& board = sim_core_board();
        set_acq_links(new WithMathAcqLinks<WithFftAcqLinks<AcqLinks>>());
        set_x_links(
            new WithMathXLinks<WithFftXLinks<WithAcquireXLinks<WithTriggerXLinks<WithVerticalXLinks<XLinks>>>>>());
        set_y_links(new WithMathYLinks<WithFftYLinks<WithTriggerYLinks<YLinks>>>());
        math_opt_init();
        connect_math_dock_links();
        connect_fft_views();
        return board;
    }();
    return b;
}

} // namespace osc::test
