#pragma once
// The I2C, CAN, I2S and reset-sequence analyzers: their settings, standard limits, decoder
// hand-over, parameter files and result rows. Their captures and passes judge nothing, so
// their rows stay "---" and they hold no result for a report.
#include "plugins/timing_analyze/analyzer_cells.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum eAnalyzeIICSpeed : std::int32_t { IIC_SPEED_STANDARD = 0, IIC_SPEED_FAST, IIC_SPEED_HIGH };
enum eAnalyzeIICScreening : std::int32_t { IIC_SCREEN_NONE = 0, IIC_SCREEN_ADDR, IIC_SCREEN_ADDR_R, IIC_SCREEN_ADDR_W };
enum eAnalyzeCANType : std::int32_t { CAN_TYPE_L = 0, CAN_TYPE_H, CAN_TYPE_DIFF };
enum eAnalyzeCanScreening : std::int32_t { CAN_SCREEN_NONE = 0, CAN_SCREEN_STANDARD, CAN_SCREEN_EXTENDED };
enum eAnalyzeCanBitTimeDiff : std::int32_t { CAN_BIT_DIFF_0 = 0, CAN_BIT_DIFF_1, CAN_BIT_DIFF_2 };
enum eAnalyzeIISSender : std::int32_t { IIS_SENDER_MASTER = 0, IIS_SENDER_SLAVE };

#define IIC_ANA_CELLS(X)                                                                         \
    X(sda_source, std::int16_t, 0, 0, 3) X(scl_source, std::int16_t, 1, 0, 3)                    \
    X(screening, eAnalyzeIICScreening, 0, 0, 3) X(address, std::int16_t, 0, 0, 1023)             \
    X(address_length, std::int16_t, 0, 0, 1) X(level, double, 3.3, 0.01, 1010.0)                 \
    X(vih_max, double, 3.8, 0.01, 1010.0) X(vih_min, double, 2.31, 0.01, 1010.0)                 \
    X(vil_max, double, 0.99, 0.01, 1010.0) X(vil_min, double, -0.5, -10.0, -0.01)                \
    X(high_time_min, double, 4e-6, 1e-9, 1.0) X(low_time_min, double, 4.7e-6, 1e-9, 1.0)         \
    X(rising_time_max, double, 1e-6, 1e-9, 1.0) X(rising_time_min, double, 0.0, 0.0, 0.999)      \
    X(falling_time_max, double, 3e-7, 1e-9, 1.0) X(falling_time_min, double, 0.0, 0.0, 0.999)    \
    X(start_setup_time, double, 4.7e-6, 1e-9, 1.0) X(start_hold_time, double, 4e-6, 1e-9, 1.0)   \
    X(data_setup_time, double, 2.5e-7, 1e-9, 1.0) X(data_hold_time_max, double, 3.45e-6, 1e-9, 1.0) \
    X(data_hold_time_min, double, 0.0, 0.0, 0.999) X(stop_setup_time, double, 4e-6, 1e-9, 1.0)   \
    X(buffer_time, double, 4.7e-6, 0.0, 1.0) X(frequency_deviation, float, 1000.0f, -10000.0f, 10000.0f) \
    X(overshoot, double, 0.7, 0.01, 1000.0) X(monot, double, 0.4, 0.01, 1000.0)                  \
    X(threshold_high, float, 70.0f, 20.0f, 90.0f) X(threshold_low, float, 30.0f, 10.0f, 80.0f)    \
    X(quality, eAnalyzeSwitch, 0, 0, 1)

class IIC_Analyzer : public TimingAnalyzer {
  public:
    static IIC_Analyzer* instance();
    int GetResult() override { return 0; }
    void clear() override;
    IIC_ANA_CELLS(ANA_ACCESSORS)
    ANA_ALL_TEXT_ACCESSORS
    eAnalyzeIICSpeed get_speed() const { return speed->get(); }
    // A new speed standard brings its limits.
    bool set_speed(eAnalyzeIICSpeed v, bool notify);
    int bind_speed(kel_obj* obj) { return speed->bind(obj); }
    int unbind_speed(kel_obj* obj) { return speed->unbind(obj); }
    // The address as 7 or 10 binary digits (by the address length), most significant first.
    bool get_address_text(char* dest) const;
    bool set_address_text(const char* bits);
    bool load_default_limits();
    bool set_param_default() { return load_default_limits(); }
    bool apply_decode_settings();
    bool copy_decode_param();
    int save_params(const char* path);
    int load_params(const char* path);
    std::vector<stAnalyzeResultItem> get_result_rows() const { return rows_; }
    std::vector<stAnalyzeResultItem> get_result_list() const;
    std::vector<stAnalyzeParamPosition> get_positions() const { return positions_; }
    // Verdict of the last analysis: 1 Pass, 2 Fail, otherwise not judged.
    int get_result() const { return verdict_; }
    // Records what an analysis judged (its rows keep the table's order and count).
    void store_result(std::vector<stAnalyzeResultItem> rows, int verdict);
    std::string standard_label;

  private:
    IIC_Analyzer();
    std::vector<ParamFileRow> param_rows();
    struct Cells {
        IIC_ANA_CELLS(ANA_CELL_MEMBER)
    } cells;
    DataCellIO<eAnalyzeIICSpeed>* speed = nullptr;
    eAnalyzeIICSpeed speed_value{};
    AnalyzerTexts texts{"iic_ana_"};
    std::vector<stAnalyzeResultItem> rows_;
    std::vector<stAnalyzeParamPosition> positions_;
    int verdict_ = 0;
};

#define CAN_ANA_CELLS(X)                                                                         \
    X(source, std::int16_t, 0, 0, 3) X(bit_rate, std::uint32_t, 10000, 10000, 10000000)          \
    X(screening, eAnalyzeCanScreening, 0, 0, 2) X(frame_id, std::int32_t, 0, 0, 0x1FFFFFFF)      \
    X(bit_time_diff, eAnalyzeCanBitTimeDiff, 0, 0, 2) X(dominant_max, double, 4.5, 0.01, 10.0)   \
    X(dominant_min, double, 2.75, 0.01, 10.0) X(rescessive_max, double, 3.0, -0.5, 10.0)         \
    X(recessive_min, double, 2.0, -0.5, 10.0) X(threshold, float, 50.0f, 10.0f, 90.0f)

class CAN_Analyzer : public TimingAnalyzer {
  public:
    static CAN_Analyzer* instance();
    int GetResult() override { return 0; }
    void clear() override;
    CAN_ANA_CELLS(ANA_ACCESSORS)
    ANA_ALL_TEXT_ACCESSORS
    eAnalyzeCANType get_type() const { return type->get(); }
    // The signal type brings its level window.
    bool set_type(eAnalyzeCANType v, bool notify);
    int bind_type(kel_obj* obj) { return type->bind(obj); }
    int unbind_type(kel_obj* obj) { return type->unbind(obj); }
    bool load_default_limits();
    bool set_param_default() { return load_default_limits(); }
    bool copy_decode_param();
    int save_params(const char* path);
    int load_params(const char* path);
    std::vector<stAnalyzeResultItem> get_result_rows() const { return rows_; }
    std::vector<stAnalyzeResultItem> get_result_list() const { return rows_; }
    std::vector<stAnalyzeParamPosition> get_positions() const { return positions_; }
    int get_result() const { return verdict_; }
    void store_result(std::vector<stAnalyzeResultItem> rows, int verdict);
    // The identifier from binary digits, most significant first: 29 digits with extended
    // screening, otherwise 11; a shorter text is padded with "0" on the left, a longer one
    // keeps its last digits. False for any other character.
    bool set_frame_id_str(const char* bits);

  private:
    CAN_Analyzer();
    std::vector<ParamFileRow> param_rows();
    struct Cells {
        CAN_ANA_CELLS(ANA_CELL_MEMBER)
    } cells;
    DataCellIO<eAnalyzeCANType>* type = nullptr;
    eAnalyzeCANType type_value{};
    AnalyzerTexts texts{"can_ana_"};
    std::vector<stAnalyzeResultItem> rows_;
    std::vector<stAnalyzeParamPosition> positions_;
    int verdict_ = 0;
};

#define IIS_ANA_CELLS(X)                                                                         \
    X(sck_src, std::int16_t, 0, 0, 3) X(ws_src, std::int16_t, 1, 0, 3) X(sd_src, std::int16_t, 2, 0, 3) \
    X(sender, eAnalyzeIISSender, 0, 0, 1) X(level, double, 3.3, 0.0, 1010.0)                     \
    X(vih_max, double, 3.8, 3.3, 1010.0) X(vih_min, double, 2.31, 1.65, 3.3)                     \
    X(vil_max, double, 0.99, 0.01, 1010.0) X(vil_min, double, -0.5, -10.0, -0.01)                \
    X(jitter, double, 1e-4, 1e-9, 1.0) X(high_time, double, 1.6e-7, 1e-9, 1.0)                   \
    X(low_time, double, 1.6e-7, 1e-9, 1.0) X(rising_time, double, 1e-7, 1e-9, 1.0)               \
    X(falling_time, double, 1e-7, 1e-9, 1.0) X(setup_time, double, 6e-8, 1e-9, 1.0)              \
    X(hold_time, double, 1e-9, 1e-9, 1.0) X(hold_time_delay, double, 5e-4, 1e-9, 1.0)            \
    X(delay_max, double, 8e-8, -0.999, 1.0) X(delay_min, double, -8e-8, -1.0, 0.999)             \
    X(overshoot, double, 0.7, 0.01, 1000.0) X(monot, double, 0.4, 0.01, 1000.0)                  \
    X(high_thres, float, 70.0f, 30.0f, 90.0f) X(mid_thres, float, 50.0f, 20.0f, 80.0f)           \
    X(low_thres, float, 30.0f, 10.0f, 70.0f)

class IIS_Analyzer : public TimingAnalyzer {
  public:
    static IIS_Analyzer* instance();
    int GetResult() override { return 0; }
    void clear() override {
        rows_.clear();
        verdict_ = 0;
        load_default_limits();
    }
    IIS_ANA_CELLS(ANA_ACCESSORS)
    ANA_ALL_TEXT_ACCESSORS
    bool load_default_limits();
    bool set_param_default() { return load_default_limits(); }
    bool apply_decode_settings();
    int save_params(const char* path);
    int load_params(const char* path);
    std::vector<stAnalyzeResultItem> get_result_rows() const { return rows_; }
    std::vector<stAnalyzeResultItem> get_result_list() const { return rows_; }
    std::vector<stAnalyzeParamPosition> get_positions() const { return {}; }
    int get_result() const { return verdict_; }
    void store_result(std::vector<stAnalyzeResultItem> rows, int verdict) {
        rows_ = std::move(rows);
        verdict_ = verdict;
    }

  private:
    IIS_Analyzer();
    std::vector<ParamFileRow> param_rows();
    struct Cells {
        IIS_ANA_CELLS(ANA_CELL_MEMBER)
    } cells;
    AnalyzerTexts texts{"iis_ana_"};
    std::vector<stAnalyzeResultItem> rows_;
    int verdict_ = 0;
};

#define RESET_ANA_CELLS(X)                                                                       \
    X(wdi_src, std::int16_t, 0, 0, 3) X(mr_src, std::int16_t, 0, 0, 4)                           \
    X(polarity, std::int16_t, 0, 0, 1) X(vdd, double, 3.3, 0.01, 1000.0)                         \
    X(voh_min, double, 2.54, 0.0, 1000.0) X(vol_max, double, 0.4, 0.0, 1000.0)                   \
    X(rise_time, double, 1e-7, 1e-9, 1.0) X(fall_time, double, 1e-7, 1e-9, 1.0)                  \
    X(pulse_width, double, 6e-6, 1e-9, 1.0) X(wdi_pulse_width, double, 1e-7, 1e-9, 1.0)          \
    X(wd_out_max, double, 0.3, 1e-9, 1.0) X(wd_out_min, double, 0.112, 1e-9, 1.0)                \
    X(mr_pulse_width, double, 1e-6, 1e-9, 1.0) X(mr_delay, double, 1e-7, 1e-9, 1.0)              \
    X(overshoot, double, 0.7, 0.0, 10.0) X(monot, double, 0.4, 0.0, 10.0)                        \
    X(threshold_high, float, 70.0f, 20.0f, 90.0f) X(threshold_low, float, 30.0f, 10.0f, 80.0f)    \
    X(vdd_src, std::int16_t, 0, 0, 3)

class Reset_Analyzer : public TimingAnalyzer {
  public:
    static Reset_Analyzer* instance();
    int GetResult() override { return 0; }
    void clear() override {
        rows_.clear();
        verdict_ = 0;
        load_default_limits();
    }
    RESET_ANA_CELLS(ANA_ACCESSORS)
    // The reset line's cell keeps its historical name "reset_nan_reset_src".
    std::int16_t get_reset_src() const { return reset_src->get(); }
    bool set_reset_src(std::int16_t v, bool notify) { return reset_src->set(v, notify); }
    int bind_reset_src(kel_obj* obj) { return reset_src->bind(obj); }
    int unbind_reset_src(kel_obj* obj) { return reset_src->unbind(obj); }
    bool load_default_limits();
    bool set_param_default() { return load_default_limits(); }
    int save_params(const char* path);
    int load_params(const char* path);
    std::vector<stAnalyzeResultItem> get_result_rows() const { return rows_; }
    std::vector<stAnalyzeResultItem> get_result_list() const { return rows_; }
    std::vector<stAnalyzeParamPosition> get_positions() const { return {}; }
    int get_result() const { return verdict_; }
    void store_result(std::vector<stAnalyzeResultItem> rows, int verdict) {
        rows_ = std::move(rows);
        verdict_ = verdict;
    }

  private:
    Reset_Analyzer();
    std::vector<ParamFileRow> param_rows();
    struct Cells {
        RESET_ANA_CELLS(ANA_CELL_MEMBER)
    } cells;
    DataCellIO<std::int16_t>* reset_src = nullptr;
    std::int16_t reset_src_value = 0;
    std::vector<stAnalyzeResultItem> rows_;
    int verdict_ = 0;
};
