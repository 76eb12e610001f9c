#pragma once
// The self-calibration image "auto_calibration.bin": per analog channel and vertical scale
// the offset converter's zero codes for AC and DC coupling and the gain in converter codes
// per ADC code, three trigger-source records and the board temperature at calibration.
// Layout (2064 bytes, little-endian): head, cal_temp, 4 channel tables of 14 rows of three
// (ac0, dc0, gain) triples (pre, post, trg), 3 trigger records (zero A, zero B, gain), tail.
#include "board/api/CHANNEL_HW_INFO.h"
#include "runtime_utils/Singleton_template.h"

#include <cstddef>
#include <cstdint>

struct CaliTriple {
    float ac0;
    float dc0;
    float gain;
};
struct CaliRow {
    CaliTriple pre;
    CaliTriple post;
    CaliTriple trg;
};
struct AutoCaliImage {
    std::uint32_t head;
    float cal_temp;
    CaliRow ch[4][14];
    float trig[3][3];  // sources 20, 21, 22: zero A, zero B, gain
    std::uint32_t tail;
};
static_assert(sizeof(AutoCaliImage) == 2064, "self-calibration image size");
static_assert(offsetof(AutoCaliImage, trig) == 2024, "trigger records offset");

class cChannelCaliData : public Singleton_template<cChannelCaliData> {
public:
    static constexpr std::uint32_t kHead = 0x12345678;
    static constexpr std::uint32_t kTail = 0x87654321;
    static constexpr const char* kFile = "/run/media/mmcblk0p7/auto_calibration.bin";
    static constexpr int kTrigExt = 20;
    static constexpr int kTrigExt5 = 21;
    static constexpr int kTrigLine = 22;

    // Defaults, then the file; the EXT and EXT/5 gains are always 1.0 afterwards.
    cChannelCaliData();

    int set_auto_calibration_defaults();
    int load_auto_calibration();
    // 1 when the whole image reached the file, else 0.
    int save_auto_calibration();
    void print_auto_calibration() const;

    float get_cal_temp() const { return image.cal_temp; }
    void set_cal_temp(float t) { image.cal_temp = t; }

    float get_zero(int ch, const CHANNEL_HW_INFO* state, int path, int sel) const;
    int set_zero(int ch, const CHANNEL_HW_INFO* state, int path, int sel, float value);
    float get_gain(int ch, const CHANNEL_HW_INFO* state, int path) const;
    int set_gain(int ch, const CHANNEL_HW_INFO* state, int path, float value);
    int get_default_zero(int scale, int coupling, double* zero_out, double* step_out) const;
    float get_table_default_zero(int ch, const CHANNEL_HW_INFO* state, int path) const;
    int get_reference_row(int ch, const CHANNEL_HW_INFO* state, int path, double* rate_out) const;
    // The offset converter code for an offset (ADC codes) and a bias: mode 0 pre, 1 post,
    // 2 trigger source (ch 20..22, sel picks zero A (nonzero) or zero B).
    float calculate_offset(int ch, const CHANNEL_HW_INFO* state, int mode, int sel, double offset,
                           double bias) const;

    static bool is_real_gain(float g);
    static const CaliRow& default_row(int row);
    const AutoCaliImage& data() const { return image; }
    AutoCaliImage& data() { return image; }

private:
    // The triple a (ch, state, path) addresses, null when there is none.
    const CaliTriple* triple(int ch, const CHANNEL_HW_INFO* state, int path) const;

    AutoCaliImage image{};
};
