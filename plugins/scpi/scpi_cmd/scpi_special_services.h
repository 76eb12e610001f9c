#pragma once
// What the common and service commands ("SPECIAL_CMD") ask of instrument services that are
// reached through a provider rather than called directly, one struct per subsystem that
// answers, each filled whole by one function: the acquisition core (product identity, run
// control, status, autoset, the display work buffer), the display settings (the colour
// table) and the factory-test record, filled beside the commands; the default setup, the
// storage windows (the waveform file header) and the bottom bar (the pointer cells), filled by
// their window families; the signal generator's calibration operations, filled by the
// generator, and its channel operations, filled by its controller. The first three stay
// links although filled in this folder: the commands' tests answer in place of the core, the
// display and the record.
//
// Each provider is a function object; an empty one means the service is not part of this
// build, and the command that needs it fails with -200 "Execution error" (the identity is the
// exception: it has a built-in default). Providers are installed once at start-up, before any
// transport runs, and only read afterwards. Providers that change the instrument are called
// with "mtxMainThread" held by the command.
#include "runtime_utils/hook_members.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct scpi_identity {
    std::string manufacturer;
    std::string product;
    std::string serial; // may be empty
};

// The acquisition core and the product identity.
struct scpi_special_services {
    // *IDN? and the generator's calibration serial; false when there is no identity.
    std::function<bool(scpi_identity* out)> identity;
    // :RUN (start with a run request) and :STOP, each followed by the LED refresh command.
    std::function<bool()> run;
    std::function<bool()> stop;
    // The acquisition status (0 stopped, 1..5 running, 5 scan/roll, 6 run requested).
    std::function<int()> acq_status;
    // The autoset takes "mtxMainThread" itself (the command holds no lock).
    std::function<bool()> autoset;
    // The acquisition system's display work buffer: its bytes and how many it holds.
    std::function<const std::uint8_t*(std::size_t* size)> display_work_buffer;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = scpi_special_services;
        OSC_FILLS(identity);
        OSC_FILLS(run);
        OSC_FILLS(stop);
        OSC_FILLS(acq_status);
        OSC_FILLS(autoset);
        OSC_FILLS(display_work_buffer);
    }
};

// The providers in use; they start as scpi_default_services().
scpi_special_services& scpi_services();
// The providers of this build: product identity, and run control, status, autoset and the
// display work buffer of the acquisition.
scpi_special_services scpi_default_services();
// The product identity (manufacturer, product name, serial number); before it exists, the
// manufacturer text with the model name "TALVENOXA" and no serial.
bool scpi_default_identity(scpi_identity* out);

// The display settings.
struct scpi_display_services {
    // The display colour table of the current settings (1024 entries).
    std::function<bool(std::uint32_t* table)> color_table;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = scpi_display_services;
        OSC_FILLS(color_table);
    }
};
scpi_display_services& get_scpi_display_services();
// The colour table the display builds from its brightness and colour temperature.
scpi_display_services scpi_display_program_services();

// The factory-test record: id card text (get and set) and test result text, shared by the
// sessions of both transports.
struct scpi_factory_record_services {
    std::function<bool(std::string* out)> get_id_card;
    std::function<bool(const std::string& text)> set_id_card;
    std::function<bool(std::string* out)> get_test_result;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = scpi_factory_record_services;
        OSC_FILLS(get_id_card);
        OSC_FILLS(set_id_card);
        OSC_FILLS(get_test_result);
    }
};
scpi_factory_record_services& get_scpi_factory_record_services();
// The record of the factory test (its id card kept in its file as well).
scpi_factory_record_services scpi_factory_record_program_services();

// The default setup.
struct scpi_default_setup_services {
    // Resets every setting to its default; the user's files stay.
    std::function<bool()> restore_default_settings;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = scpi_default_setup_services;
        OSC_FILLS(restore_default_settings);
    }
};
scpi_default_setup_services& get_scpi_default_setup_services();

// The storage windows' waveform file writer.
struct scpi_frame_file_services {
    // Writes the waveform file header of the enabled analog channels into buf; its length.
    std::function<std::size_t(std::uint8_t* buf, std::size_t size)> frame_file_header;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = scpi_frame_file_services;
        OSC_FILLS(frame_file_header);
    }
};
scpi_frame_file_services& get_scpi_frame_file_services();

// The bottom bar.
struct scpi_pointer_services {
    // The status bar's pointer cells, set without notification.
    std::function<void(int x, int y)> set_mouse_cells;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = scpi_pointer_services;
        OSC_FILLS(set_mouse_cells);
    }
};
scpi_pointer_services& get_scpi_pointer_services();

// Largest calibration text the generator takes, as from its calibration file.
constexpr std::uint32_t kAwgCalTextMax = 102400;

// Operations of the signal generator used by its calibration commands (channel 0 or 1).
struct scpi_awg_services {
    std::function<void(int channel, int value)> set_reg_896;
    std::function<void(int channel, double frequency)> set_freq;
    std::function<void(int channel, const std::int16_t* samples, int count)> send_base_wave;
    std::function<void(int channel, int value)> set_reg_930;
    // The output relay alone: what shows the output does not hear of it (the controller's
    // switch, scpi_awg_channel_services, is used when there is one).
    std::function<void(int channel, bool on)> set_output_relay;
    std::function<void(int channel, int att, bool mode_flag, double amplitude)> set_amp;
    std::function<void(int channel, int att, bool raw, double offset)> set_offset_dac;
    std::function<bool()> cal_load;
    std::function<bool()> cal_save;
    std::function<bool()> cal_delete;
    // The calibration text, always ending in a line end; true when it parsed.
    std::function<bool(const char* text, std::size_t length)> cal_parse;

    bool present() const { return static_cast<bool>(set_reg_896); }

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = scpi_awg_services;
        OSC_FILLS(set_reg_896);
        OSC_FILLS(set_freq);
        OSC_FILLS(send_base_wave);
        OSC_FILLS(set_reg_930);
        OSC_FILLS(set_output_relay);
        OSC_FILLS(set_amp);
        OSC_FILLS(set_offset_dac);
        OSC_FILLS(cal_load);
        OSC_FILLS(cal_save);
        OSC_FILLS(cal_delete);
        OSC_FILLS(cal_parse);
    }
};
scpi_awg_services& get_scpi_awg_services();

// The generator controller's channel operations: reprogramming a channel from its settings and
// switching its output through its cell (so the output's cell, its tile and the generator
// window follow a remote switch as they follow a tap). Without them a channel cannot be
// reprogrammed and the output switch reaches only the relay.
struct scpi_awg_channel_services {
    std::function<void(int channel)> apply_channel;
    std::function<void(int channel, bool on)> set_output_switch;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = scpi_awg_channel_services;
        OSC_FILLS(apply_channel);
        OSC_FILLS(set_output_switch);
    }
};
scpi_awg_channel_services& get_scpi_awg_channel_services();
