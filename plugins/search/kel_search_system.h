#pragma once
// The search settings as FPGA register values: hardware command slot 35 runs
// search_param_hw_sync (the whole condition of the current type, then a search pass) and
// search_type_hw_sync (the type register); the decode synchronisation of bus 4 calls
// search_param_hw_sync after writing the thresholds.
//
// Registers (16 bits; 32-bit values low half first, the symbol word lowest half first):
//   2962 decode_232       the source code in bits 8..15
//   3020 search_type      the type code
//   3022 search_config    per type: edge its edge type; pulse width and runt polarity << 3 |
//                         condition << 4; slope and window edge type | condition << 4; delay
//                         edge 2 << 11 | line-1 source << 6 | condition << 4 | edge 1; timeout
//                         its edge type; duration condition << 4; setup/hold data type << 11 |
//                         line-0 source << 6 | condition << 4 | edge type; Nth edge its slope;
//                         pattern 1 when its first edge symbol falls
//   3024/3026, 3028/3030  upper and lower time limit in samples
//   3034..3040            3-bit symbol of each source (CH1 in bits 0..2); sources that are
//                         off count as "don't care"
//   3042                  Nth-edge count
#include "plugins/decode/DecodeLinks.h"

#include <cstdint>

class hw_interface;
class kel_search_control;
class search_mark;

class kel_search_system {
public:
    // Null arguments: the process's control, store and register operations (looked up at
    // each call).
    explicit kel_search_system(kel_search_control* control = nullptr, search_mark* mark = nullptr,
                               hw_interface* hw = nullptr);

    static kel_search_system* instance();

    void search_param_hw_sync();
    // The whole condition of the current type without a pass (the whole-record read
    // programs it again before reading).
    void write_condition();
    void search_type_hw_sync();
    void search_edge_hw_sync();
    void search_pulse_width_hw_sync();
    void search_slope_hw_sync();
    void search_runt_hw_sync();
    void search_window_hw_sync();
    void search_delay_hw_sync();
    void search_timeout_hw_sync();
    void search_duration_hw_sync();
    void search_setuphold_hw_sync();
    void search_nth_edge_hw_sync();
    void search_pattern_hw_sync();
    std::uint64_t pack_pattern_code() const;
    std::uint64_t pack_duration_code() const;

    // A time count of `unit_ns` as samples at the record's sample rate, limited to 32 bits.
    std::uint32_t to_samples(std::uint64_t counts, double unit_ns) const;

    // Binds (unbinds) slot 35's callbacks by name.
    void bind_callbacks();
    static void unbind_callbacks();

private:
    kel_search_control* control() const;
    hw_interface* hw() const;
    std::uint64_t pack(const std::uint8_t* code) const;

    kel_search_control* control_;
    search_mark* mark_;
    hw_interface* hw_;
};

// The decode controller's search links: it asks the search for its type (line count,
// thresholds) and runs its synchronisation after writing bus 4's thresholds.
DecodeSearchLinks search_decode_links();

// The search's start-up: the control with its cells, the event store and the register
// programming with slot 35's callbacks; the decode controller's search seams answer from
// here. Runs once, before the hardware manager is built and before the settings load; 1.
int search_system_init();
