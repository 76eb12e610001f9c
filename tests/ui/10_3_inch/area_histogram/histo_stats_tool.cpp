// Runs the vertical area histogram over acquisitions of CH1's sine on the simulated board and
// writes <dir>/reply.bin (the remote statistics reply) and <dir>/hits.txt (the conversion of
// a code to volts, "a b", then one "code count" line per occupied code).
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "board/sim/fpga/SimAcquisition.h"
#include "core/trigger/TriggerControl.h"
#include "tests/plugins/cursor/cursor_rig.h"
#include "core/area_zoom/kel_area_histo_control.h"
#include "core/area_zoom/kel_area_trans.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <out-dir>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    osc::test::CursorRig rig;
    AcquireControl* ctl = get_acquire_controller();
    AcquireSystem* sys = get_acquire_system();
    TriggerControl* tc = get_trigger_controller();
    if (!ctl || !sys || !tc)
        return 1;
    rig.board.acq.set_signals(osc::sim::SimBoardSignals{});  // 1 kHz sine on CH1
    tc->set_trigger_src(0, 0, 0, true);
    tc->set_trigger_mode(0, 0, true);
    ctl->set_acq_mode(ACQ_MODE_NORMAL, true);
    ctl->run(6);
    auto settle = [&] {
        for (int i = 0; i < 4 && !rig.board.manager->is_idle(); ++i)
            rig.board.manager->execute(ctl->get_acq_status() != 0);
    };
    settle();

    kel_area_histo_control& h = kel_area_histo_control::instance();
    h.init();
    kel_area_histo_control::reset_for_test();
    h.set_ch_id(0, true);
    h.set_type(1, true);
    h.default_win();
    h.set_is_on(1, true);
    for (int i = 0; i < 3; ++i) {
        settle();
        rig.board.acq.complete_acquisition();
        sys->read(false);
        h.update_snap();
    }
    if (h.get_total() == 0)
        return 1;

    char reply[512];
    const int n = h.format_result_block(reply, sizeof reply);
    FILE* f = std::fopen((dir + "/reply.bin").c_str(), "wb");
    if (!f || n <= 0 || std::fwrite(reply, 1, static_cast<std::size_t>(n), f) != static_cast<std::size_t>(n))
        return 1;
    std::fclose(f);
    f = std::fopen((dir + "/hits.txt").c_str(), "w");
    if (!f)
        return 1;
    std::fprintf(f, "%.17g %.17g\n", get_voltage_from_y_adc(0, 0), get_voltage_from_y_delta(0, 1));
    const auto bins = h.get_ver_bins();
    for (int c = 0; c < kel_area_histo_control::kCodes; ++c)
        if (bins[c])
            std::fprintf(f, "%d %llu\n", c, static_cast<unsigned long long>(bins[c]));
    return std::fclose(f) == 0 ? 0 : 1;
}
