#pragma once
// The simulated board with the math operations (and through them the FFT controller) and their
// layers over the pipeline's, the timebase's and the vertical controller's links, stacked as the
// start-up stacks them.
#include "AcqLinks.h"
#include "AcquireCoreProvider.h"
#include "MathOpt.h"
#include "TriggerAxisLinks.h"
#include "YXLinks.h"
#include "fft_links.h"
#include "fft_views.h"
#include "math_links.h"
#include "sim_core_board.h"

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
