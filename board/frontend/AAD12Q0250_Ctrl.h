#pragma once
// The four-core interleaving ADC behind the FPGA's SPI bridge: lane alignment with a test
// pattern, routing of the cores to the open channels (single, dual, quad), and the
// full-scale, fine-gain and offset codes of the factory calibration, the gains corrected
// for board temperature. The calibration steps change those codes in the image and on the
// chip and report how much they moved.
#include "board/api/ADC_Ctrl.h"
#include "platform/fpga_registers.h"

#include <atomic>
#include <cstdint>

class FPGA_Ctrl;
class TEMPRATURE_Read;
class FactoryAdcCodes;

struct AdcLaneWindow {
    std::int16_t value;
    std::int16_t start;
    std::int16_t end;
};

struct AdcLane {
    std::int16_t value[32];
    AdcLaneWindow window[8];
    std::int16_t window_count;
};

class AAD12Q0250_Ctrl : public ADC_Ctrl {
public:
    // FPGA bridge registers.
    static constexpr std::uint16_t kRegBridgeGo = fpga_reg::adc_send_en;
    static constexpr std::uint16_t kRegBridgeData = fpga_reg::adc_send_dataL;
    static constexpr std::uint16_t kRegBridgeCmd = fpga_reg::adc_send_dataH;
    static constexpr std::uint16_t kRegBridgeRead = fpga_reg::adc_bridge_answer;
    static constexpr std::uint16_t kRegLaneLatch = fpga_reg::adc_lane_latch;
    static constexpr std::uint16_t kRegLaneReady = fpga_reg::adc_lane_ready;
    // How long a tap waits for the lane read-backs before it counts as invalid.
    static constexpr int kLaneReadyTimeoutMs = 20;

    // The process's FPGA link and board temperature, on the factory image's codes.
    explicit AAD12Q0250_Ctrl(FactoryAdcCodes* cali);
    // Objects of a test's own; construction talks to the chip (aligns the lanes).
    AAD12Q0250_Ctrl(FPGA_Ctrl* link, FactoryAdcCodes* cali, TEMPRATURE_Read* temperature);
    ~AAD12Q0250_Ctrl() override = default;

    int get_status() override { return 0; }
    void print_state() override;
    void apply_channel_mode(int ch, const CHANNEL_HW_INFO* record) override;
    unsigned calibration_gain(int ch, const CHANNEL_HW_INFO* record, const float ratios[8]) override;
    unsigned calibration_offset(int ch, const CHANNEL_HW_INFO* record, const float levels[8]) override;
    void clean_phase(int ch, const CHANNEL_HW_INFO* record) override;
    void reset_fine_gain() override;
    int step_fullscale(int ch, int unused, const float* value) override;
    void set_gain(int ch, int gain) override;
    void set_phase(int ch, int phase) override;
    int get_gain(int ch) override;
    void get_lane_table(std::int16_t (*out)[32]) override;
    void adc_channels_merge(int ch, int merge) override;
    int lane_tap(int lane) const override { return lane >= 0 && lane < 12 ? taps[lane] : -1; }
    void request_realign() override { realign_request = 1; }
    void set_adc_lvds_current(int v) override;

    // Chip access through the bridge.
    void adc_reg_write(int chip, int reg, std::uint16_t value);
    std::uint16_t adc_reg_read(int chip, int reg);
    void adc_spi_reset(int c);
    void adc_sync_pulse(int c);
    void adc_test_pattern_on(int c);
    void select_single_input(int ch);
    void select_dual_inputs(unsigned open_mask);
    void AdcQChanSel();
    void send_fine_gain(int chip, int branch, int code1, int code2);
    void send_offset(int chip, int index, int off1, int off2);
    void write_fullscale(int code);
    void adc_apply_strobe();
    // Channel mode for the FPGA (0 single, 1 dual, 2 quad), from the open channels with data
    // while the acquisition runs.
    int get_channel_mode(int requested);

    void align_adc_lanes(int c);
    void find_lane_windows(int c);
    // Code delta of the present board temperature against the image's save temperature.
    std::int8_t temp_gain_delta();

    const AdcLane& lane(int c, int l) const { return lanes[c][l]; }
    AdcLane& lane(int c, int l) { return lanes[c][l]; }

private:
    void construct();
    void write_channel_mode(int mode);
    // Returns |e_low + e_high|.
    int gain_step(int branch, std::int16_t* word, double r_low, double r_high);
    int offset_step(int index, std::int16_t* word1, std::int16_t* word2, double target, double m1, double m2);
    // The dual-mode (branch, word index) pairs and (offset index, element) pairs of a channel.
    void dual_assignment(int ch, unsigned open_mask, int branch[2], int gain_elem[2], int off_index[2],
                         int off_elem[2]) const;
    unsigned open_mask_of(const CHANNEL_HW_INFO* record) const;

    FPGA_Ctrl* link;
    FactoryAdcCodes* cali;
    TEMPRATURE_Read* temperature;
    AdcLane lanes[2][12]{};
    int taps[12]{};
    std::int8_t last_delta = 0;
    // Set by the factory window's thread (request_realign), taken by the next channel-mode change.
    std::atomic<std::uint8_t> realign_request{0};
};

// Makes the process's instance (get_adc_ctrl()) on the factory image's codes, unless it exists.
void adc_module_init(FactoryAdcCodes* cali);
