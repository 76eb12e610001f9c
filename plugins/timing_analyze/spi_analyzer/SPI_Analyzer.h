#pragma once
// The SPI timing analyzer: its settings (sources, edge, limits, thresholds, parameter-file
// names), the hand-over to and from the protocol decoder, the parameter file, and the
// record of one analysis pass (traces, levels, work lists, result tables).
#include "plugins/timing_analyze/spi_analyzer/SPI_AnalyzeModel.h"
#include "plugins/timing_analyze/TimingAnalyzer.h"
#include "runtime_utils/hook_members.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class kel_obj;

// What the analyzer reads of the instrument and drives on it. The defaults reach the
// acquisition, vertical, measurement, decode and controller singletons; the report's screen
// set-ups, screenshot and identity texts (SpiReportLinks) are filled whole at start-up by the
// composition (empty: no picture, empty texts). Tests give their own.
struct SpiAnalyzerLinks {
    std::function<double()> sample_time_ps;
    // Points of the acquisition (channel 0's main record); 0 when none.
    std::function<std::int64_t()> depth;
    // The vertical scale per division (channel unit) and position (500 per division)
    // recorded with the channel's data.
    std::function<void(int ch, double* scale, std::int16_t* position)> vertical;
    std::function<float(int ch)> probe;
    std::function<bool(int ch)> active;
    std::function<std::uint8_t(int ch)> unit;
    // Copies count samples from first into dst: count, or 0 when the read failed.
    std::function<int(int ch, int count, std::int64_t first, std::uint16_t* dst)> read;
    // Runs the body under the measurement engine's lock.
    std::function<void(const std::function<void()>&)> with_meas_lock;
    // Hands the channel over to the measurement library and updates its statistics.
    std::function<bool(int ch)> meas_load;
    std::function<bool(int ch, int type, float* out)> meas_item;
    std::function<bool()> analyze_running;
    std::function<int()> decode_bus;
    std::function<int(int bus)> clk_polarity, cs_polarity, mosi_polarity;
    // {start, end} sample of every decoded record of the bus, in list order.
    std::function<std::vector<std::pair<std::uint32_t, std::uint32_t>>(int bus)> decode_records;
    std::function<void(int id)> prompt;
    // Reports.
    std::function<std::time_t()> now;
    // The wait that lets the screen draw the set-up before a screenshot.
    std::function<void(int ms)> settle;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = SpiAnalyzerLinks;
        OSC_FILLS(sample_time_ps);
        OSC_FILLS(depth);
        OSC_FILLS(vertical);
        OSC_FILLS(probe);
        OSC_FILLS(active);
        OSC_FILLS(unit);
        OSC_FILLS(read);
        OSC_FILLS(with_meas_lock);
        OSC_FILLS(meas_load);
        OSC_FILLS(meas_item);
        OSC_FILLS(analyze_running);
        OSC_FILLS(decode_bus);
        OSC_FILLS(clk_polarity);
        OSC_FILLS(cs_polarity);
        OSC_FILLS(mosi_polarity);
        OSC_FILLS(decode_records);
        OSC_FILLS(prompt);
        OSC_FILLS(now);
        OSC_FILLS(settle);
    }
};
SpiAnalyzerLinks default_spi_analyzer_links();
// The process's links (the defaults until a test changes them).
SpiAnalyzerLinks& spi_analyzer_links();

// The report's identity texts, language, screen set-ups and screenshot.
struct SpiReportLinks {
    std::function<std::string()> model_name, serial_number;
    // True while the user interface speaks Chinese (the picture titles follow it).
    std::function<bool()> chinese_texts;
    // 0 when the screen was saved as a PNG at the path.
    std::function<int(const std::string& path)> save_screen;
    std::function<void(int src_a, int src_b, double level_a, double level_b)> show_level;
    std::function<void(std::int64_t pos_a, std::int64_t pos_b, int src_a, int src_b, double t_a, double t_b)> show_time;
    // Notes what the pictures' set-ups change (timebase, cursors); the call it returns puts
    // the user's set-up back after the last picture.
    std::function<std::function<void()>()> keep_view;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = SpiReportLinks;
        OSC_FILLS(model_name);
        OSC_FILLS(serial_number);
        OSC_FILLS(chinese_texts);
        OSC_FILLS(save_screen);
        OSC_FILLS(show_level);
        OSC_FILLS(show_time);
        OSC_FILLS(keep_view);
    }
};
// The process's report links (empty until the start-up or a test fills them).
SpiReportLinks& spi_analyzer_report_links();

struct stAnalyzeImageItem {
    std::string title;
    std::string path;
};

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

    // Capture (acquisition thread).
    bool check_sources();
    bool GetTraceData();
    bool collect_frames();
    // One pass (worker thread): 1 when it ran.
    int run_analysis();
    bool CalculateVolts();
    bool GetSCKEdges();
    bool GetCSEdges();
    bool GetSDIEdges();
    bool GetSDOEdges();
    bool CalculateRiseFallTime();
    bool GetClockFiltered();
    bool CalculateCSSetupTime();
    bool CalculateSDISetupTime();
    bool CalculateSDODisableTime();

    // Copies of the tables, consistent with a pass running on another thread.
    void update_shown_rows();
    std::vector<stAnalyzeParamPosition> get_shown_positions();
    void build_report_rows();
    std::vector<stAnalyzeResultItem> get_report_rows();
    std::vector<stAnalyzeResultItem> get_plain_rows();
    // A copy of the report rows the last build_report_rows left.
    std::vector<stAnalyzeResultItem> report_rows() const;
    int get_result_state() const { return result_state; }

    // Reports: 0, or -1 when nothing was judged yet or the file cannot be written.
    int save_report(int type, const std::string& dir, const std::string& name, bool pictures);
    int save_file_csv(const std::string& dir, const std::string& name);
    int save_file_pdf(const std::string& dir, const std::string& name, bool pictures);
    int save_file_html(const std::string& dir, const std::string& name, bool pictures);
    void make_report_pictures();
    static std::string read_file_base64(const std::string& path);
    std::string report_date_text() const;
    std::string get_edge_text() const;
    void show_level_picture(int src_a, int src_b, double level_a, double level_b);
    void show_time_picture(std::int64_t pos_a, std::int64_t pos_b, int src_a, int src_b, double t_a, double t_b);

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

    std::vector<stAnalyzeResultItem> get_result_rows() const;
    std::vector<stAnalyzeParamPosition> get_positions() const;

    SPI_AnalyzeModel& model_ref() { return *model; }

    SPI_AnalyzeModel* model = nullptr;
    // Set by the capture on the acquisition thread and by the source setters, read by the
    // result list on the UI thread.
    std::atomic<bool> cs_is_analog{false};
    std::atomic<bool> sdi_is_analog{false};
    std::atomic<bool> sdo_is_analog{false};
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
    std::vector<stAnalyzeImageItem> report_images;
    int image_count = 0;

  private:
    SPI_Analyzer();
    // The two-threshold detector of one line into its edge and glitch lists.
    bool detect_edges(int line, int first_k, std::vector<stSpiEdge>& edges, std::vector<stSpiEdge>& glitches);
    void update_shown_rows_locked();
    // The PDF and HTML reports' first steps: false when nothing was judged or the folder is
    // missing; otherwise the pictures of this report (none when not asked for).
    bool begin_picture_report(const std::string& dir, bool pictures);
    std::vector<std::string> csv_lines() const;

    // Held by GetResult and the copies of the tables.
    mutable std::mutex result_mtx_;
    // Held by a pass, so that a factory reset never frees the traces under it.
    std::mutex pass_mtx_;
};

// Creates the analyzer (its cells exist before the stored settings are loaded); false
// when it cannot be made.
bool spi_analyzer_init();
