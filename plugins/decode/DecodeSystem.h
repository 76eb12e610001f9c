#pragma once
// The programming of the FPGA's one serial-bus decoder engine, which the four decode buses
// share: before each decode pass of a bus the decoder gets the bus's select code, the
// comparator thresholds of its analog sources and its protocol words; entry 4, the search
// engine, gets only its thresholds here. Every value is read through the decode controller;
// every register goes out through the acquisition core's register operations.
//
// Register layouts (16-bit registers; bits not listed are 0; "src n" is the low five bits of
// the source of line n):
//   decode_232 (2962)     UART: 0 bit order, 1 two stop bits, 2-5 data bits + 5, 6-7 parity,
//                         8-12 src 0, 13 polarity. Other one-line protocols: 8-12 src 0, and
//                         CAN FD 0 signal type, FlexRay 0-1 its two bits, Manchester 13 polarity.
//   decode_spi_cs (2964)  SPI: 0-4 src 2, 5-9 src 0, 10-14 src 1. I2S: the frame source
//                         (src 3 in TDM, else src 2), 5-9 src 0, 10-14 src 1.
//   decode_spi_sel (2966) SPI: 5-12 word width, 13 MSB first, 14 idle framing, 15 MOSI
//                         polarity. I3C: 0-1 mode.
//   decode_spi_pol (2968) SPI: 0 MISO polarity, 1 CS level, 2 clock edge. I2C: 3 ten-bit
//                         addresses, 4-8 src 0, 9-13 src 1. I3C: 4-8 src 0, 9-13 src 1. CAN and
//                         CAN XL: 14 signal kind. 1-Wire: the speed mode.
//   decode_can_fd_type (2984) 0 signal type. decode_lin (2986) 0 polarity, 1-4 data length,
//   5 identifier parity, 6 fixed length, 7 version. decode_flexray (2988) 0 channel, 1 line.
//   decode_i2s (2990) 0 edge, 1 word-select (TDM: sync) polarity, 2 data polarity, 3 bit
//   order, 4-9 word length (TDM: data bits per channel), 10-11 format. decode_tdm (2992) 0-5
//   clocks per slot, 6-12 channels. decode_tdm_bit (2994) 0-5 bit delay, 6-12 channels.
//   decode_1553_kind (2996) 0-1 polarity, 2 block, 3 word format.
//   decode_man_* (3006..3014) the Manchester fields in half bits. decode_sent (3016) 0 pause,
//   1-4 nibbles, 5 display, 6-10 sync tolerance in ticks of 56, 11-12 low tolerance.
#include "core/hardware/DATA_ZOOM_INFO.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <unordered_map>

class DecodeControl;
class DecodeRecordStore;
class hw_interface;

namespace decode_reg {
constexpr std::uint16_t associate_trig = 2560;
constexpr std::uint16_t soft1_cmp_ch1 = 2562;  // + 2 per channel, level 0
constexpr std::uint16_t soft2_cmp_ch1 = 2570;  // + 2 per channel, level 1
constexpr std::uint16_t decode_type = 2602;
constexpr std::uint16_t decode_232 = 2962;
constexpr std::uint16_t decode_spi_cs = 2964;
constexpr std::uint16_t decode_spi_sel = 2966;
constexpr std::uint16_t decode_spi_pol = 2968;
constexpr std::uint16_t decode_can_fd_type = 2984;
constexpr std::uint16_t decode_lin = 2986;
constexpr std::uint16_t decode_flexray = 2988;
constexpr std::uint16_t decode_i2s = 2990;
constexpr std::uint16_t decode_tdm = 2992;
constexpr std::uint16_t decode_tdm_bit = 2994;
constexpr std::uint16_t decode_1553_kind = 2996;
constexpr std::uint16_t decode_man_mode = 3006;
constexpr std::uint16_t decode_man_mid1 = 3008;
constexpr std::uint16_t decode_man_mid2 = 3010;
constexpr std::uint16_t decode_man_byte = 3012;
constexpr std::uint16_t decode_man_end = 3014;
constexpr std::uint16_t decode_sent = 3016;
}  // namespace decode_reg

constexpr int DECODE_CODE_MIN = 48;
constexpr int DECODE_CODE_MAX = 4048;

class DecodeSystem {
public:
    // Creates the decode controller when it does not exist yet (null control: the
    // process's); hw null: the process's register operations, looked up at each write.
    explicit DecodeSystem(DecodeControl* control = nullptr, hw_interface* hw = nullptr);
    DecodeSystem(const DecodeSystem&) = delete;
    DecodeSystem& operator=(const DecodeSystem&) = delete;

    DecodeControl* control() const { return control_; }

    // Select code, thresholds and protocol words of one bus (0..3); bus 4 its thresholds and
    // the search engine's registers.
    void hw_sync(int bus);
    void decode_type_hw_sync(int bus);
    void decode_voltage_hw_sync(int bus);
    void decode_uart_hw_sync(int bus);
    void decode_spi_hw_sync(int bus);
    void decode_i2c_hw_sync(int bus);
    void decode_can_hw_sync(int bus);
    void decode_can_fd_hw_sync(int bus);
    void decode_lin_hw_sync(int bus);
    void decode_flexray_hw_sync(int bus);
    void decode_i2s_hw_sync(int bus);
    void decode_1553_hw_sync(int bus);
    void decode_manchester_hw_sync(int bus);
    void decode_sent_hw_sync(int bus);
    void decode_arinc429_hw_sync(int bus);
    void decode_1wire_hw_sync(int bus);
    void decode_i3c_hw_sync(int bus);
    void decode_can_xl_hw_sync(int bus);

    // The comparator code of one threshold before clamping; *position gets the stored
    // threshold position.
    int voltage_calculate(int ch, int level, int* position, int* code);
    // Computes, clamps to 48..4048 and writes one comparator code.
    void decode_set_softvalue(int ch, int level);
    void sync_channel_threshold(int ch, int level);
    void sync_source_threshold(int bus, int source);

    // The decoder select code of a bus's protocol settings.
    int select_code(int bus) const;

    // Slot 32's callbacks (kHwCbDecodeEditedBusThresholds, kHwCbDecodeReadAllBuses): the
    // thresholds of the bus being edited, then the read-out of the buses.
    void write_edited_bus_thresholds();
    // The read-out of buses 0..3 into the process's record store, after each acquisition and
    // after a change of the decode settings.
    void read_all_buses();

    // --- record read-out (DecodeReadout.cpp)
    // One decode pass of a bus and the drain of its records into the store: the number of
    // records kept, 0 when nothing was read, -1 when the bus cannot be decoded now (CAN above
    // 4999999 bit/s, too slow a sample rate with its prompt, no decode window).
    int read_decode_data(DecodeRecordStore* store, int bus);
    // The first line source that can deliver data, else the source of line 0.
    std::uint8_t select_decode_source(int bus) const;
    // The acquired record of a source and its 1000-point display mapping.
    bool get_decode_window(int source, DATA_ZOOM_INFO* display, DATA_ZOOM_INFO* source_info) const;
    // Whether five samples per bit are possible at the current sample rate.
    bool check_decode_sample_rate(int bus) const;

    // Binds (unbinds) slot 32's callbacks by name.
    void bind_callbacks();
    static void unbind_callbacks();

private:
    hw_interface* hw() const;
    std::uint16_t src(int bus, int line) const;
    void write(const char* name, std::uint16_t reg, std::uint32_t value);
    void notify_bus(int bus);
    // Whether value differs from the one last logged under key (and keeps it): the settings
    // are written again before every read-out, the log keeps only the writes that change one.
    bool log_changed(std::uint32_t key, std::uint32_t value);

    // Logs the outcome of a bus's read-out when it differs from that bus's last one: the log
    // tells when and why a bus's list went empty (or came back) without a line per pass. True
    // when it differs.
    bool note_readout(int bus, const char* outcome);

    DecodeControl* control_;
    hw_interface* hw_;
    std::mutex readout_mtx_;
    const char* last_readout_[4] = {};
    std::mutex logged_mtx_;
    std::unordered_map<std::uint32_t, std::uint32_t> logged_;
    // Counts the logged changes: a read-out after one prints its FIFO trace.
    std::atomic<unsigned> logged_changes_{0};
    // When a read-out was last traced; at first long before any, so the first one is.
    std::atomic<std::int64_t> last_trace_ms_{std::numeric_limits<std::int64_t>::min() / 2};
};

// The process's instance (null before decode_system_init).
DecodeSystem* get_decode_system();
// The decoder's start-up: creates the controller, the system and the record store, binds
// slot 32's callbacks, synchronises buses 0..3 with the construction defaults and marks
// command 32 so that the first pass after the settings load decodes again. Runs once,
// before the hardware manager is built and before the settings load; 1.
int decode_system_init();

// The digital channels' question to the decoder: CH1/CH2's level-0 comparator written again
// after the digital thresholds moved the comparator DAC they share.
struct LaSystemDecodeLinks;
LaSystemDecodeLinks la_decode_threshold_links();
