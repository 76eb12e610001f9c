#pragma once
// Factory diagnostics and small text helpers of the board: the range check of the factory
// gain codes, the argument mode of the diagnostics and the blank remover of the value
// formatter, and the endless temperature-versus-voltmeter log of the factory.
#include "runtime_utils/hook_members.h"

#include <cstdint>
#include <functional>

// The four gain codes of one channel and vertical scale (low byte gain1, high byte gain2,
// both signed), or null when the calibration data has none.
using GainCodeLookup = std::function<const std::int16_t*(int ch, int scale)>;

enum class GainCodeVerdict { ok, high, low };

// Prints every code of channels 0..count-1 over the twelve scales and stops at the first code
// with a byte outside -91..96 (HIGH before LOW), printing its margins.
GainCodeVerdict check_gain_code_table(int channel_count, const GainCodeLookup& codes);
// The same over the factory calibration data, loaded from its file first.
void check_gain_codes(int channel_count);

// a + b lies in -128..127.
bool fits_signed_byte(std::int16_t a, std::int16_t b);
// (b - a) x 1.5216 / 1.9230769 in single precision.
float gain_code_margin(std::int16_t a, std::int16_t b);

// What the temperature test log works with. The voltmeter's wiring fills the program's whole
// (temperature_test_program_ops(), plugins/dvm/dvm_wiring.h); tests give their own. An empty
// entry: nothing prepared, readings invalid, no temperature, no sleep, running for ever.
struct TemperatureTestOps {
    std::function<void(int ch)> prepare_channel;                  // readout on, AC RMS, channel open
    std::function<bool(int ch, double* volts)> read_volts;         // the voltmeter in AC RMS mode
    std::function<bool(float* celsius)> read_temperature;          // sensor 2 of the board reader
    std::function<void(int ms)> sleep_ms;
    std::function<bool()> keep_running;                            // empty: for ever

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = TemperatureTestOps;
        OSC_FILLS(prepare_channel);
        OSC_FILLS(read_volts);
        OSC_FILLS(read_temperature);
        OSC_FILLS(sleep_ms);
        OSC_FILLS_NOT(keep_running, "the temperature log runs for the life of the program");
    }
};
TemperatureTestOps& temperature_test_ops();
// Appends "temperature,CH1,CH2,CH3,CH4" lines ("%f,%f,%f,%f,%f\r\n") to "/TEMP.CSV" every
// 10 s once all four readings are valid; an invalid reading is tried again after a short
// sleep. Returns 0 only when the file cannot be opened (or, in tests, when keep_running says
// stop: 1); otherwise never returns.
constexpr int kTemperatureTestRetryMs = 100;
int temperature_test_log(const TemperatureTestOps& ops);
int temperature_test_log();

// 2 at the first argument beginning with the character 2, else 4; each argument is echoed.
int arg_mode(int argc, char** argv);
[[noreturn]] void exit_success();

// Removes every blank in place, the freed tail filled with zero bytes.
void remove_spaces(char* text);
// remove_spaces on a non-null text, returning it; null for null.
char* remove_spaces_checked(char* text);
