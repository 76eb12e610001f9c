#pragma once
// Start-up compensation of the analog inputs' offset drift with the board temperature.
// At the end of core initialisation each channel's offset is measured with the FPGA's
// voltmeter at the most sensitive scale and related to how far the board is from the
// temperature of the automatic calibration; the resulting coefficient (mV per kelvin) is
// what the vertical baseline corrects each channel's offset by. A small file keeps the
// last accepted coefficient per channel with the temperature difference it was taken at,
// for start-ups where nothing usable can be measured.
#include "runtime_utils/hook_members.h"

#include <functional>

class YControl;

// The instrument path of the coefficient file.
constexpr const char* kDriftCompensationFile = "/Temperature_drift_compensation.txt";
constexpr double kDriftDefaultCoefficient = -0.0215;

// What the measurement reads from parts outside the vertical controller. Empty members take
// the program's own: the automatic calibration's temperature, channel 2 of the board
// temperature reader (-100 when the read fails), and the inversion recorded with the data.
struct DriftCompensationInputs {
    std::function<double()> calibration_temperature;
    std::function<double()> board_temperature;
    std::function<bool(int ch)> data_inverted;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = DriftCompensationInputs;
        OSC_FILLS_NOT(calibration_temperature, "a seam for tests: empty, the compensation reads the calibration data");
        OSC_FILLS_NOT(board_temperature, "a seam for tests: empty, the compensation reads the board sensor");
        OSC_FILLS_NOT(data_inverted, "a seam for tests: empty, the compensation reads the channel set");
    }
};
void set_drift_compensation_inputs(DriftCompensationInputs in);
// The inputs set last, in place (the hook list describes them).
DriftCompensationInputs& drift_compensation_inputs();

// Measures and stores the four coefficients; restores every channel's settings afterwards.
// Runs on the main thread during start-up; y null means the process's vertical controller.
void temperature_drift_compensation(YControl* y = nullptr);

// The four coefficients (mV per kelvin), -0.0215 each until measured.
double* get_temperature_drift_coefficients();
// False while the measurement runs; the baseline ignores the coefficients until it is true.
bool temperature_compensation_ready();
// Back to the state before the first measurement (tests simulating a restart).
void reset_temperature_drift_compensation();
