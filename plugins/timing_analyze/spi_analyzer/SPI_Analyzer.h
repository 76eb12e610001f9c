#pragma once
// The SPI timing analyzer: its settings (sources, edge, limits, thresholds, parameter-file
// names), the hand-over to and from the protocol decoder, the parameter file, and the
// record of one analysis pass (traces, levels, work lists, result tables).
#include "SPI_AnalyzeModel.h"
#include "TimingAnalyzer.h"

#include <cstdint>
#include <string>
#include <vector>

class kel_obj;

struct stSpiEdge {
    std::int32_t start = 0;
    std::int32_t end = 0;
    double departure = 0;
    double arrival = 0;
    std::uint32_t kind = 0; // edge lists: 0 rising, 1 falling; glitch lists: float bits (size in codes)
};

struct stSpiInterval {
    std::int32_t first = 0;
    std::int32_t second = 0;
    double first_time = 0;
    double second_time = 0;
    double value = 0;
};

struct stSpiFrame {
    std::int32_t start = 0;
    std::int32_t end = 0;
};

struct stSpiLevel {
    float value = 0;
    std::uint64_t extra = 0;
};

class SPI_Analyzer : public TimingAnalyzer {
  public:
    static constexpr int kRows = 26;
    static constexpr int kLines = 4;
    static constexpr std::int16_t kUnused = 4;

    static SPI_Analyzer* instance();

    int GetResult() override;
    void clear() override;

#define SPI_ACCESSORS(n, T, d, lo, hi)                                                           \
    T get_##n() const;                                                                           \
    bool set_##n(T value, bool notify);                                                          \
    int bind_##n(kel_obj* obj);                                                                  \
    int unbind_##n(kel_obj* obj);
    SPI_ANA_SCALAR_CELLS(SPI_ACCESSORS)
#undef SPI_ACCESSORS
#define SPI_TEXT_ACCESSORS(n)                                                                    \
    bool get_##n(char* dest) const;                                                              \
    bool set_##n(const char* text, bool notify);                                                 \
    int bind_##n(kel_obj* obj);                                                                  \
    int unbind_##n(kel_obj* obj);
    SPI_ANA_TEXT_CELLS(SPI_TEXT_ACCESSORS)
#undef SPI_TEXT_ACCESSORS

    bool load_default_limits();
    bool set_param_default() { return load_default_limits(); }
    bool apply_decode_settings();
    bool copy_decode_param();
    // 0, or -1 when the file cannot be opened or written completely.
    int save_params(const char* path);
    int load_params(const char* path);
    // Distinct analog channels among the used lines (kept in analog_channel_count).
    int count_analog_channels();

    // Record of one pass.
    void clear_data();
    void reset_result_texts();
    void clear_work_lists();
    void clear_sdo_lists();
    void build_result_rows();

    std::vector<stAnalyzeResultItem> get_result_rows() const { return display_items; }
    std::vector<stAnalyzeParamPosition> get_positions() const { return param_positions; }

    SPI_AnalyzeModel& model_ref() { return *model; }

    SPI_AnalyzeModel* model = nullptr;
    bool cs_is_analog = false;
    bool sdi_is_analog = false;
    bool sdo_is_analog = false;
    std::string standard_label;
    int analog_channel_count = 1;

    double sample_time_ps = 0;
    std::vector<std::uint16_t> trace_samples[kLines];
    std::uint32_t trace_count[kLines] = {};
    float zero_code[kLines] = {};
    float volts_per_code[kLines] = {};
    float probe_factor[kLines] = {1.0f, 1.0f, 1.0f, 1.0f};
    stSpiLevel level_values[10];

    std::vector<stSpiEdge> sck_edges, cs_edges, sdi_edges, sdo_edges;
    std::vector<stSpiEdge> sck_glitches, cs_glitches, sdi_glitches, sdo_glitches;
    std::vector<stSpiInterval> clock_periods, high_times, low_times, rise_times, fall_times,
        cs_setup_times, cs_hold_times, sdi_setup_times, sdi_hold_times, sdo_valid_times,
        sdo_hold_times, sdo_disable_times;
    std::vector<stSpiFrame> frames;
    std::vector<int> filtered_frames;

    std::vector<stAnalyzeResultItem> display_items, plain_items, result_items;
    std::vector<stAnalyzeParamPosition> param_positions;
    std::vector<int> shown_rows;
    int result_state = 0;

  private:
    SPI_Analyzer();
};

// Creates the analyzer (its cells exist before the stored settings are loaded); false
// when it cannot be made.
bool spi_analyzer_init();
