#pragma once
// The generator's registers as operations: each queues the register words of one setting
// on the generator link (awg_command_queue) and returns; nothing is read back. Before
// bring-up (ka_awg_reg_init) every operation queues nothing. The object has no state of its
// own; one instance exists, owned by kel_awg_config.
//
// Word format: (880, R) addresses register R; the next word (R, value) writes it. Wider
// values go low word first to R, R + 2 and R + 4 after one address word. Channel operations
// start with (880, 980), (980, ch) and act on that channel.
#include <cstddef>
#include <cstdint>

class ka_awg_reg {
public:
    // Register numbers.
    static constexpr std::uint16_t kAddress = 880;
    static constexpr std::uint16_t kOutputType = 896;
    static constexpr std::uint16_t kFrequency = 898;
    static constexpr std::uint16_t kPhase = 910;
    static constexpr std::uint16_t kModFrequency = 914;
    static constexpr std::uint16_t kModAmount = 922;
    static constexpr std::uint16_t kModSource = 928;
    static constexpr std::uint16_t kWaveSource = 930;
    static constexpr std::uint16_t kAttenuator = 932;
    static constexpr std::uint16_t kOutputSwitch = 934;
    static constexpr std::uint16_t kAmpScale = 936;
    static constexpr std::uint16_t kInvert = 938;
    static constexpr std::uint16_t kRiseEnd = 940;
    static constexpr std::uint16_t kFallStart = 946;
    static constexpr std::uint16_t kFallEnd = 952;
    static constexpr std::uint16_t kRiseMantissa = 958;
    static constexpr std::uint16_t kFallMantissa = 962;
    static constexpr std::uint16_t kRiseExponent = 966;
    static constexpr std::uint16_t kFallExponent = 968;
    static constexpr std::uint16_t kRiseReciprocal = 970;
    static constexpr std::uint16_t kChannelSelect = 980;
    static constexpr std::uint16_t kApply = 982;
    static constexpr std::uint16_t kTableReset = 984;
    static constexpr std::uint16_t kTableDescriptor = 986;
    static constexpr std::uint16_t kTableData = 988;
    static constexpr std::uint16_t kOffsetStrobe = 990;
    static constexpr std::uint16_t kOffsetData = 992;
    static constexpr std::uint16_t kGenDacStrobe = 994;
    static constexpr std::uint16_t kGenDacData = 996;
    static constexpr std::uint16_t kFallReciprocal = 1008;

    // Table types of register 986 (plus 0x10 for channel 1).
    static constexpr std::uint8_t kTableBase = 0;
    static constexpr std::uint8_t kTableMod = 1;
    static constexpr std::uint8_t kTableAmpCal = 3;

    static constexpr double kClockHz = 250000000.0;
    static constexpr std::uint64_t kW = 1ull << 48;
    static constexpr const char* kDevice = "/dev/spidev1.0";

    // Numeric encodings.
    static std::uint64_t frequency_word(double hz);  // ceil(f x 2^48 / 250 MHz)
    static std::uint32_t phase_word(double degrees);
    static std::uint64_t depth_word(double percent);
    static std::uint64_t deviation_word(double hz);  // peak-to-peak deviation
    // Slope of an edge lasting t seconds at frequency word u: mantissa and exponent.
    static void edge_slope(std::uint64_t u, double t, std::uint32_t* mantissa, std::uint16_t* exponent);
    static std::uint64_t edge_reciprocal(double t);

    // Bring-up: opens the device and sends the start-up words of both DAC bridges.
    void ka_awg_reg_init();

    // Write primitives.
    void push(std::uint16_t reg, std::uint16_t value);
    void select_channel(std::uint8_t ch);
    void write_register(std::uint16_t reg, std::uint16_t value);
    void write32(std::uint16_t reg, std::uint32_t value);
    void write48(std::uint16_t reg, std::uint64_t value);
    void write_channel_register(std::uint8_t ch, std::uint16_t reg, std::uint16_t value);

    // Programming operations.
    void set_output_type(std::uint8_t ch, std::uint16_t type);
    void set_wave_source(std::uint8_t ch, std::uint16_t source);
    void set_frequency(std::uint8_t ch, double hz);
    void set_phase(std::uint8_t ch, double degrees);
    void set_amp_scale(std::uint8_t ch, std::uint16_t value);
    void set_attenuator(std::uint8_t ch, std::uint8_t code);
    void set_output_onoff(std::uint8_t ch, bool on);
    void set_output_reverse(std::uint8_t ch_id, bool is_reverse);
    void set_mod_freq(std::uint8_t ch, double hz);
    void set_mod_depth(std::uint8_t ch, double percent);
    void set_ch_mod_freq_dev(std::uint8_t ch, double hz);
    void set_mod_source(std::uint8_t ch, std::uint16_t source);
    // The apply strobe; no channel select, so it acts on the channel selected last.
    void apply_update();
    void send_base_wave(std::uint8_t ch, std::uint8_t type, const std::int16_t* samples, std::size_t count);
    void send_mod_wave(std::uint8_t ch, std::uint8_t type, const std::int16_t* samples, std::size_t count);
    void send_amp_cal_table(std::uint8_t ch, const std::uint16_t* values, std::size_t count);
    // Edge generator of pulse and square waves (duty in %, edge times in s).
    void SetPulseParam(std::uint8_t ch, double hz, double duty, double rise, double fall);
    // Edge generator of ramp waves (symmetry in %).
    void SetRampParam(std::uint8_t ch, double hz, double symmetry);
    void gen_dac_write(std::uint16_t word);
    // One word through the offset DAC bridge: a command word (bit 15 set) as it is, else the
    // port in bits 12..14 and the 12-bit code; then a 1 ms pause.
    void offset_config(int port, std::uint16_t value);
    void set_offset_dac(std::uint8_t ch, std::uint16_t coarse, std::uint16_t fine);
    // The generator reports no overload: the caller's code stays as it is.
    void get_overload_code(std::uint16_t& code) const;

    // The data word offset_config sends for (port, value).
    static std::uint16_t offset_data(int port, std::uint16_t value);
};
