// The running program's counters and voltmeter: on the program's FPGA, following the
// acquisition engine's test signals.
#include "board/sim/fpga/SimAcquisition.h"
#include "board/sim/fpga/SimCounter.h"
#include "board/sim/frontend/SimFrontEnd.h"
#include "board/sim/fpga/SimVoltmeter.h"

namespace osc::sim {
namespace {
// The board's temperature as the program reads it (the sensor its drift compensation asks),
// and the temperature recorded in the calibration image the board comes with.
constexpr int kBoardSensor = 2;
constexpr double kImageCalibrationC = 50.0;
} // namespace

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
    // acquisition engine's signals through the front end. Its input stages drift with the
    // temperatures the program reckons with: the board's sensor against the temperature of the
    // calibration image. With any other pair the start-up's drift compensation would measure a
    // drift the program's own figures do not give, and move every trace by the difference.
    static SimVoltmeter* v = [] {
        auto* m = new SimVoltmeter(sim_fpga(), &sim_acquisition().code_model());
        SimBoardTemperature t = m->temperature();
        t.calibration_c = kImageCalibrationC;
        m->set_temperature(t);
        m->load_board_file();
        m->set_board_sensor([] { return sim_front_end().hwmon.millideg(kBoardSensor) / 1000.0; });
        m->set_code_source([](int ch, double t0, double dt, std::uint16_t* out, std::size_t n) {
            sim_acquisition().input_codes(ch, t0, dt, out, n);
        });
        return m;
    }();
    return *v;
}

} // namespace osc::sim
