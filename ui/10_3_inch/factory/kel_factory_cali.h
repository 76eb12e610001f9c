#pragma once
// The production engineer's calibration window: starts and follows the factory amplitude
// calibration of the four channels, saves the factory data, enters factory mode and runs the
// ADC and FPGA diagnostics (window-scan table, error statistics, LVDS current, test registers,
// fan override). Captions are fixed texts. At most one instance; callers hold "mtx_lvgl".
#include <cstdint>
#include <functional>

#include "runtime_utils/hook_members.h"
#include "widgets/kel_window.h"

class kel_btn;
class kel_label;
class kel_knob_box_num;
class kel_obj;

// What the window reads of the ADC, the FPGA, the board temperature and the remote factory
// state; an empty entry is absent (reads nothing, does nothing). The window's own actions (ADC
// rescan, fan override, factory data save, factory mode) ask their owners themselves; these stay
// links because the window tests answer them with a scan table, statistics, a temperature and a
// remote session of their own, and take the register and LVDS writes that no board receives.
struct FactoryCaliLinks {
    static constexpr int kScanRows = 12;
    static constexpr int kScanValues = 32;
    // The ADC's window-scan values and the selected position of each row; false when the ADC
    // control does not exist.
    std::function<bool(std::int16_t values[kScanRows][kScanValues], int positions[kScanRows])> scan_window;
    // Scan and error counts of the two ADCs.
    std::function<void(int* cnt0, int* err0, int* cnt1, int* err1)> scan_stats;
    std::function<void(bool stop)> set_scan_test_stop;
    std::function<void(int code)> set_lvds_current;
    std::function<void(std::uint16_t reg, std::uint16_t value)> fpga_write;
    std::function<float()> board_temperature;
    std::function<bool()> remote_factory;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = FactoryCaliLinks;
        OSC_FILLS(scan_window);
        OSC_FILLS(scan_stats);
        OSC_FILLS_NOT(set_scan_test_stop, "no ADC data-window scan test runs on this model: the ADC window shows the last scan of the ADC control");
        OSC_FILLS(set_lvds_current);
        OSC_FILLS(fpga_write);
        OSC_FILLS(board_temperature);
        OSC_FILLS(remote_factory);
    }
};
FactoryCaliLinks& factory_cali_links();

class kel_factory_cali : public kel_window {
public:
    static constexpr int kRows = 13;
    static constexpr const char* kAwgCalFile = "/HW_PARAM/LocalN.cal";

    // Closes the open window (returns null) or opens one on the active screen.
    static kel_factory_cali* toggle();
    static kel_factory_cali* instance();
    // The value the next "302_reg" press writes (process-wide, survives reopening).
    static std::uint8_t reg_302_next();
    // The status line for a calibration type and "cal_state".
    static const char* status_text(int type, int state);

    explicit kel_factory_cali(kel_obj* parent);
    ~kel_factory_cali() override;

    void refresh_status();
    void refresh_scale_rows();
    void toggle_adc_window();
    void refresh_adc_window();
    void on_lvds_current_changed(bool decrement);
    void press_302_reg();
    void press_300_reg();

    bool adc_window_shown() const { return adc_window_; }
    int lvds_code() const { return lvds_code_; }

    kel_label* channel_label = nullptr;
    kel_label* status_label = nullptr;
    kel_label* rows[kRows] = {};
    kel_btn* save_btn = nullptr;
    kel_btn* amp_btns[4] = {};
    kel_btn* abort_btn = nullptr;
    kel_btn* factory_mode_btn = nullptr;
    kel_btn* adc_window_btn = nullptr;
    kel_btn* rescan_btn = nullptr;
    kel_btn* reg_300_btn = nullptr;
    kel_btn* reg_302_btn = nullptr;
    kel_knob_box_num* lvds_box = nullptr;
    kel_label* temp_label = nullptr;
    kel_label* stats_labels[2] = {};
    kel_label* table[FactoryCaliLinks::kScanRows][3] = {};
    kel_obj* awg_panel = nullptr;
    kel_label* awg_text = nullptr;
    kel_btn* awg_btns[3] = {};
    kel_obj* delay_panel = nullptr;
    kel_btn* delay_btns[2] = {};

protected:
    void on_delete(kas_event_t* e) override;

private:
    void build_controls();
    void build_adc_controls();
    void build_panels();
    void set_cal_controls_hidden(bool hidden);
    void detach();
    kel_btn* button(int16_t x, int16_t y, const char* caption, int16_t width = 0);
    void cb_cal_ch(kas_event_t*) { refresh_scale_rows(); }
    void cb_cal_state(kas_event_t*) { refresh_status(); }
    void cb_rows(kas_event_t*) { refresh_scale_rows(); }
    void cb_adc_refresh(kas_event_t*) { refresh_adc_window(); }
    void cb_lvds(kas_event_t*);
    void cb_save(kas_event_t*);
    void cb_amplitude(kas_event_t* e);
    void cb_abort(kas_event_t*);
    void cb_factory_mode(kas_event_t*);
    void cb_adc_window(kas_event_t*) { toggle_adc_window(); }
    void cb_rescan(kas_event_t*);
    void cb_300(kas_event_t*) { press_300_reg(); }
    void cb_302(kas_event_t*) { press_302_reg(); }
    void cb_fan(kas_event_t*);
    void cb_panel(kas_event_t* e);

    bool adc_window_ = false;
    int lvds_code_ = 0;
    bool detached_ = false;
};
