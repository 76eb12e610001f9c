#include "board/frontend/AAD12Q0250_Ctrl.h"

#include "board/api/FPGA_Ctrl.h"
#include "board/api/FrontEndCalibration.h"
#include "board/api/FrontEndLinks.h"
#include "board/api/TEMPRATURE_Read.h"
#include "base/console_log.h"
#include "platform/mono_clock.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

constexpr std::uint16_t kTapRegs[2] = {0x428, 0x434};
constexpr std::uint16_t kReadbackRegs[2] = {0x1080, 0x108C};
constexpr std::uint16_t kShiftRegs[2] = {0x22C, 0x234};
constexpr std::uint16_t kSyncRegs[2] = {588, 590};
constexpr std::uint8_t kInputSelect[4] = {0x02, 0x04, 0x08, 0x10};
constexpr std::uint8_t kFineGainRegs[4] = {0x34, 0x35, 0x36, 0x37};
constexpr std::uint8_t kOffsetRegs[4] = {0x60, 0x62, 0x64, 0x66};
constexpr int kOffsetRow = 5;

constexpr double kGainCodeScale = 3000.0 / 1.5216;
constexpr double kOffsetCodeStep = 0.7112;
constexpr float kTempCoefficient = 0.00064102566f;
constexpr double kFullScaleTolerance = 0.003;

int clamp_i8(int v) { return v < -128 ? -128 : (v > 127 ? 127 : v); }
int low_i8(std::int16_t w) { return static_cast<std::int8_t>(static_cast<std::uint16_t>(w) & 0xFF); }
int high_i8(std::int16_t w) { return static_cast<std::int8_t>(static_cast<std::uint16_t>(w) >> 8); }

void pause_us(int us) { osc::sleep_us(us); }

} // namespace

AAD12Q0250_Ctrl::AAD12Q0250_Ctrl(FactoryAdcCodes* c)
    : link(FPGA_Ctrl::get_instance()), cali(c), temperature(get_tmp464()) {
    construct();
}

AAD12Q0250_Ctrl::AAD12Q0250_Ctrl(FPGA_Ctrl* l, FactoryAdcCodes* c, TEMPRATURE_Read* t)
    : link(l), cali(c), temperature(t) {
    construct();
}

void AAD12Q0250_Ctrl::construct() {
    link->write16(148, 0x1234);
    std::printf("============ data = 0x%x\n", link->read16(0x1394));
    std::printf("------------ chipid = %x\n", adc_reg_read(0, 0x7D));
    const std::pair<int, std::uint16_t> start[] = {{0x00, 1}, {0x00, 0}, {0x5A, 2}, {0x5A, 1}, {0x50, 0x0E}};
    for (const auto& w : start) {
        adc_reg_write(0, w.first, w.second);
        pause_us(10);
    }
    for (int i = 0; i < 3; ++i) {
        align_adc_lanes(0);
        osc::hw_delay_ms(5);
    }
    adc_reg_write(0, 0x33, 2);
    for (std::uint8_t r : kFineGainRegs)
        adc_reg_write(0, r, 0);
    adc_reg_write(0, 0x50, 0x0B);
    adc_reg_write(0, 0x59, 5);
    realign_request = 0;
}

void AAD12Q0250_Ctrl::print_state() { std::printf("i = %d      ", 0); }

void AAD12Q0250_Ctrl::adc_reg_write(int chip, int reg, std::uint16_t value) {
    link->write16(kRegBridgeGo, 0);
    link->write16(kRegBridgeData, value);
    link->write16(kRegBridgeCmd, static_cast<std::uint16_t>(0x8000 | (chip & 3) << 8 | (reg & 0xFF)));
    link->write16(kRegBridgeGo, 1);
}

std::uint16_t AAD12Q0250_Ctrl::adc_reg_read(int chip, int reg) {
    link->write16(kRegBridgeGo, 0);
    link->write16(kRegBridgeData, 0);
    link->write16(kRegBridgeCmd, static_cast<std::uint16_t>(0x8000 | (chip & 3) << 8 | 0x80 | (reg & 0xFF)));
    link->write16(kRegBridgeGo, 1);
    return link->read16(kRegBridgeRead);
}

void AAD12Q0250_Ctrl::adc_spi_reset(int c) {
    link->write16(kRegBridgeGo, 0);
    link->write16(kRegBridgeData, 0);
    link->write16(kRegBridgeCmd, static_cast<std::uint16_t>((c & 3) << 8));
    link->write16(kRegBridgeGo, 1);
    pause_us(10);
    link->write16(kRegBridgeGo, 0);
    link->write16(kRegBridgeData, 0);
    link->write16(kRegBridgeCmd, static_cast<std::uint16_t>(0x8000 | (c & 3) << 8));
    link->write16(kRegBridgeGo, 1);
}

void AAD12Q0250_Ctrl::adc_sync_pulse(int c) {
    std::uint16_t reg = kSyncRegs[c & 1];
    link->write16(reg, 1);
    pause_us(10);
    link->write16(reg, 0);
}

void AAD12Q0250_Ctrl::adc_test_pattern_on(int c) {
    adc_reg_write(c, 0x3A, 0x1010);
    adc_reg_write(c, 0x3B, 0x1010);
    adc_reg_write(c, 0x25, 0x0010);
    adc_reg_write(c, 0x26, 0xA500);
}

void AAD12Q0250_Ctrl::select_single_input(int ch) {
    std::uint16_t code = ch >= 0 && ch <= 3 ? kInputSelect[ch] : 0;
    adc_reg_write(0, 0x31, 1);
    adc_reg_write(0, 0x3A, static_cast<std::uint16_t>(code | code << 8));
    adc_reg_write(0, 0x3B, static_cast<std::uint16_t>(code | code << 8));
}

void AAD12Q0250_Ctrl::select_dual_inputs(unsigned open_mask) {
    // With fewer than two open channels the missing input repeats the one that is open
    // (channel 1's when none is), so no core samples an input nobody looks at.
    std::uint16_t codes[2] = {0, 0};
    int n = 0;
    for (int ch = 0; ch < 4 && n < 2; ++ch)
        if (open_mask & (1u << ch))
            codes[n++] = kInputSelect[ch];
    if (n == 0)
        codes[n++] = kInputSelect[0];
    if (n == 1)
        codes[1] = codes[0];
    adc_reg_write(0, 0x31, 2);
    adc_reg_write(0, 0x3A, static_cast<std::uint16_t>(codes[1] * 0x0101));
    adc_reg_write(0, 0x3B, static_cast<std::uint16_t>(codes[0] * 0x0101));
}

void AAD12Q0250_Ctrl::AdcQChanSel() {
    std::printf(">>>>>>>>>>>>>>>>>>>>>>>>>AdcQChanSel ");
    adc_reg_write(0, 0x31, 4);
    adc_reg_write(0, 0x3B, 0x0204);
    adc_reg_write(0, 0x3A, 0x0810);
}

void AAD12Q0250_Ctrl::send_fine_gain(int chip, int branch, int code1, int code2) {
    DEBUG_PRINT("GAIN_DEBUG, send_fine_gain, branch = %d, gain_code1 = %d, gain_code2 = %d\n", branch, code1, code2);
    int b = branch < 0 ? 0 : (branch > 3 ? 3 : branch);
    adc_reg_write(chip, 0x33, 2);
    adc_reg_write(chip, kFineGainRegs[b],
                  static_cast<std::uint16_t>((clamp_i8(code2) & 0xFF) << 8 | (clamp_i8(code1) & 0xFF)));
}

void AAD12Q0250_Ctrl::send_offset(int chip, int index, int off1, int off2) {
    int i = index < 0 ? 0 : (index > 3 ? 3 : index);
    adc_reg_write(chip, 0x58, 1);
    adc_reg_write(chip, kOffsetRegs[i], static_cast<std::uint16_t>(off1 & 0x3FFF));
    adc_reg_write(chip, kOffsetRegs[i] + 1, static_cast<std::uint16_t>(off2 & 0x3FFF));
}

void AAD12Q0250_Ctrl::write_fullscale(int code) {
    int c = code & 0xFF;
    adc_reg_write(0, 0x55, static_cast<std::uint16_t>(c <= 63 ? c : 63));
}

void AAD12Q0250_Ctrl::adc_apply_strobe() {
    link->write16(1034, 0xCCCC);
    link->write16(1032, 0);
    link->write16(1032, 1);
}

int AAD12Q0250_Ctrl::get_channel_mode(int requested) {
    int mode = requested;
    const FrontEndLinks& core = front_end_links();
    const auto stopped = [&core] { return !core.acq_status || core.acq_status() == 0; };
    // Stopped, the converter keeps the mode the stored record was taken in: the analog
    // channels with data decide it, but beside the digital channels it is always the
    // four-input mode. A mode chosen from the analog channels alone outlives the stop when
    // no analog channel is on at the next run (nothing sets it again then): the digital
    // record would be taken at another rate than the one its registers were set for.
    if (stopped() && core.digital_channels_on && core.digital_channels_on()) {
        mode = 2;
    } else if (stopped()) {
        int opened = 0;
        for (int ch = 0; ch < 4; ++ch)
            if (core.data_valid && core.data_valid(ch))
                ++opened;
        std::printf("CHANNEL_MODE opend_cnt = %d\n", opened);
        mode = opened == 2 ? 1 : (opened == 3 || opened == 4 ? 2 : 0);
    }
    std::printf("CHANNEL_MODE = %d\n", mode);
    return mode;
}

void AAD12Q0250_Ctrl::write_channel_mode(int mode) {
    if (const auto& write = front_end_links().write_channel_mode)
        write(mode);
}

void AAD12Q0250_Ctrl::set_adc_lvds_current(int v) {
    link->write16(17, static_cast<std::uint16_t>(v | v << 4 | v << 8));
}

void AAD12Q0250_Ctrl::align_adc_lanes(int c) {
    if (c < 0 || c > 1)
        return;
    adc_spi_reset(c);
    pause_us(10);
    adc_sync_pulse(c);
    pause_us(10);
    adc_test_pattern_on(c);
    std::printf("------------ patcode = %x\n", adc_reg_read(0, 0x26));

    for (int t = 0; t < 32; ++t) {
        for (int k = 0; k < 6; ++k) {
            std::uint16_t addr = static_cast<std::uint16_t>(kTapRegs[c] + 2 * k);
            std::uint16_t val = static_cast<std::uint16_t>(t | t << 8);
            link->write16(addr, val);
            DEBUG_PRINT("tap = %d    addr = 0x%x   val = 0x%x \n\n", t, addr, val);
        }
        link->write16(kRegLaneLatch, 0);
        link->write16(kRegLaneLatch, 1);
        link->write16(kRegLaneLatch, 0);
        osc::hw_delay_ms(5);
        // The read-backs are valid once the FPGA reports them; a tap whose report never
        // comes counts as invalid on every lane instead of stalling the start-up.
        const std::int64_t deadline = osc::mono_ms() + kLaneReadyTimeoutMs;
        bool ready = false;
        while (!(ready = link->read16(kRegLaneReady) != 0) && osc::mono_ms() < deadline)
            osc::sleep_us(200);
        if (!ready) {
            ERROR_PRINT("adc%d lane read-back not ready at tap %d\n", c, t);
            for (auto& l : lanes[c])
                l.value[t] = -1;
            continue;
        }
        for (int k = 0; k < 6; ++k) {
            std::uint16_t addr = static_cast<std::uint16_t>(kReadbackRegs[c] + 2 * k);
            std::uint16_t word = link->read16(addr);
            lanes[c][2 * k].value[t] = (word & 0xF8) == 0 ? static_cast<std::int16_t>(word & 0xFF) : -1;
            lanes[c][2 * k + 1].value[t] = word <= 0x07FF ? static_cast<std::int16_t>(word >> 8) : -1;
            DEBUG_PRINT("read addr = 0x%x    val = 0x%x \n", addr, word);
        }
    }

    if (OSC_LOG_ON()) {
        std::printf("\n ********************** Adc%d ******************************\n", c);
        for (int l = 0; l < 12; ++l) {
            std::printf("Line %d  ", l);
            for (int t = 0; t < 32; ++t) {
                if (lanes[c][l].value[t] < 0)
                    std::printf("x ");
                else
                    std::printf("%d ", lanes[c][l].value[t]);
            }
            std::printf("\n");
        }
    }
    find_lane_windows(c);

    for (int k = 0; k < 6; ++k) {
        int tap_pair[2];
        for (int j = 0; j < 2; ++j) {
            const AdcLaneWindow& w = lanes[c][2 * k + j].window[0];
            tap_pair[j] = static_cast<std::int16_t>((w.start + w.end) >> 1) & 0x7F;
            if (w.value < 0)
                ERROR_PRINT("adc%d lane %d has no stable window\n", c, 2 * k + j);
            if (c == 0)
                taps[2 * k + j] = tap_pair[j];
        }
        std::uint16_t addr = static_cast<std::uint16_t>(kTapRegs[c] + 2 * k);
        std::uint16_t val = static_cast<std::uint16_t>(tap_pair[1] << 8 | tap_pair[0]);
        link->write16(addr, val);
        DEBUG_PRINT("Line %d  Set Addr = 0x%x   tap = 0x%x \n", 2 * k, addr, val);
    }
    for (int g = 0; g < 4; ++g) {
        auto v = [&](int l) { return static_cast<std::uint16_t>(lanes[c][l].window[0].value); };
        std::uint16_t word = static_cast<std::uint16_t>(v(3 * g + 2) << 10 | v(3 * g + 1) << 5 | v(3 * g));
        std::uint16_t addr = static_cast<std::uint16_t>(kShiftRegs[c] + 2 * g);
        link->write16(addr, word);
        DEBUG_PRINT("shift send  %d  line = %d Addr = 0x%x  val = 0x%x\n", 5, g, addr, word);
    }
    link->write16(kRegLaneLatch, 0);
    link->write16(kRegLaneLatch, 1);
    link->write16(kRegLaneLatch, 0);
    adc_reg_write(c, 0x25, 0);
    adc_reg_write(c, 0x26, 0);
}

void AAD12Q0250_Ctrl::find_lane_windows(int c) {
    if (c < 0 || c > 1)
        return;
    for (int l = 0; l < 12; ++l) {
        AdcLane& lane = lanes[c][l];
        for (auto& w : lane.window)
            w = {-1, -1, -1};
        lane.window_count = 0;
        for (int i = 0; i < 32; ++i) {
            if (lane.window_count > 7)
                break;
            AdcLaneWindow& w = lane.window[lane.window_count];
            std::int16_t v = lane.value[i];
            bool long_enough = w.end - w.start > 3;
            if (v >= 0) {
                if (w.value < 0 && w.start < 0)
                    w = {v, static_cast<std::int16_t>(i), static_cast<std::int16_t>(i)};
                else if (w.value == v)
                    ++w.end;
                else if (long_enough)
                    ++lane.window_count;
                else
                    w = {-1, -1, -1};
            } else if (long_enough) {
                ++lane.window_count;
            } else {
                w = {-1, -1, -1};
            }
        }
        for (int s = 0; s < 8; ++s) {
            const AdcLaneWindow& w = lane.window[s];
            if (w.start >= 0)
                DEBUG_PRINT("line %d   section = %d   start = %d   end = %d   \n", l, s, w.start, w.end);
        }
    }
}

std::int8_t AAD12Q0250_Ctrl::temp_gain_delta() {
    float t = -100.0f;
    if (temperature)
        temperature->get_temperature(2, &t);
    if (t < -10.0f || t > 80.0f)
        return 0;
    float d = (t - cali->get_save_temp()) * kTempCoefficient * 3000.0f / 1.5216f;
    last_delta = static_cast<std::int8_t>(static_cast<std::uint8_t>(static_cast<int>(d) & 0xFF));
    return last_delta;
}

unsigned AAD12Q0250_Ctrl::open_mask_of(const CHANNEL_HW_INFO* record) const { return record->open_mask & 0xFu; }

void AAD12Q0250_Ctrl::dual_assignment(int ch, unsigned open_mask, int branch[2], int gain_elem[2], int off_index[2],
                                      int off_elem[2]) const {
    // Which core pair a channel uses in dual mode depends on which partner is open.
    bool upper;  // cores 3 and 2
    int first_word = 0;
    switch (ch) {
    case 0: upper = true; break;
    case 1: upper = !(open_mask & 1u); first_word = upper ? 0 : 2; break;
    case 2: upper = (open_mask & 8u) != 0; first_word = upper ? 0 : 2; break;
    default: upper = false; break;
    }
    branch[0] = upper ? 3 : 1;
    branch[1] = upper ? 2 : 0;
    gain_elem[0] = first_word;
    gain_elem[1] = first_word + 1;
    off_index[0] = branch[0];
    off_index[1] = branch[1];
    off_elem[0] = first_word * 2;
    off_elem[1] = first_word * 2 + 2;
}

void AAD12Q0250_Ctrl::apply_channel_mode(int ch, const CHANNEL_HW_INFO* record) {
    if (!record || record->active == 0)
        return;
    const int delta = temp_gain_delta();
    if (realign_request) {
        align_adc_lanes(0);
        realign_request = 0;
    }
    const int range = record->v_range;
    const bool apply_codes = cali->get_cali_mode() == 0;
    std::int16_t* fs = cali->get_adc_fs(0, 0);
    switch (record->adc_mode) {
    case 2: {
        std::printf("crrent_mode is::DPORT_MODE");
        write_channel_mode(get_channel_mode(1));
        unsigned mask = open_mask_of(record);
        select_dual_inputs(mask);
        adc_reg_write(0, 0x73, 0x80);
        if (fs)
            write_fullscale(fs[0]);
        std::int16_t* g = cali->get_dport_gain(ch, range);
        std::int16_t* o = cali->get_dport_offset(ch, kOffsetRow);
        if (apply_codes && g && o) {
            int br[2], ge[2], oi[2], oe[2];
            dual_assignment(ch, mask, br, ge, oi, oe);
            for (int j = 0; j < 2; ++j) {
                send_fine_gain(0, br[j], delta + low_i8(g[ge[j]]), delta + high_i8(g[ge[j]]));
                DEBUG_PRINT(j == 0 ? "CAL_TEST channels_ctrl dual set reg1 = %02x, value1 = %x\n"
                                   : "CAL_TEST channels_ctrl dual set reg2 = %02x, value2 = %x\n",
                            kFineGainRegs[br[j]], static_cast<std::uint16_t>(g[ge[j]]));
            }
            for (int j = 0; j < 2; ++j)
                send_offset(0, oi[j], o[oe[j]], o[oe[j] + 1]);
        }
        break;
    }
    case 3: {
        std::printf("crrent_mode is::QPORT_MODE");
        write_channel_mode(get_channel_mode(2));
        AdcQChanSel();
        adc_reg_write(0, 0x73, 0x80);
        if (fs)
            write_fullscale(fs[0]);
        FactoryGainRow* row = cali->get_gain_row(ch, range);
        std::int16_t* p = cali->get_qport_offset(ch, kOffsetRow);
        if (apply_codes && row && ch >= 0 && ch <= 3) {
            std::int16_t q = row->adc_gain_margeX1[0];
            send_fine_gain(0, 3 - ch, delta + low_i8(q), delta + high_i8(q));
            // Channels 2 and 3 take their offsets on the second chip select.
            if (p)
                send_offset(ch < 2 ? 0 : 1, 3 - ch, p[0], p[1]);
        }
        break;
    }
    case 1: {
        std::printf("crrent_mode is::SPORT_MODE");
        write_channel_mode(get_channel_mode(0));
        select_single_input(ch);
        adc_reg_write(0, 0x73, 0);
        if (range <= 12) {
            if (fs) {
                DEBUG_PRINT("GAIN_DEBUG, -----------------------------------------fullscale = %d\n", fs[0]);
                write_fullscale(fs[0]);
            }
            std::int16_t* s = cali->get_hgain(ch, range);
            std::int16_t* f = cali->get_sport_offset(ch, kOffsetRow);
            if (apply_codes && s && f) {
                for (int i = 0; i < 4; ++i) {
                    DEBUG_PRINT("GAIN_DEBUG, hGain_1d25g_special_scale[%d] = %x\n", i,
                                static_cast<std::uint16_t>(s[i]));
                    send_fine_gain(0, i, delta + low_i8(s[i]), delta + high_i8(s[i]));
                }
                for (int i = 0; i < 4; ++i)
                    send_offset(0, i, f[2 * i], f[2 * i + 1]);
            }
        }
        break;
    }
    default:
        break;
    }
    adc_apply_strobe();
}

int AAD12Q0250_Ctrl::gain_step(int branch, std::int16_t* word, double r_low, double r_high) {
    auto e_low = static_cast<std::int16_t>(std::trunc((1.0 - r_low) * kGainCodeScale));
    auto e_high = static_cast<std::int16_t>(std::trunc((1.0 - r_high) * kGainCodeScale));
    int lo = clamp_i8(low_i8(*word) + e_low);
    int hi = clamp_i8(high_i8(*word) + e_high);
    *word = static_cast<std::int16_t>(static_cast<std::uint16_t>((static_cast<unsigned>(hi) & 0xFFu) << 8 | (lo & 0xFF)));
    adc_reg_write(0, 0x33, 2);
    adc_reg_write(0, kFineGainRegs[branch & 3], static_cast<std::uint16_t>(*word));
    DEBUG_PRINT("CAL_TEST write reg: 0x%02x, setval = %x\n", kFineGainRegs[branch & 3],
                static_cast<std::uint16_t>(*word));
    return std::abs(e_low + e_high);
}

unsigned AAD12Q0250_Ctrl::calibration_gain(int ch, const CHANNEL_HW_INFO* record, const float r[8]) {
    unsigned total = 0;
    if (!record)
        return 0;
    const int range = record->v_range;
    switch (record->adc_mode) {
    case 1: {
        std::printf("Cur Mod eAcqChModeSingle\n");
        std::int16_t* s = cali->get_hgain(ch, range);
        if (s)
            for (int i = 0; i < 4; ++i)
                total += gain_step(i, &s[i], r[2 * i], r[2 * i + 1]);
        break;
    }
    case 2: {
        std::printf("Cur Mod eAcqChModeDual\n");
        std::int16_t* g = cali->get_dport_gain(ch, range);
        if (g) {
            int br[2], ge[2], oi[2], oe[2];
            dual_assignment(ch, open_mask_of(record), br, ge, oi, oe);
            double v[4] = {(r[2] + r[6]) / 2, (r[3] + r[7]) / 2, (r[0] + r[4]) / 2, (r[1] + r[5]) / 2};
            DEBUG_PRINT("\nCAL_TEST_AMP: gain_val[0] = %f gain_val[1] = %f gain_val[2] = %f gain_val[3] = %f, br1 = %d "
                        "br2 = %d index1 = %d index2 = %d\n",
                        v[0], v[1], v[2], v[3], br[0], br[1], ge[0], ge[1]);
            total += gain_step(br[0], &g[ge[0]], v[0], v[1]);
            total += gain_step(br[1], &g[ge[1]], v[2], v[3]);
        }
        break;
    }
    case 3: {
        std::printf("Cur Mod eAcqChModeFour\n");
        FactoryGainRow* row = cali->get_gain_row(ch, range);
        if (row && ch >= 0 && ch <= 3)
            total += gain_step(3 - ch, &row->adc_gain_margeX1[0], (r[0] + r[2] + r[4] + r[6]) / 4,
                               (r[1] + r[3] + r[5] + r[7]) / 4);
        break;
    }
    default:
        break;
    }
    std::printf("factory_cali calibration_gain total_delta = %d\n", static_cast<int>(total));
    return total;
}

int AAD12Q0250_Ctrl::offset_step(int index, std::int16_t* word1, std::int16_t* word2, double target, double m1,
                                 double m2) {
    double steps[2];
    std::int16_t* words[2] = {word1, word2};
    double meas[2] = {m1, m2};
    for (int j = 0; j < 2; ++j) {
        double d = target - meas[j];
        steps[j] = std::fabs(d) < 1 ? 0 : -d / kOffsetCodeStep;
        double n = std::trunc(*words[j] + steps[j]);
        n = n < -8192 ? -8192 : (n > 8191 ? 8191 : n);
        *words[j] = static_cast<std::int16_t>(n);
    }
    DEBUG_PRINT("offset_code_to_set1 = %d, offset_code_to_set2 = %d\n", *word1, *word2);
    adc_reg_write(0, 0x58, 1);
    adc_reg_write(0, kOffsetRegs[index & 3], static_cast<std::uint16_t>(*word1 & 0x3FFF));
    adc_reg_write(0, kOffsetRegs[index & 3] + 1, static_cast<std::uint16_t>(*word2 & 0x3FFF));
    return static_cast<int>(std::trunc(std::fabs(steps[0]) + std::fabs(steps[1])));
}

unsigned AAD12Q0250_Ctrl::calibration_offset(int ch, const CHANNEL_HW_INFO* record, const float m[8]) {
    if (!record)
        return 0;
    double target = 0;
    for (int i = 0; i < 8; ++i)
        target += m[i];
    target /= 8;
    unsigned total = 0;
    switch (record->adc_mode) {
    case 1: {
        std::int16_t* f = cali->get_sport_offset(ch, kOffsetRow);
        if (f)
            for (int i = 0; i < 4; ++i)
                total += offset_step(i, &f[2 * i], &f[2 * i + 1], target, m[2 * i], m[2 * i + 1]);
        break;
    }
    case 2: {
        std::int16_t* o = cali->get_dport_offset(ch, kOffsetRow);
        if (o) {
            int br[2], ge[2], oi[2], oe[2];
            dual_assignment(ch, open_mask_of(record), br, ge, oi, oe);
            total += offset_step(oi[0], &o[oe[0]], &o[oe[0] + 1], target, (m[2] + m[6]) / 2, (m[3] + m[7]) / 2);
            total += offset_step(oi[1], &o[oe[1]], &o[oe[1] + 1], target, (m[0] + m[4]) / 2, (m[1] + m[5]) / 2);
        }
        break;
    }
    case 3: {
        std::int16_t* p = cali->get_qport_offset(ch, kOffsetRow);
        double even = (m[0] + m[2] + m[4] + m[6]) / 4;
        double odd = (m[1] + m[3] + m[5] + m[7]) / 4;
        std::printf("cur_offset_1: obj = %10.2f, %10.2f, %10.2f\n", target, even, odd);
        if (p && ch >= 0 && ch <= 3)
            total += offset_step(3 - ch, &p[0], &p[1], target, even, odd);
        break;
    }
    default:
        break;
    }
    if (total != 0) {
        std::printf("factory_cali calibration_offset total_delta = %d\n", static_cast<int>(total));
    } else {
        std::printf("finish");
        std::printf("factory_cali calibration_offset total_delta = %d\n", 0);
    }
    return total;
}

void AAD12Q0250_Ctrl::clean_phase(int ch, const CHANNEL_HW_INFO* record) {
    if (!record || record->adc_mode != 1)
        return;
    if (cali->clear_phase_codes(ch, 0)) {
        float* row = cali->get_phase_code(ch, 5);
        row[0] = 16.0f;
        row[1] = 32.0f;
        row[2] = 32.0f;
    }
    adc_reg_write(0, 0x70, 128);
    adc_reg_write(0, 0x71, 128);
    osc::hw_delay_ms(1);
    adc_reg_write(1, 0x70, 128);
    adc_reg_write(1, 0x71, 128);
    osc::hw_delay_ms(1);
    std::printf("debug clean phase end--------------");
}

void AAD12Q0250_Ctrl::reset_fine_gain() {
    adc_reg_write(0, 0x55, 32);
    adc_reg_write(0, 0x33, 2);
    for (std::uint8_t r : kFineGainRegs)
        adc_reg_write(0, r, 0x2F2F);
}

int AAD12Q0250_Ctrl::step_fullscale(int ch, int, const float* value) {
    std::int16_t* fs = cali->get_adc_fs(ch, 0);
    if (!fs || !value)
        return 0;
    double v = *value;
    if (std::fabs(1.0 - v) < kFullScaleTolerance)
        return 0;
    int w = fs[0] + (v > 1 ? 1 : -1);
    w = w < 0 ? 0 : (w > 63 ? 63 : w);
    fs[0] = static_cast<std::int16_t>(w);
    adc_reg_write(0, 0x55, static_cast<std::uint16_t>(w));
    return 0;
}

void AAD12Q0250_Ctrl::set_gain(int ch, int gain) { DEBUG_PRINT("ch<%d>  aad12q_gain = %d", ch, gain); }

void AAD12Q0250_Ctrl::set_phase(int ch, int phase) {
    DEBUG_PRINT(" set_phase  ch<%d> phase = %d\n", ch, phase);
    if (!get_xdma_device())
        ERROR_PRINT("xdma device not initialised\n");
}

int AAD12Q0250_Ctrl::get_gain(int ch) {
    DEBUG_PRINT("ch<%d> gain = %d", ch, 0);
    return 0;
}

void AAD12Q0250_Ctrl::get_lane_table(std::int16_t (*out)[32]) {
    if (!out)
        return;
    for (int l = 0; l < 12; ++l)
        for (int t = 0; t < 32; ++t)
            out[l][t] = lanes[0][l].value[t];
}

void AAD12Q0250_Ctrl::adc_channels_merge(int ch, int merge) { DEBUG_PRINT("ch<%d>  merge : %d\n ", ch, merge); }

namespace {
std::atomic<AAD12Q0250_Ctrl*> g_adc{nullptr};
}

void adc_module_init(FactoryAdcCodes* cali) {
    static std::mutex mtx;
    std::lock_guard<std::mutex> lk(mtx);
    if (!g_adc.load())
        g_adc.store(new AAD12Q0250_Ctrl(cali));  // lives for the process
}

ADC_Ctrl* get_adc_ctrl() { return g_adc.load(); }
