#include "plugins/decode/DecodeSystem.h"

#include "plugins/decode/DecodeControl.h"
#include "plugins/decode/DecodeRecordStore.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/hardware/HwCallbackRegistry.h"
#include "base/console_log.h"
#include "core/hardware/hw_interface.h"
#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "core/vertical/y_scale_table.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

std::atomic<DecodeSystem*> g_system{nullptr};

constexpr int LAST_MODEL_ID = 15;
constexpr int CODE_ZERO = 2048;
// Protocols with one thresholded line, with two lines (I2C, I3C), with four (SPI, I2S).
constexpr unsigned MASK_ONE_LINE = 0x5F79;
constexpr unsigned MASK_FOUR_LINES = 0x84;
constexpr unsigned MASK_TWO_LINES = 0x2002;

bool has(unsigned mask, int type) { return type >= 0 && type < 32 && (mask >> type) & 1u; }

// Tolerance percentage expressed in ticks of a pulse of `ticks`: the product over 100 in
// single precision, rounded half up.
unsigned ticks_of(unsigned percent, unsigned ticks) {
    const float q = static_cast<float>(percent * ticks) / 100.0f;
    return static_cast<unsigned>(static_cast<double>(q) + 0.5);
}

} // namespace

DecodeSystem* get_decode_system() { return g_system.load(); }

DecodeSystem::DecodeSystem(DecodeControl* control, hw_interface* hw) : control_(control), hw_(hw) {
    if (!control_) {
        create_decode_control();
        control_ = DecodeControl::instance();
    }
}

hw_interface* DecodeSystem::hw() const { return hw_ ? hw_ : get_hw_interface(); }

std::uint16_t DecodeSystem::src(int bus, int line) const {
    return control_->get_decode_src(bus, line) & 0x1F;
}

bool DecodeSystem::log_changed(std::uint32_t key, std::uint32_t value) {
    std::lock_guard<std::mutex> lk(logged_mtx_);
    const auto it = logged_.find(key);
    if (it != logged_.end() && it->second == value)
        return false;
    logged_[key] = value;
    logged_changes_.fetch_add(1);
    return true;
}

void DecodeSystem::write(const char* name, std::uint16_t reg, std::uint32_t value) {
    if (log_changed(reg, value) && OSC_LOG_ON())
        std::printf("eFRA_%s = 0x%X, word.value=%d\r\n", name, reg, static_cast<int>(value));
    if (hw_interface* h = hw())
        h->write_register(reg, static_cast<std::uint16_t>(value));
}

// ---------------------------------------------------------------- type and thresholds

int DecodeSystem::select_code(int bus) const {
    const int t = control_->get_decode_type(bus);
    switch (t) {
    case DECODE_TYPE_I2S: return control_->get_i2s_format(bus) == 3 ? 8 : 7;
    case DECODE_TYPE_MIL1553: return 9;
    case DECODE_TYPE_MANCHESTER: return 10;
    case DECODE_TYPE_SENT: return control_->get_sent_trg_select(bus) != 0 ? 12 : 11;
    case DECODE_TYPE_ARINC429: return 13;
    case DECODE_TYPE_1WIRE: return 14;
    case DECODE_TYPE_I3C: return 15;
    case DECODE_TYPE_CAN_XL: return 16;
    default: return t;  // UART .. FlexRay select their own code, unknown types too
    }
}

void DecodeSystem::decode_type_hw_sync(int bus) {
    if (!DecodeModel::bus_ok(bus))
        return;
    const int type = control_->get_decode_type(bus);
    // Register keys are 16 bits: a bus's type is logged under a key above them.
    if (log_changed(0x10000u + static_cast<std::uint32_t>(bus), static_cast<std::uint32_t>(type)))
        std::printf("decode_type:bus_id = %d, type = %d\n", bus, type);
    if (hw_interface* h = hw())
        h->set_decode_type(select_code(bus));
}

int DecodeSystem::voltage_calculate(int ch, int level, int* position, int* code) {
    const int p = control_->get_decode_level(ch, level);
    if (position)
        *position = p;
    const DecodeLinks& l = control_->links();
    const bool running = l.acq_status && l.acq_status() != 0;
    DecodeDataSettings data;
    const bool recorded = l.data_settings && l.data_settings(ch, &data);
    int z = 0;
    if (running) {
        if (ch <= LAST_MODEL_ID && l.channel) {
            const DecodeChannelState s = l.channel(ch);
            z = s.inverted ? -s.zero : s.zero;
        }
    } else if (recorded) {
        z = data.inverted ? -data.position : data.position;
    }
    int y = p + z;
    if (ch <= DECODE_CHANNEL_COUNT) {
        const int i = recorded ? data.yscale_index : get_min_yscale_index();
        const int f = recorded ? data.fine : 0;
        float d = 0, u = 0;
        const float row = get_yscale_entry(i, &d, &u);
        float s = row;
        if (f > 0 && u != 0)
            s = s + (get_yscale_volt(i + 1) - s) * static_cast<float>(f) / u;
        else if (f < 0 && d != 0)
            s = s - (s - get_yscale_volt(i - 1)) * static_cast<float>(f) / d;
        const float divisor = std::max(row, get_yscale_volt(get_min_yscale_index()));
        y = static_cast<int>(static_cast<float>(y) * s / divisor);
    }
    const int c = y + CODE_ZERO;
    if (code)
        *code = c;
    return c;
}

void DecodeSystem::decode_set_softvalue(int ch, int level) {
    int code = voltage_calculate(ch, level, nullptr, nullptr);
    code = std::clamp(code, DECODE_CODE_MIN, DECODE_CODE_MAX);
    if (hw_interface* h = hw())
        h->set_dcd_soft_compare(ch, code, level);
}

void DecodeSystem::sync_channel_threshold(int ch, int level) {
    if (ch >= 0 && ch < 5)
        decode_set_softvalue(ch, level);
}

void DecodeSystem::sync_source_threshold(int bus, int source) {
    if (source < 0 || source > DECODE_SRC_LAST_ANALOG)
        return;
    if (control_->is_dual_threshold(bus))
        decode_set_softvalue(source, 1);
    decode_set_softvalue(source, 0);
}

void DecodeSystem::decode_voltage_hw_sync(int bus) {
    if (!DecodeModel::entry_ok(bus))
        return;
    if (hw_interface* h = hw())
        h->set_associate_trig(1);
    const int a = src(bus, 0);
    const int b = src(bus, 1);
    if (bus == DECODE_SEARCH_ENTRY) {
        const DecodeSearchLinks& l = control_->search_links();
        const int st = l.search_type ? l.search_type() : 0;
        if (st == 5 || st == 8) {
            sync_source_threshold(bus, a);
            sync_source_threshold(bus, b);
            sync_source_threshold(bus, a);
        } else if (st == 7 || st == 10) {
            for (int k = a > DECODE_SRC_LAST_ANALOG ? 1 : 0; k <= 3; ++k)
                sync_source_threshold(bus, (a + 1 + k) % 4);
        } else {
            sync_source_threshold(bus, a);
        }
        return;
    }
    const int t = control_->get_decode_type(bus);
    if (has(MASK_ONE_LINE, t)) {
        sync_source_threshold(bus, a);
    } else if (has(MASK_FOUR_LINES, t)) {
        for (int line = 0; line < 4; ++line)
            sync_source_threshold(bus, src(bus, line));
    } else if (has(MASK_TWO_LINES, t)) {
        sync_source_threshold(bus, a);
        sync_source_threshold(bus, b);
    }
}

// ---------------------------------------------------------------- protocol words

#define ONLY(type)                                                                               \
    if (!DecodeModel::bus_ok(bus) || control_->get_decode_type(bus) != (type))                   \
        return
#define R(name) decode_reg::name, #name

void DecodeSystem::decode_uart_hw_sync(int bus) {
    ONLY(DECODE_TYPE_UART);
    const DecodeControl& c = *control_;
    const unsigned v = (c.get_uart_bit_order(bus) & 1u) | (c.get_uart_stop_bit(bus) & 1u) << 1 |
                       ((c.get_uart_data_bit(bus) + 5u) & 15u) << 2 |
                       (c.get_uart_parity(bus) & 3u) << 6 | src(bus, 0) << 8 |
                       (c.get_uart_polarity(bus) & 1u) << 13;
    write("decode_232", decode_reg::decode_232, v);
}

void DecodeSystem::decode_spi_hw_sync(int bus) {
    ONLY(DECODE_TYPE_SPI);
    const DecodeControl& c = *control_;
    write("decode_spi_cs", decode_reg::decode_spi_cs,
          src(bus, 2) | src(bus, 0) << 5 | src(bus, 1) << 10);
    const unsigned sel = (c.get_spi_bit_width(bus) & 255u) << 5 | (c.get_spi_bit_order(bus) & 1u) << 13 |
                         (c.get_spi_idle(bus) == 0 ? 1u : 0u) << 14 |
                         (c.get_spi_mosi_polarity(bus) & 1u) << 15;
    write("decode_spi_sel", decode_reg::decode_spi_sel, sel);
    const unsigned pol = (c.get_spi_miso_polarity(bus) & 1u) | (c.get_spi_cs_polarity(bus) & 1u) << 1 |
                         (c.get_spi_clk_polarity(bus) & 1u) << 2;
    write("decode_spi_pol", decode_reg::decode_spi_pol, pol);
}

void DecodeSystem::decode_i2c_hw_sync(int bus) {
    ONLY(DECODE_TYPE_I2C);
    write("decode_spi_pol", decode_reg::decode_spi_pol,
          (control_->get_i2c_direction(bus) & 1u) << 3 | src(bus, 0) << 4 | src(bus, 1) << 9);
}

void DecodeSystem::decode_can_hw_sync(int bus) {
    ONLY(DECODE_TYPE_CAN);
    write("decode_spi_pol", decode_reg::decode_spi_pol, (control_->get_can_signal_type(bus) & 1u) << 14);
    write("decode_232", decode_reg::decode_232, src(bus, 0) << 8);
}

void DecodeSystem::decode_can_fd_hw_sync(int bus) {
    ONLY(DECODE_TYPE_CAN_FD);
    const unsigned sig = control_->get_can_fd_signal_type(bus) & 1u;
    write("decode_can_fd_type", decode_reg::decode_can_fd_type, sig);
    write("decode_232", decode_reg::decode_232, src(bus, 0) << 8 | sig);
}

void DecodeSystem::decode_lin_hw_sync(int bus) {
    ONLY(DECODE_TYPE_LIN);
    const DecodeControl& c = *control_;
    const unsigned v = (c.get_lin_signal_type(bus) & 1u) | (c.get_lin_data_len(bus) & 15u) << 1 |
                       (c.get_lin_id_parity(bus) & 1u) << 5 |
                       (c.get_lin_data_len_switch(bus) & 1u) << 6 |
                       (c.get_lin_version(bus) & 1u) << 7;
    write("decode_lin", decode_reg::decode_lin, v);
    write("decode_232", decode_reg::decode_232, src(bus, 0) << 8);
}

void DecodeSystem::decode_flexray_hw_sync(int bus) {
    ONLY(DECODE_TYPE_FLEXRAY);
    const unsigned v = (control_->get_flexray_ch_type(bus) & 1u) |
                       (control_->get_flexray_polarity(bus) & 1u) << 1;
    write("decode_flexray", decode_reg::decode_flexray, v);
    write("decode_232", decode_reg::decode_232, src(bus, 0) << 8 | v);
}

void DecodeSystem::decode_i2s_hw_sync(int bus) {
    ONLY(DECODE_TYPE_I2S);
    const DecodeControl& c = *control_;
    const unsigned f = c.get_i2s_format(bus);
    const bool tdm = f == 3;
    const unsigned v = (c.get_i2s_edge(bus) & 1u) |
                       ((tdm ? c.get_i2s_sync_polarity(bus) : c.get_i2s_ws_polarity(bus)) & 1u) << 1 |
                       (c.get_i2s_data_polarity(bus) & 1u) << 2 | (c.get_i2s_bit_order(bus) & 1u) << 3 |
                       ((tdm ? c.get_i2s_data_bit_per_ch(bus) : c.get_i2s_bit_len(bus)) & 63u) << 4 |
                       (f & 3u) << 10;
    write("decode_i2s", decode_reg::decode_i2s, v);
    const unsigned channels = (c.get_i2s_ch_num_per_frame(bus) & 127u) << 6;
    write("decode_tdm", decode_reg::decode_tdm, (c.get_i2s_clk_bit_per_ch(bus) & 63u) | channels);
    write("decode_tdm_bit", decode_reg::decode_tdm_bit, (c.get_i2s_bit_delay(bus) & 63u) | channels);
    write("decode_spi_cs", decode_reg::decode_spi_cs,
          src(bus, tdm ? 3 : 2) | src(bus, 0) << 5 | src(bus, 1) << 10);
}

void DecodeSystem::decode_1553_hw_sync(int bus) {
    ONLY(DECODE_TYPE_MIL1553);
    const DecodeControl& c = *control_;
    write("decode_1553_kind", decode_reg::decode_1553_kind,
          (c.get_mil1553_polarity(bus) & 3u) | (c.get_mil1553_block_ctrl(bus) & 1u) << 2 |
              (c.get_mil1553_type(bus) & 1u) << 3);
    write("decode_232", decode_reg::decode_232, src(bus, 0) << 8);
}

void DecodeSystem::decode_manchester_hw_sync(int bus) {
    ONLY(DECODE_TYPE_MANCHESTER);
    const DecodeControl& c = *control_;
    auto half = [](unsigned bits) { return 2u * (bits & 31u); };
    if (OSC_LOG_ON())
        std::printf("man: mode=%d idle=%d order=%d start=%d sync=%d mid1=%d title=%d mid2=%d "
                    "len=%d word=%d mid3=%d ender=%d space=%d\r\n",
                    c.get_man_mode(bus), c.get_man_idle_bit(bus), c.get_man_bit_order(bus),
                    c.get_man_start_bit(bus), c.get_man_sync_field(bus), c.get_man_mid_field_one(bus),
                    c.get_man_title_field(bus), c.get_man_mid_field_two(bus), c.get_man_data_len(bus),
                    c.get_man_byte_len(bus), c.get_man_mid_field_three(bus),
                    c.get_man_ender_field(bus), c.get_man_frame_space(bus));
    const unsigned mode = (c.get_man_mode(bus) & 1u) | (c.get_man_idle_bit(bus) & 1u) << 1 |
                          (c.get_man_bit_order(bus) & 1u) << 2 |
                          ((2u * (c.get_man_start_bit(bus) & 127u) - 1u) & 63u) << 3 |
                          half(c.get_man_sync_field(bus)) << 9;
    write("decode_man_mode", decode_reg::decode_man_mode, mode);
    write("decode_man_mid1", decode_reg::decode_man_mid1,
          half(c.get_man_mid_field_one(bus)) | half(c.get_man_title_field(bus)) << 6);
    write("decode_man_mid2", decode_reg::decode_man_mid2,
          half(c.get_man_mid_field_two(bus)) | (c.get_man_data_len(bus) & 255u) << 6);
    write("decode_man_byte", decode_reg::decode_man_byte,
          (2u * (c.get_man_byte_len(bus) & 127u)) | half(c.get_man_mid_field_three(bus)) << 8);
    write("decode_man_end", decode_reg::decode_man_end,
          half(c.get_man_ender_field(bus)) | half(c.get_man_frame_space(bus)) << 6);
    write("decode_232", decode_reg::decode_232, src(bus, 0) << 8 | (c.get_man_polarity(bus) & 1u) << 13);
}

void DecodeSystem::decode_sent_hw_sync(int bus) {
    ONLY(DECODE_TYPE_SENT);
    const DecodeControl& c = *control_;
    const unsigned v = (c.get_sent_stop_mode(bus) & 1u) | (c.get_sent_half_byte_cnt(bus) & 15u) << 1 |
                       (c.get_sent_frame_type(bus) & 1u) << 5 |
                       (ticks_of(c.get_sent_allowance(bus), 56) & 31u) << 6 |
                       (ticks_of(c.get_sent_allowance_low(bus), 4) & 3u) << 11;
    write("decode_sent", decode_reg::decode_sent, v);
    write("decode_232", decode_reg::decode_232, src(bus, 0) << 8);
}

void DecodeSystem::decode_arinc429_hw_sync(int bus) {
    ONLY(DECODE_TYPE_ARINC429);
    write("decode_232", decode_reg::decode_232, src(bus, 0) << 8);
}

void DecodeSystem::decode_1wire_hw_sync(int bus) {
    ONLY(DECODE_TYPE_1WIRE);
    write("decode_spi_pol", decode_reg::decode_spi_pol, control_->get_wire_1_speed_mode(bus));
    write("decode_232", decode_reg::decode_232, src(bus, 0) << 8);
}

void DecodeSystem::decode_i3c_hw_sync(int bus) {
    ONLY(DECODE_TYPE_I3C);
    write("decode_spi_sel", decode_reg::decode_spi_sel, control_->get_i3c_mode(bus) & 3u);
    write("decode_spi_pol", decode_reg::decode_spi_pol, src(bus, 0) << 4 | src(bus, 1) << 9);
}

void DecodeSystem::decode_can_xl_hw_sync(int bus) {
    ONLY(DECODE_TYPE_CAN_XL);
    write("decode_232", decode_reg::decode_232, src(bus, 0) << 8);
    write("decode_spi_pol", decode_reg::decode_spi_pol,
          (control_->get_can_xl_signal_type(bus) != 0 ? 1u : 0u) << 14);
}

#undef ONLY
#undef R

// ---------------------------------------------------------------- whole bus

void DecodeSystem::hw_sync(int bus) {
    if (bus == DECODE_SEARCH_ENTRY) {
        decode_voltage_hw_sync(bus);
        const DecodeSearchLinks& l = control_->search_links();
        if (l.search_param_hw_sync)
            l.search_param_hw_sync();
        return;
    }
    if (!DecodeModel::bus_ok(bus))
        return;
    decode_type_hw_sync(bus);
    decode_voltage_hw_sync(bus);
    decode_uart_hw_sync(bus);
    decode_spi_hw_sync(bus);
    decode_i2c_hw_sync(bus);
    decode_can_hw_sync(bus);
    decode_can_fd_hw_sync(bus);
    decode_lin_hw_sync(bus);
    decode_flexray_hw_sync(bus);
    decode_i2s_hw_sync(bus);
    decode_1553_hw_sync(bus);
    decode_manchester_hw_sync(bus);
    decode_sent_hw_sync(bus);
    decode_arinc429_hw_sync(bus);
    decode_1wire_hw_sync(bus);
    decode_i3c_hw_sync(bus);
    decode_can_xl_hw_sync(bus);
}

void DecodeSystem::write_edited_bus_thresholds() {
    decode_voltage_hw_sync(control_->get_decode_bus_id());
}

void DecodeSystem::read_all_buses() {
    DecodeRecordStore* store = get_decode_bus();
    if (!store)
        return;
    for (int bus = 0; bus < DECODE_BUS_COUNT; ++bus)
        read_decode_data(store, bus);
}

void DecodeSystem::bind_callbacks() {
    HwCallbackRegistry& reg = hw_callbacks();
    reg.bind(kHwCbDecodeEditedBusThresholds, this, &DecodeSystem::write_edited_bus_thresholds);
    reg.bind(kHwCbDecodeReadAllBuses, this, &DecodeSystem::read_all_buses);
}

void DecodeSystem::unbind_callbacks() {
    HwCallbackRegistry& reg = hw_callbacks();
    reg.unbind(kHwCbDecodeEditedBusThresholds);
    reg.unbind(kHwCbDecodeReadAllBuses);
}

int decode_system_init() {
    if (g_system.load())
        return 1;
    auto* sys = new DecodeSystem();  // lives for the process
    sys->bind_callbacks();
    g_system.store(sys);
    decode_bus_init();
    for (int bus = 0; bus < DECODE_BUS_COUNT; ++bus)
        sys->hw_sync(bus);
    // At start-up the manager comes later and its first pass runs every slot; a late start
    // (tests) queues the parameter slot itself.
    if (get_hw_manager())
        hw_push_command(kHwCmdDecode);
    return 1;
}

LaSystemDecodeLinks la_decode_threshold_links() {
    return {
        .decode_threshold = [](int ch, int level) {
            if (DecodeSystem* d = get_decode_system())
                d->sync_channel_threshold(ch, level);
        },
    };
}
