#pragma once
// The factory image "factory_calibration.bin": per analog channel and vertical scale the ADC
// core gain and offset codes for the single, dual and quad port modes, the ADC full-scale
// codes and the board temperatures at power-up and at save. Layout (22132 bytes,
// little-endian): head, power_up_temp, cal_temp, save_temp, 4 channels x 2 blocks of 2764
// bytes (block 1 is carried, never used), tail. Every table has 15 rows; rows 0..13 are
// addressed by the scale index.
#include "board/api/FrontEndCalibration.h"
#include "runtime_utils/Singleton_template.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct FactoryBlock {
    FactoryGainRow gain[15];
    std::int16_t adc_gain_margeX2[15][2];
    std::int16_t hGain_1d25g_special_scale[15][4];
    std::int16_t aux_gain_a[15][2];
    std::int16_t aux_gain_b[15][2];
    std::int16_t qport_offset[15][4];
    std::int32_t aux_word_a[15][2];
    std::int32_t aux_word_b[15][2];
    float phase_code[15][4];
    std::int16_t adc_fs[2];
    std::int16_t sport_offset[15][16];
    std::int16_t aux_table[15][16];
    std::int16_t dport_gain[15][8];
    std::int16_t dport_offset[15][16];
};
static_assert(sizeof(FactoryBlock) == 2764, "factory block size");
static_assert(offsetof(FactoryBlock, hGain_1d25g_special_scale) == 240, "layout");
static_assert(offsetof(FactoryBlock, aux_word_a) == 600, "layout");
static_assert(offsetof(FactoryBlock, phase_code) == 840, "layout");
static_assert(offsetof(FactoryBlock, adc_fs) == 1080, "layout");
static_assert(offsetof(FactoryBlock, sport_offset) == 1084, "layout");
static_assert(offsetof(FactoryBlock, dport_gain) == 2044, "layout");
static_assert(offsetof(FactoryBlock, dport_offset) == 2284, "layout");

struct FactoryCaliImage {
    std::uint32_t head;
    float power_up_temp;
    float cal_temp;
    float save_temp;
    FactoryBlock ch_gain[4][2];
    std::uint32_t tail;
};
static_assert(sizeof(FactoryCaliImage) == 22132, "factory image size");

// The front end reads and steps the ADC codes through FactoryAdcCodes.
class cFactoryCaliData : public Singleton_template<cFactoryCaliData>, public FactoryAdcCodes {
public:
    static constexpr std::uint32_t kHead = 0x12345679;
    static constexpr std::uint32_t kTail = 0x97654321;
    static constexpr const char* kFile = "/run/media/mmcblk0p7/factory_calibration.bin";
    static constexpr const char* kDumpBase = "/run/media/mmcblk0p7/factory_calibration_bak";

    cFactoryCaliData();

    void set_defaults();
    int load();
    // Stores the board temperature as save_temp, then writes the image; 1 only when the
    // whole image reached the file.
    int save();
    // Text copy "<base>_<h>_<m>_<s>.txt"; whether the file could be written.
    int dump_text();
    void print() const;

    float get_power_up_temp() const { return img->power_up_temp; }
    void set_power_up_temp(float t) { img->power_up_temp = t; }
    float get_cal_temp() const { return img->cal_temp; }
    float get_save_temp() const override { return img->save_temp; }

    // Row getters of block 0: null for a channel outside 0..3 or a scale outside -1..13.
    FactoryGainRow* get_gain_row(int ch, int scale) override;
    std::int16_t* get_adc_gain_margeX2(int ch, int scale);
    std::int16_t* get_hgain(int ch, int scale) override;
    std::int16_t* get_aux_gain_a(int ch, int scale);
    std::int16_t* get_aux_gain_b(int ch, int scale);
    std::int16_t* get_qport_offset(int ch, int scale) override;
    std::int32_t* get_aux_word_a(int ch, int scale);
    std::int32_t* get_aux_word_b(int ch, int scale);
    float* get_phase_code(int ch, int scale) override;
    std::int16_t* get_adc_fs(int ch, int scale) override;
    std::int16_t* get_sport_offset(int ch, int scale) override;
    std::int16_t* get_aux_table(int ch, int scale);
    std::int16_t* get_dport_gain(int ch, int scale) override;
    std::int16_t* get_dport_offset(int ch, int scale) override;

    // Setters: 1, or 0 for a bad channel, scale or element.
    int set_vga_gain(int ch, int scale, int element, std::int16_t v);
    int set_adc_gain_margeX1(int ch, int scale, int element, std::int16_t v);
    int set_adc_gain_margeX2(int ch, int scale, int element, std::int16_t v);
    int set_hgain(int ch, int scale, int element, std::int16_t v);
    int set_aux_gain_a(int ch, int scale, int element, std::int16_t v);
    int set_aux_gain_b(int ch, int scale, int element, std::int16_t v);
    int set_qport_offset(int ch, int scale, int element, std::int16_t v);
    int set_aux_word_a(int ch, int scale, int element, std::int32_t v);
    int set_aux_word_b(int ch, int scale, int element, std::int32_t v);
    int set_phase_code(int ch, int scale, int element, float v);
    int set_sport_offset(int ch, int scale, int element, std::int16_t v);
    int set_aux_table(int ch, int scale, int element, std::int16_t v);
    int set_dport_gain(int ch, int scale, int element, std::int16_t v);
    int set_dport_offset(int ch, int scale, int element, std::int16_t v);
    int set_adc_fs(int ch, int scale, int element, std::int16_t v);
    int clear_phase_codes(int ch, int scale) override;

    std::uint32_t get_cali_mode() const override { return cali_mode; }
    void set_cali_mode(std::uint32_t m) { cali_mode = m; }
    std::uint8_t get_gain_table_select() const { return gain_table_select; }
    void set_gain_table_select(std::uint8_t v) { gain_table_select = v; }

    FactoryCaliImage& data() { return *img; }
    const FactoryCaliImage& data() const { return *img; }

private:
    // Block 0 of the channel and the row of the scale; false when either is refused.
    bool locate(int ch, int scale, FactoryBlock** block, int* row);

    std::unique_ptr<FactoryCaliImage> img;
    std::uint32_t cali_mode = 0;
    std::uint8_t gain_table_select = 1;
};
