// The running program's counters and voltmeter: on the program's FPGA, following the
// acquisition engine's test signals.
#include "SimAcquisition.h"
#include "SimCounter.h"
#include "SimVoltmeter.h"

namespace osc::sim {

SimCounter& sim_counter() {
    // Lives for the process, like the FPGA it sits on.
    static SimCounter* c = [] {
        auto* counter = new SimCounter(sim_fpga());
        counter->set_signal_source([] { return sim_acquisition().signals(); });
        return counter;
    }();
    return *c;
}

SimVoltmeter& sim_voltmeter() {
    // Lives for the process, like the FPGA it sits on: the held channel's codes come from the
    // acquisition engine's signals through the front end.
    static SimVoltmeter* v = [] {
        auto* m = new SimVoltmeter(sim_fpga(), &sim_acquisition().code_model());
        m->load_board_file();
        m->set_code_source([](int ch, double t0, double dt, std::uint16_t* out, std::size_t n) {
            sim_acquisition().input_codes(ch, t0, dt, out, n);
        });
        return m;
    }();
    return *v;
}

} // namespace osc::sim
