#pragma once
// Amplitude, offset and calibration of the generator's two channels, and the object through
// which the generator's users reach its registers (ka_awg_reg). It chooses one of four
// output ranges for an amplitude and offset, sends the range's amplitude-correction table
// when it changed, writes the amplitude scale, and turns the offset into coarse and fine
// codes for both offset converter paths.
//
// Range state, last tables, the calibration store, the calibration parser and the serial
// text are one set for the process, guarded by one lock: an amplitude setting and a
// calibration parse may run on two threads at once.
#include "plugins/awg/awg_cal_store.h"

#include <cstddef>
#include <cstdint>
#include <string>

class ka_awg_reg;

class kel_awg_config {
public:
    static constexpr const char* kCalPath = "/HW_PARAM/LocalN.cal";
    static constexpr const char* kLegacyCalPath = "/HW_PARAM/Local.cal";
    static constexpr std::size_t kCalFileMax = 102400;
    static constexpr const char* kDefaultSerial = "12345678";

    // The one configuration: the first call builds the register link, brings it up and
    // loads the calibration; later calls return the same object.
    static kel_awg_config* create();
    static kel_awg_config* instance();  // null before create

    ka_awg_reg* reg() const { return reg_; }

    // Main entry: range, amplitude and offset (V peak to peak and V at the open output).
    void SetAmpOffset(std::uint8_t ch, double amplitude, double offset, double frequency);
    // Amplitude in a given range; flat sends a unity correction table.
    void SetAmp(std::uint8_t ch, int code, bool flat, double amplitude);
    // Offset codes in a given range; raw skips the calibration's correction.
    void SetDCOffset(std::uint8_t ch, int code, bool raw, double offset);
    void SetOffsetDAC(std::uint8_t ch, std::uint16_t coarse, std::uint16_t fine);

    // Register operations for the generator's users.
    void set_output_onoff(std::uint8_t ch, bool on);
    // Work mode 0..5 to the output-type register: ASK as AM, FSK and sweep as FM.
    void set_output_type(std::uint8_t ch, int work_mode);
    void set_wave_source(std::uint8_t ch, std::uint16_t source);
    void set_frequency(std::uint8_t ch, double hz);
    void set_attenuator(std::uint8_t ch, std::uint8_t code);
    void set_amp_scale(std::uint8_t ch, std::uint16_t value);
    static std::uint16_t output_type_register(int work_mode);

    // Calibration file. Load: "LocalN.cal", else the legacy "Local.cal"; false when neither
    // was read or the text did not parse (the store is then zero).
    bool LoadCalFile();
    // Writes "LocalN.cal" in one step (a reader never sees half a file); false on failure.
    bool SaveCalFile();
    // 1 when the text parsed, 0 when not; into the present store, not normalised.
    int ParseCalText(const char* text, std::size_t length);
    // Removes both files and zeroes the store; false when a file could not be removed.
    bool ClearCal();
    // The product's serial number (at most 63 characters) into the serial text, when it has one.
    void SyncSN();
    std::string GetSN();

    // A copy of the calibration store.
    awg_cal_store calibration() const;
    // Back to the power-up output state: no range chosen, no correction table sent.
    void reset_output_state();
    // The range in use on a channel; -1 before the first amplitude setting.
    int current_range(std::uint8_t ch) const;

private:
    explicit kel_awg_config(ka_awg_reg* reg) : reg_(reg) {}

    void apply_range(std::uint8_t ch, int code, double amplitude, double offset);
    void update_amp_table(std::uint8_t ch, int code, double amplitude);

    ka_awg_reg* reg_;
};
