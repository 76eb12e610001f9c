#pragma once
// The hardware side of the trigger. It owns no settings: its callbacks run on the
// acquisition thread when the hardware command table executes a pending trigger slot, read
// trigger set 0 back through TriggerControl and write the FPGA trigger registers through
// hw_interface. Nothing is cached between runs except what the register operations keep
// themselves (the hysteresis writer skips unchanged widths).
//
// Callback slots (registered by bind_callbacks under the table's names):
//   2, 7, 8, 9, 11, 12, 13  set_trigger_voltage_to_hw
//   6, 13                   set_trigger_mode_to_hw
//   7, 13                   set_trigger_type_to_hw
//   8, 13                   set_trigger_source_to_hw
//   10, 13, 15              set_trigger_holdoff_to_hw
//   8, 11, 13               set_trigger_parameter
//   29                      trigger_area_hw_sync
#include <cstdint>

class AcquireSystem;
class TriggerControl;
class hw_interface;

class TriggerSystem {
public:
    // Empty acquisition link; control and hardware stay null until init() or attach().
    TriggerSystem();
    TriggerSystem(const TriggerSystem&) = delete;
    TriggerSystem& operator=(const TriggerSystem&) = delete;

    // Creates the program's trigger controller and takes it and the hardware interface
    // (true when the controller exists).
    bool init();
    // Uses the given objects instead (tests, or a second system over other objects).
    void attach(TriggerControl* control, hw_interface* hw);
    // Stores the acquisition link here and in the controller.
    void link_acquire_system(AcquireSystem* system);
    AcquireSystem* acquire_system() const { return acquire_; }
    TriggerControl* control() const { return control_; }
    hw_interface* hardware() const { return hw_; }

    // Binds every trigger callback under its table name; unbind_callbacks removes them.
    void bind_callbacks();
    static void unbind_callbacks();

    // ------------------------------------------------------------ sources and words
    // The source the FPGA triggers on: the row-1 source for setup/hold with a non-zero
    // condition, the pattern's edge source for pattern, else the row-0 source. For
    // pattern this also brings the row-0 polarity in line with the edge direction.
    int get_trigger_source();
    // 60-bit state words: 3 bits per source 0..19 at bit 3i, 2 (don't care) for a source
    // that is unavailable (analog channel off, digital lines while the digital channels
    // are off).
    std::uint64_t get_pattern_word();
    std::uint64_t get_duration_pattern_word();
    // The word of 20 symbols with the current availability of the sources.
    std::uint64_t pattern_word_of(const unsigned char* codes);
    // Whether source i (0..19) takes part in a pattern.
    bool source_available(int i);
    // The FPGA code of register 544 for a trigger type.
    static int fpga_type_code(int type, int sent_select, int i2s_format);

    // ------------------------------------------------------------ command callbacks
    void set_trigger_mode_to_hw();
    void set_trigger_type_to_hw();
    void set_trigger_source_to_hw();
    void set_trigger_holdoff_to_hw();
    void set_trigger_parameter();
    void set_trigger_voltage_to_hw();
    void trigger_area_hw_sync();

    // ------------------------------------------------------------ levels and comparators
    // A position source of -1 stands for the source itself.
    void sync_source_level(int source, int position_source);
    void sync_source_front_end(int source);
    void trigger_set_softvalue(int ch, int level, int position_source);
    void set_channel_softvalue(int ch, int level, int position_source);
    // The ADC code of a level of a source; *position receives the raw position.
    void calc_level_code(int source, int level, int* position, int* code, int position_source);
    bool is_level_inverted(int source);
    int get_sensitivity(int scale_index);

    // ------------------------------------------------------------ per-type parameters
    // Each reads set 0; those that set_trigger_parameter calls for every type act only for
    // their own type (pulse, video, runt, timeout).
    void trigger_pulse_hw_sync();
    void trigger_video_hw_sync();
    void trigger_slew_hw_sync();
    void trigger_runt_hw_sync();
    void trigger_window_hw_sync();
    void trigger_delay_hw_sync();
    void trigger_timeout_hw_sync();
    void trigger_duration_hw_sync();
    void trigger_setup_hold_hw_sync();
    void trigger_nth_edge_hw_sync();
    void trigger_extremum_hw_sync();
    void trigger_uart_hw_sync();
    void trigger_i2c_hw_sync();
    void trigger_spi_hw_sync();
    void trigger_can_hw_sync();
    void trigger_can_fd_hw_sync();
    void trigger_can_xl_hw_sync();
    void trigger_lin_hw_sync();
    void trigger_flexray_hw_sync();
    void trigger_i2s_hw_sync();
    void trigger_mil1553b_hw_sync();
    void trigger_manchester_hw_sync();
    void trigger_sent_hw_sync();
    void trigger_arinc429_hw_sync();
    void trigger_1_wire_hw_sync();
    void trigger_i3c_hw_sync();

    // ------------------------------------------------------------ shared register helpers
    // Set 0's type and the source of one of its rows.
    int trigger_type() const;
    int row_source(int row) const;
    // Register 518 (condition) and register 16 (edge / polarity).
    void write_condition(int condition);
    void write_slope(int slope);
    // Time registers 536/538 and 540/542; counts beyond 32 bits saturate.
    void write_time_min(std::uint64_t counts);
    void write_time_max(std::uint64_t counts);
    // Condition, slope, lower and upper time, in that order.
    void write_time_window(int condition, int slope, std::uint64_t min, std::uint64_t max);
    // Register 48 with the EXT (32), EXT/5 (33) and AC-line (34) codes.
    void write_channel(int source);
    // Registers 522 (A) and 524 (B): (polarity << 5) | source.
    void write_a_select(int polarity, int source);
    void write_b_select(int polarity, int source);
    // Register 534: the window polarity.
    void write_window_polarity(int polarity);
    // Register 520: the edge count, low 16 bits.
    void write_edge_count(std::uint64_t n);
    // Registers 526..532: a 64-bit state word, lowest 16 bits first.
    void write_pattern(std::uint64_t word);
    // Registers 2604/2606: a 32-bit bit period or idle count.
    void write_bit_period(std::uint32_t count);
    // The serial-bus bit time of a rate in 6.25 ps units (160e9 / rate); 0 for rate 0.
    static std::uint32_t bit_time_count(std::uint32_t rate);
    // Register 2614 := the row-0 source in bits 10..14, every other bit 0.
    void write_bus_source();
    // One 16-bit register; a wider value loses its upper bits.
    void write_reg(std::uint16_t addr, std::uint32_t value);

private:
    // The command callbacks do nothing until the controller and the hardware exist.
    bool ready() const { return control_ && hw_; }

    AcquireSystem* acquire_ = nullptr;
    TriggerControl* control_ = nullptr;
    hw_interface* hw_ = nullptr;
};

// Creates the process's trigger system (and controller) once and publishes it; true.
bool create_trigger_system();
// The instance, null before create_trigger_system.
TriggerSystem* get_trigger_system();
