#pragma once
// What the common and service commands ("SPECIAL_CMD") ask of instrument services that are
// reached through a provider rather than called directly: product identity, run control,
// autoset, default settings, the acquisition's display work buffer, the factory-test record,
// the signal generator's calibration and the status bar's pointer cells.
//
// Each provider is a function object; an empty one means the service is not part of this
// build, and the command that needs it fails with -200 "Execution error" (the identity is the
// exception: it has a built-in default). Providers are installed once at start-up, before any
// transport runs, and only read afterwards. Providers that change the instrument are called
// with "mtxMainThread" held by the command.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct scpi_identity {
    std::string manufacturer;
    std::string product;
    std::string serial; // may be empty
};

// Largest calibration text the generator takes, as from its calibration file.
constexpr std::uint32_t kAwgCalTextMax = 102400;

// Operations of the signal generator used by its calibration commands (channel 0 or 1).
struct scpi_awg_services {
    std::function<void(int channel, int value)> set_reg_896;
    std::function<void(int channel, double frequency)> set_freq;
    std::function<void(int channel, const std::int16_t* samples, int count)> send_base_wave;
    std::function<void(int channel, int value)> set_reg_930;
    std::function<void(int channel, bool on)> set_output_switch;
    std::function<void(int channel, int att, bool mode_flag, double amplitude)> set_amp;
    std::function<void(int channel, int att, bool raw, double offset)> set_offset_dac;
    std::function<void(int channel)> apply_channel;
    std::function<bool()> cal_load;
    std::function<bool()> cal_save;
    std::function<bool()> cal_delete;
    // The calibration text, always ending in a line end; true when it parsed.
    std::function<bool(const char* text, std::size_t length)> cal_parse;

    bool present() const { return static_cast<bool>(set_reg_896); }
};

struct scpi_special_services {
    // *IDN? and the generator's calibration serial; false when there is no identity.
    std::function<bool(scpi_identity* out)> identity;
    // :RUN (start with a run request) and :STOP, each followed by the LED refresh command.
    std::function<bool()> run;
    std::function<bool()> stop;
    // The acquisition status (0 stopped, 1..5 running, 5 scan/roll, 6 run requested).
    std::function<int()> acq_status;
    std::function<bool()> autoset;
    // Resets every setting to its default; the user's files stay.
    std::function<bool()> restore_default_settings;
    // The acquisition system's display work buffer: its bytes and how many it holds.
    std::function<const std::uint8_t*(std::size_t* size)> display_work_buffer;
    // The display colour table of the current settings (1024 entries).
    std::function<bool(std::uint32_t* table)> color_table;
    // Writes the waveform file header of the enabled analog channels into buf; its length.
    std::function<std::size_t(std::uint8_t* buf, std::size_t size)> frame_file_header;
    // The factory-test record: id card text (get and set) and test result text.
    std::function<bool(std::string* out)> get_id_card;
    std::function<bool(const std::string& text)> set_id_card;
    std::function<bool(std::string* out)> get_test_result;
    // The status bar's pointer cells, set without notification.
    std::function<void(int x, int y)> set_mouse_cells;
    scpi_awg_services awg;
};

// The providers in use; they start as scpi_default_services().
scpi_special_services& scpi_services();
// The providers of this build: product identity, and run control, status and the display work
// buffer of the acquisition; the others are empty.
scpi_special_services scpi_default_services();
// The product identity (manufacturer, product name, serial number); before it exists, the
// manufacturer text with the model name "TALVENOXA" and no serial.
bool scpi_default_identity(scpi_identity* out);
