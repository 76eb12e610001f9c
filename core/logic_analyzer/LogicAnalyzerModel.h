#pragma once
// Every setting of the digital channels D0..D15 and the two parallel-bus rows as parameter
// cells, in the order that fixes their EEPROM addresses (110 bytes): the five cells of each
// channel row 0..17, the nine cells of each bus 0..1, then the analyzer's own cells. Also the
// threshold calibration record kept in LA_HWParam<n>.bin.
#include "data/sys_param/DataCellIO.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int LA_CHANNEL_ROWS = 18;  // D0..D15, BUS0, BUS1
constexpr int LA_DIGITAL_CHANNELS = 16;
constexpr int LA_BUS_COUNT = 2;
constexpr int LA_GROUP_COUNT = 4;
constexpr std::uint32_t LA_LABEL_BYTES = 32;
constexpr std::uint32_t LA_ADD_LABEL_BYTES = 100;
constexpr std::uint32_t LA_HW_MAGIC = 0x12345678;
constexpr std::uint16_t LA_DEFAULT_ZERO_CODE = 2000;
constexpr float LA_DEFAULT_GAIN = 0.04865f;
constexpr const char* LA_HW_PARAM_PREFIX = "/run/media/mmcblk0p7/LA_HWParam";

// The LA_HWParam file: 16 bytes, little-endian, no padding.
#pragma pack(push, 1)
struct LaCalibration {
    std::uint32_t magic;
    std::uint16_t l8_zero;
    std::uint16_t h8_zero;
    float l8_gain;  // DAC codes per millivolt
    float h8_gain;
};
#pragma pack(pop)
static_assert(sizeof(LaCalibration) == 16, "the file's size");

// Channel row cells (per row c), bus cells (per bus b) and analyzer cells, as X(id, "name", type,
// min, max, storage). Defaults that depend on the index are given by the model.
#define LA_CHANNEL_SCALARS(X)                                                                    \
    X(channel_active, "LA<%d>_CH<%d>_ACTIVE", std::uint8_t, 0, 1)                                \
    X(channel_position, "LA<%d>_CH<%d>_POSITION", std::uint8_t, 0, 17)                           \
    X(channel_group_id, "LA<%d>_CH<%d>_GROUP_ID", std::uint8_t, 0, 15)                           \
    X(channel_bus_id, "LA<%d>_CH<%d>_BUS_ID", std::uint8_t, 0, 3)
#define LA_BUS_SCALARS(X)                                                                        \
    X(bus_active, "LA<%d>_BUS<%d>_ACTIVE", std::uint8_t, 0, 1)                                   \
    X(bus_clk_channel, "LA<%d>_BUS<%d>_CLK_CHANNEL", std::uint8_t, 0, 18)                        \
    X(bus_clk_edge, "LA<%d>_BUS<%d>_CLK_EDGE", std::uint8_t, 0, 1)                               \
    X(bus_data_format, "LA<%d>_BUS<%d>_DATA_FORMAT", std::uint8_t, 0, 4)                         \
    X(bus_bitwidth, "LA<%d>_BUS<%d>_BITWIDTH", std::uint8_t, 0, 18)                              \
    X(bus_bit_fast_sel, "LA<%d>_BUS<%d>_BIT_FAST_SEL", std::uint8_t, 0, 7)                       \
    X(bus_bit_order, "LA<%d>_BUS<%d>_BIT_ORDER", std::uint8_t, 0, 1)                             \
    X(bus_jitter_suppression, "LA<%d>_BUS<%d>_JITTER_SUPPRESSION", std::uint8_t, 0, 1)           \
    X(bus_jitter_time, "LA<%d>_BUS<%d>_JITTER_TIME", std::uint16_t, 0, 50000)
// (id, "name", type, min, max, default), after "LA<%d>_GROUP_ACTIVE".
#define LA_ANALYZER_SCALARS(X)                                                                   \
    X(la_active, "LA<%d>_ACTIVE", std::uint8_t, 0, 1, 0)                                         \
    X(h8_channel_active, "LA<%d>_H8_CHANNEL_ACTIVE", std::uint8_t, 0, 1, 0)                      \
    X(l8_channel_active, "LA<%d>_L8_CHANNEL_ACTIVE", std::uint8_t, 0, 1, 0)                      \
    X(h8_channel_threshold, "LA<%d>_H8_CHANNEL_THRESHOLD", std::int16_t, -20000, 20000, 1400)    \
    X(l8_channel_threshold, "LA<%d>_L8_CHANNEL_THRESHOLD", std::int16_t, -20000, 20000, 1400)    \
    X(threshold_h8_is_custom, "LA<%d>_THRESHOLD_H8_IS_CUSTOM", std::uint8_t, 0, 1, 0)           \
    X(threshold_l8_is_custom, "LA<%d>_THRESHOLD_L8_IS_CUSTOM", std::uint8_t, 0, 1, 0)           \
    X(select_channel, "LA<%d>_SELECT_CHANNEL", std::uint8_t, 0, 17, 0)                           \
    X(wave_size, "LA<%d>_WAVE_SIZE", std::uint8_t, 0, 2, 0)                                      \
    X(sort_mode, "LA<%d>_SORT_MODE", std::uint8_t, 0, 1, 0)                                      \
    X(event_list, "LA<%d>_EVENT_LIST", std::uint8_t, 0, 1, 0)                                    \
    X(cur_bus, "LA<%d>_CUR_BUS", std::uint8_t, 0, 1, 0)                                          \
    X(decode_clk, "LA<%d>_DECODE_CLK", std::uint8_t, 0, 17, 0)                                   \
    X(decode_clk_edge, "LA<%d>_DECODE_CLK_EDGE", std::uint8_t, 0, 1, 0)                          \
    X(delay_cal, "LA<%d>_DELAY_CAL", std::int16_t, -100, 100, -100)

class LogicAnalyzerModel {
public:
    // Creates every cell (registered, EEPROM cells take the next addresses) and reads the
    // calibration file.
    explicit LogicAnalyzerModel(int number = 0);
    ~LogicAnalyzerModel();
    LogicAnalyzerModel(const LogicAnalyzerModel&) = delete;
    LogicAnalyzerModel& operator=(const LogicAnalyzerModel&) = delete;

    struct ChannelCells {
        DataCellIO<char>* label = nullptr;
#define LA_PTR(id, name, T, mn, mx) DataCellIO<T>* id = nullptr;
        LA_CHANNEL_SCALARS(LA_PTR)
    };
    struct BusCells {
        LA_BUS_SCALARS(LA_PTR)
#undef LA_PTR
    };
    struct AnalyzerCells {
        DataCellIO<std::uint8_t>* group_active = nullptr;
#define LA_APTR(id, name, T, mn, mx, def) DataCellIO<T>* id = nullptr;
        LA_ANALYZER_SCALARS(LA_APTR)
#undef LA_APTR
        DataCellIO<char>* add_label = nullptr;
    };

    int number() const { return number_; }
    ChannelCells& channel(int c) { return channels_[c]; }
    BusCells& bus(int b) { return buses_[b]; }
    AnalyzerCells& cells() { return analyzer_; }
    LaCalibration& calibration() { return calibration_; }
    const std::vector<DataCellBase*>& all_cells() const { return created_; }

    // The calibration file's path ("...LA_HWParam0.bin").
    std::string hw_param_path() const;
    // Reads the calibration file; the defaults when it is missing or its magic differs.
    void read_hw_param();

private:
    struct ChannelValues {
        char label[LA_LABEL_BYTES];
#define LA_VAL(id, name, T, mn, mx) T id;
        LA_CHANNEL_SCALARS(LA_VAL)
    };
    struct BusValues {
        LA_BUS_SCALARS(LA_VAL)
#undef LA_VAL
    };
    struct AnalyzerValues {
        std::uint8_t group_active[LA_GROUP_COUNT];
#define LA_AVAL(id, name, T, mn, mx, def) T id;
        LA_ANALYZER_SCALARS(LA_AVAL)
#undef LA_AVAL
        char add_label[LA_ADD_LABEL_BYTES];
    };
    template <typename C>
    C* keep(C* cell) {
        owned_.emplace_back(cell);
        created_.push_back(cell);
        return cell;
    }

    int number_;
    LaCalibration calibration_{};
    ChannelCells channels_[LA_CHANNEL_ROWS];
    BusCells buses_[LA_BUS_COUNT];
    AnalyzerCells analyzer_;
    ChannelValues channel_values_[LA_CHANNEL_ROWS]{};
    BusValues bus_values_[LA_BUS_COUNT]{};
    AnalyzerValues analyzer_values_{};
    std::vector<std::unique_ptr<DataCellBase>> owned_;
    std::vector<DataCellBase*> created_;
};
