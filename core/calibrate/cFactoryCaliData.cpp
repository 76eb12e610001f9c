#include "core/calibrate/cFactoryCaliData.h"
#include "platform/atomic_file.h"
#include "platform/command_policy.h"

#include "board/api/TEMPRATURE_Read.h"
#include "core/calibrate/cali_file_io.h"
#include "base/console_log.h"
#include "platform/local_time.h"
#include "platform/mono_clock.h"
#include "platform/sys_path.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr const char* kScaleNames[12] = {"1mV  ", "2mV  ", "5mV  ", "10mV ", "20mV ", "50mV ",
                                         "100mV", "200mV", "500mV", "1V   ", "2V   ", "5V   "};

template <typename T>
int set_element(T* row, int element, int limit, T v) {
    if (!row || element < 0 || element >= limit)
        return 0;
    row[element] = v;
    return 1;
}

} // namespace

cFactoryCaliData::cFactoryCaliData() : img(std::make_unique<FactoryCaliImage>()) {
    set_defaults();
    load();
    print();
}

void cFactoryCaliData::set_defaults() {
    std::memset(img.get(), 0, sizeof *img);
    img->head = kHead;
    img->tail = kTail;
    img->power_up_temp = -100.0f;
    img->cal_temp = 50.0f;
    for (auto& ch : img->ch_gain)
        for (auto& block : ch) {
            block.adc_fs[0] = 32;
            block.adc_fs[1] = 32;
        }
}

int cFactoryCaliData::load() {
    if (!load_cali_image(kFile, img.get(), sizeof *img, kHead, kTail))
        return 0;
    if (std::fabs(img->power_up_temp) <= 1.1920929e-7f)
        img->power_up_temp = -100.0f;
    return 1;
}

int cFactoryCaliData::save() {
    // A failed reading leaves the stored temperature: "no reading" is not a temperature the
    // gain correction could start from.
    float t = -100.0f;
    if (get_tmp464()->get_temperature(2, &t) == 1)
        img->save_temp = t;
    return save_cali_image(kFile, img.get(), sizeof *img) ? 1 : 0;
}

int cFactoryCaliData::dump_text() {
    remount_cali_partition("rw");
    std::time_t now = osc::wall_time();
    std::tm tm{};
    osc::local_time(now, &tm);
    char name[256];
    std::snprintf(name, sizeof name, "%s_%d_%d_%d.txt", kDumpBase, tm.tm_hour, tm.tm_min, tm.tm_sec);
    osc::StagedFile out(osc::sys_path(name));
    bool written = false;
    if (std::FILE* f = out.file()) {
        std::fprintf(f, "data.head = %x\n", img->head);
        std::fprintf(f, "data.power_up_temp = %f\n", img->power_up_temp);
        std::fprintf(f, "data.cal_temp = %f\n", img->cal_temp);
        std::fprintf(f, "data.tail = %x\n", img->tail);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 14; ++j) {
                const FactoryBlock& b = img->ch_gain[i][0];
                for (int k = 0; k < 4; ++k)
                    if (b.gain[j].vga_gain[k] != 0)
                        std::fprintf(f, "[%d][%d].gain[%d].vga_gain[%d] = %d\n", i, 0, j, k, b.gain[j].vga_gain[k]);
                for (int k = 0; k < 2; ++k)
                    std::fprintf(f, "[%d][%d].gain[%d].adc_gain_margeX1[%d] = %d\n", i, 0, j, k,
                                 b.gain[j].adc_gain_margeX1[k]);
                for (int k = 0; k < 2; ++k)
                    std::fprintf(f, "data.ch_gain_high_50ohm[%d][%d].adc_gain_margeX2[%d][%d] = %d\n", i, 0, j, k,
                                 b.adc_gain_margeX2[j][k]);
            }
        written = out.commit() == 0;
    }
    sync_filesystems();
    remount_cali_partition("ro");
    return written ? 1 : 0;
}

void cFactoryCaliData::print() const {
    if (!OSC_LOG_ON())
        return;
    std::printf("data.head = %x\n", img->head);
    std::printf("data.power_up_temp = %f\n", img->power_up_temp);
    std::printf("data.cal_temp = %f\n", img->cal_temp);
    std::printf("data.tail = %x\n", img->tail);
    for (int c = 0; c < 4; ++c)
        std::printf("ch[%d], adc1 fs: %d adc2 fs: %d\n", c, img->ch_gain[c][0].adc_fs[0], img->ch_gain[c][0].adc_fs[1]);
    std::printf("Single Channel Data: ");
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 12; ++r)
            for (int k = 0; k < 4; ++k) {
                auto w = static_cast<std::uint16_t>(img->ch_gain[c][0].hGain_1d25g_special_scale[r][k]);
                std::printf("ch[%d], yScale[%s] gain1: %d gain2: %d\n", c, kScaleNames[r],
                            static_cast<std::int8_t>(w & 0xFF), static_cast<std::int8_t>(w >> 8));
            }
}

bool cFactoryCaliData::locate(int ch, int scale, FactoryBlock** block, int* row) {
    if (ch < 0 || ch > 3 || scale < -1 || scale > 13)
        return false;
    *block = &img->ch_gain[ch][0];
    // Scale -1 (below the lowest) shares row 0, for every table alike.
    *row = scale < 0 ? 0 : scale;
    return true;
}

#define OSC_FACTORY_ROW_GETTER(name, field, type)         \
    type* cFactoryCaliData::name(int ch, int scale) {     \
        FactoryBlock* b = nullptr;                        \
        int row = 0;                                      \
        return locate(ch, scale, &b, &row) ? b->field[row] : nullptr; \
    }
OSC_FACTORY_ROW_GETTER(get_adc_gain_margeX2, adc_gain_margeX2, std::int16_t)
OSC_FACTORY_ROW_GETTER(get_hgain, hGain_1d25g_special_scale, std::int16_t)
OSC_FACTORY_ROW_GETTER(get_aux_gain_a, aux_gain_a, std::int16_t)
OSC_FACTORY_ROW_GETTER(get_aux_gain_b, aux_gain_b, std::int16_t)
OSC_FACTORY_ROW_GETTER(get_qport_offset, qport_offset, std::int16_t)
OSC_FACTORY_ROW_GETTER(get_aux_word_a, aux_word_a, std::int32_t)
OSC_FACTORY_ROW_GETTER(get_aux_word_b, aux_word_b, std::int32_t)
OSC_FACTORY_ROW_GETTER(get_phase_code, phase_code, float)
OSC_FACTORY_ROW_GETTER(get_sport_offset, sport_offset, std::int16_t)
OSC_FACTORY_ROW_GETTER(get_aux_table, aux_table, std::int16_t)
OSC_FACTORY_ROW_GETTER(get_dport_gain, dport_gain, std::int16_t)
OSC_FACTORY_ROW_GETTER(get_dport_offset, dport_offset, std::int16_t)
#undef OSC_FACTORY_ROW_GETTER

FactoryGainRow* cFactoryCaliData::get_gain_row(int ch, int scale) {
    FactoryBlock* b = nullptr;
    int row = 0;
    return locate(ch, scale, &b, &row) ? &b->gain[row] : nullptr;
}

std::int16_t* cFactoryCaliData::get_adc_fs(int ch, int scale) {
    FactoryBlock* b = nullptr;
    int row = 0;
    return locate(ch, scale, &b, &row) ? b->adc_fs : nullptr;
}

int cFactoryCaliData::set_vga_gain(int ch, int scale, int e, std::int16_t v) {
    FactoryGainRow* r = get_gain_row(ch, scale);
    return set_element<std::int16_t>(r ? r->vga_gain : nullptr, e, 4, v);
}
int cFactoryCaliData::set_adc_gain_margeX1(int ch, int scale, int e, std::int16_t v) {
    FactoryGainRow* r = get_gain_row(ch, scale);
    return set_element<std::int16_t>(r ? r->adc_gain_margeX1 : nullptr, e, 2, v);
}
int cFactoryCaliData::set_adc_gain_margeX2(int ch, int s, int e, std::int16_t v) {
    return set_element<std::int16_t>(get_adc_gain_margeX2(ch, s), e, 2, v);
}
int cFactoryCaliData::set_hgain(int ch, int s, int e, std::int16_t v) {
    return set_element<std::int16_t>(get_hgain(ch, s), e, 4, v);
}
int cFactoryCaliData::set_aux_gain_a(int ch, int s, int e, std::int16_t v) {
    return set_element<std::int16_t>(get_aux_gain_a(ch, s), e, 2, v);
}
int cFactoryCaliData::set_aux_gain_b(int ch, int s, int e, std::int16_t v) {
    return set_element<std::int16_t>(get_aux_gain_b(ch, s), e, 2, v);
}
int cFactoryCaliData::set_qport_offset(int ch, int s, int e, std::int16_t v) {
    return set_element<std::int16_t>(get_qport_offset(ch, s), e, 4, v);
}
int cFactoryCaliData::set_aux_word_a(int ch, int s, int e, std::int32_t v) {
    return set_element<std::int32_t>(get_aux_word_a(ch, s), e, 2, v);
}
int cFactoryCaliData::set_aux_word_b(int ch, int s, int e, std::int32_t v) {
    return set_element<std::int32_t>(get_aux_word_b(ch, s), e, 2, v);
}
int cFactoryCaliData::set_phase_code(int ch, int s, int e, float v) {
    return set_element<float>(get_phase_code(ch, s), e, 4, v);
}
int cFactoryCaliData::set_sport_offset(int ch, int s, int e, std::int16_t v) {
    return set_element<std::int16_t>(get_sport_offset(ch, s), e, 4, v);
}
int cFactoryCaliData::set_aux_table(int ch, int s, int e, std::int16_t v) {
    return set_element<std::int16_t>(get_aux_table(ch, s), e, 4, v);
}
int cFactoryCaliData::set_dport_gain(int ch, int s, int e, std::int16_t v) {
    return set_element<std::int16_t>(get_dport_gain(ch, s), e, 4, v);
}
int cFactoryCaliData::set_dport_offset(int ch, int s, int e, std::int16_t v) {
    return set_element<std::int16_t>(get_dport_offset(ch, s), e, 4, v);
}
int cFactoryCaliData::set_adc_fs(int ch, int s, int e, std::int16_t v) {
    return set_element<std::int16_t>(get_adc_fs(ch, s), e, 2, v);
}

int cFactoryCaliData::clear_phase_codes(int ch, int scale) {
    FactoryBlock* b = nullptr;
    int row = 0;
    if (!locate(ch, scale, &b, &row))
        return 0;
    std::memset(b->phase_code, 0, sizeof b->phase_code);
    return 1;
}
