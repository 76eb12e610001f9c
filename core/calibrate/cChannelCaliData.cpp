#include "core/calibrate/cChannelCaliData.h"

#include "core/calibrate/ProbeGainSource.h"
#include "core/calibrate/cali_file_io.h"
#include "base/console_log.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

struct DefaultPre {
    float zero;
    float gain;
};
constexpr DefaultPre kDefaultPre[14] = {
    {31900.0f, 0.007145f}, {31900.0f, 0.012234f}, {31968.0f, 0.030786f}, {31968.0f, 0.061029f},
    {31968.0f, 0.120891f}, {31968.0f, 0.304106f}, {31968.0f, 0.048299f}, {31968.0f, 0.097444f},
    {31968.0f, 0.244483f}, {31968.0f, 0.26209f},  {31968.0f, 0.098001f}, {31968.0f, 0.244251f},
    {31968.0f, 0.25887f},  {0.0f, 0.0f},
};

// Volts per division of the scale indices 0..13 (1-2-5 steps from 1 mV).
constexpr double kVoltsPerDiv[14] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1,
                                     0.2,   0.5,   1.0,   2.0,  5.0,  10.0, 20.0};
constexpr int kLowestScale = 0;

// Row of a channel scale for the self-calibration image; -1 when the scale is refused.
int row_of(int scale) {
    if (scale < -1 || scale > 12)
        return -1;
    return scale < kLowestScale ? 0 : scale - kLowestScale;
}

int reference_scale(int scale) {
    if (scale <= 5)
        return 5;
    return scale <= 9 ? 9 : 12;
}

} // namespace

const CaliRow& cChannelCaliData::default_row(int row) {
    static const auto table = [] {
        struct Table {
            CaliRow rows[14];
        } t{};
        for (int i = 0; i < 14; ++i)
            t.rows[i].pre = {kDefaultPre[i].zero, kDefaultPre[i].zero, kDefaultPre[i].gain};
        return t;
    }();
    return table.rows[row < 0 ? 0 : (row > 13 ? 13 : row)];
}

cChannelCaliData::cChannelCaliData() {
    set_auto_calibration_defaults();
    load_auto_calibration();
    image.trig[0][2] = 1.0f;
    image.trig[1][2] = 1.0f;
    print_auto_calibration();
}

int cChannelCaliData::set_auto_calibration_defaults() {
    std::memset(&image, 0, sizeof image);
    image.head = kHead;
    image.cal_temp = 50.0f;
    image.tail = kTail;
    for (auto& table : image.ch)
        for (int r = 0; r < 14; ++r)
            table[r] = default_row(r);
    image.trig[0][2] = 1.0f;
    image.trig[1][2] = 1.0f;
    return 1;
}

int cChannelCaliData::load_auto_calibration() {
    return load_cali_image(kFile, &image, sizeof image, kHead, kTail) ? 1 : 0;
}

int cChannelCaliData::save_auto_calibration() { return save_cali_image(kFile, &image, sizeof image) ? 1 : 0; }

void cChannelCaliData::print_auto_calibration() const {
    if (!OSC_LOG_ON())
        return;
    std::printf("data.head = %x\n", image.head);
    std::printf("data.cal_temp = %f\n", image.cal_temp);
    std::printf("data.tail = %x\n", image.tail);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 14; ++r) {
            const CaliRow& row = image.ch[c][r];
            std::printf("[%2d] |pre ", r);
            std::printf("ac0:%7.2f  ", row.pre.ac0);
            std::printf("dc0:%7.2f  ", row.pre.dc0);
            std::printf("gain:%7.4f  ", row.pre.gain);
            std::printf("|post ");
            std::printf("ac0:%7.2f  ", row.post.ac0);
            std::printf("dc0:%7.2f  ", row.post.dc0);
            std::printf("gain:%7.4f  ", row.post.gain);
            std::printf("|trg ");
            std::printf("ac0:%7.2f  ", row.trg.ac0);
            std::printf("dc0:%7.2f  ", row.trg.dc0);
            std::printf("gain:%7.2f  |\n", row.trg.gain);
        }
        if (c == 0) {
            const CaliRow& r8 = image.ch[0][8];
            std::printf("{{%f,", r8.pre.ac0);
            std::printf("%f,", r8.pre.dc0);
            std::printf("%f},", r8.pre.gain);
            std::printf("{%f,", r8.post.ac0);
            std::printf("%f,", r8.post.dc0);
            std::printf("%f},", r8.post.gain);
            std::printf("{%f,", r8.trg.ac0);
            std::printf("%f,", r8.trg.dc0);
            std::printf("%f}},\n", r8.trg.gain);
        }
    }
}

bool cChannelCaliData::is_real_gain(float g) {
    constexpr float kMax = 3.4028235e38f;
    return !std::isnan(g) && g != kMax && g != -kMax;
}

const CaliTriple* cChannelCaliData::triple(int ch, const CHANNEL_HW_INFO* state, int path) const {
    if (ch < 0 || ch > 3 || (path != 0 && path != 1) || !state)
        return nullptr;
    int row = row_of(state->v_range);
    if (row < 0)
        return nullptr;
    const CaliRow& r = image.ch[ch][row];
    return path == 0 ? &r.pre : &r.post;
}

float cChannelCaliData::get_zero(int ch, const CHANNEL_HW_INFO* state, int path, int sel) const {
    if (ch >= kTrigExt && ch <= kTrigLine) {
        if (path != 2 || (sel != 0 && sel != 1))
            return 0;
        return image.trig[ch - kTrigExt][sel ? 0 : 1];
    }
    const CaliTriple* t = triple(ch, state, path);
    if (!t || state->coupling > 1)
        return 0;
    return state->coupling ? t->ac0 : t->dc0;
}

int cChannelCaliData::set_zero(int ch, const CHANNEL_HW_INFO* state, int path, int sel, float value) {
    if (ch >= kTrigExt && ch <= kTrigLine) {
        if (path != 2 || (sel != 0 && sel != 1))
            return 0;
        image.trig[ch - kTrigExt][sel ? 0 : 1] = value;
        return 1;
    }
    auto* t = const_cast<CaliTriple*>(triple(ch, state, path));
    if (!t || state->coupling > 1)
        return 0;
    (state->coupling ? t->ac0 : t->dc0) = value;
    return 1;
}

float cChannelCaliData::get_gain(int ch, const CHANNEL_HW_INFO* state, int path) const {
    if (ch >= kTrigExt && ch <= kTrigLine)
        return path == 2 ? image.trig[ch - kTrigExt][2] : 0;
    const CaliTriple* t = triple(ch, state, path);
    return t ? t->gain : 0;
}

int cChannelCaliData::set_gain(int ch, const CHANNEL_HW_INFO* state, int path, float value) {
    if (ch >= kTrigExt && ch <= kTrigLine) {
        if (path != 2)
            return 0;
        image.trig[ch - kTrigExt][2] = value;
        return 1;
    }
    auto* t = const_cast<CaliTriple*>(triple(ch, state, path));
    if (!t)
        return 0;
    t->gain = value;
    return 1;
}

int cChannelCaliData::get_default_zero(int scale, int coupling, double* zero_out, double* step_out) const {
    if (zero_out && scale >= -1 && scale <= 12) {
        const CaliRow& r = default_row(scale + 1);
        *zero_out = coupling ? r.pre.ac0 : r.pre.dc0;
    }
    if (zero_out && !(*zero_out > 0 && *zero_out < 65535))
        *zero_out = 32767.5;
    if (step_out)
        *step_out = 32767.5;
    return 1;
}

float cChannelCaliData::get_table_default_zero(int ch, const CHANNEL_HW_INFO* state, int path) const {
    if (!state || (path != 0 && path != 1))
        return 0;
    int row = row_of(state->v_range);
    if (row < 0)
        return 0;
    const CaliRow& r = default_row(row);
    const CaliTriple& t = path == 0 ? r.pre : r.post;
    return state->coupling ? t.ac0 : t.dc0;
}

int cChannelCaliData::get_reference_row(int ch, const CHANNEL_HW_INFO* state, int path, double* rate_out) const {
    int scale = state ? state->v_range : 0;
    if (scale < 0)
        scale = 0;
    if (scale > 12)
        scale = 12;
    int ref = reference_scale(scale);
    if (rate_out)
        *rate_out = kVoltsPerDiv[scale] / kVoltsPerDiv[ref];
    return ref - kLowestScale;
}

float cChannelCaliData::calculate_offset(int ch, const CHANNEL_HW_INFO* state, int mode, int sel, double offset,
                                         double bias) const {
    double zero = 0;
    float gain = 0;
    if (mode == 2) {
        if (ch < kTrigExt || ch > kTrigLine)
            return 0;
        zero = image.trig[ch - kTrigExt][sel ? 0 : 1];
        gain = image.trig[ch - kTrigExt][2];
    } else {
        const CaliTriple* t = triple(ch, state, mode);
        if (!t || state->coupling > 1)
            return 0;
        zero = state->coupling ? t->ac0 : t->dc0;
        gain = t->gain;
    }
    double v = state && state->invert ? -offset : offset;
    if (is_real_gain(gain)) {
        v *= gain;
        if (mode != 2) {
            double rate = 1;
            int ref = get_reference_row(ch, state, mode, &rate);
            const CaliRow& rr = image.ch[ch][ref];
            v += bias * (mode == 0 ? rr.pre.gain : rr.post.gain) * rate;
        }
    }
    double p = ch >= 0 && ch <= 3 ? probe_gain_of(ch) : 1.0;
    return static_cast<float>(zero + v * p);
}
