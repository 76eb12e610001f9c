// FPGA register access, the FPGA register-write recorder and the calibration commands of the
// built-in signal generator.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "board/api/FPGA_Ctrl.h"
#include "board/api/FpgaWriteRecord.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_special.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "plugins/scpi/parser/scpi_parser.h"
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"
#include "plugins/scpi/parser/scpi_value.h"

using namespace scpi_record_cmd;

namespace {

// Generator calibration values; they keep their last setting for the life of the process.
int awg_cal_att = 0;
double awg_cal_amp = 0.0;
double awg_cal_offset = 0.0;
int awg_cal_mode = 0;

constexpr int kBaseWavePoints = 4096;

// Generator channel of a header number 1 or 2, else -108 is queued and -1 returned.
int awg_channel(scpi_context_t* ctx, int n) {
    if (n == 1 || n == 2)
        return n - 1;
    scpi_error_push(ctx, -108);
    return -1;
}

void free_block(scpi_context_t* ctx) {
    free(ctx->block_buf);
    ctx->block_buf = nullptr;
    ctx->block_cap = 0;
    ctx->block_len = 0;
}

int switch_query_or_set(scpi_context_t* ctx, int op, scpi_value_t* result, std::uint8_t (*get)(),
                        void (*set)(int), const char* who) {
    if (op == 0) {
        scpi_value_set_enum(result, get() ? 1 : 0);
        return 1;
    }
    int on = 0;
    if (!scpi_param_count_is(ctx, 1) || !scpi_param_get_enum(ctx, 0, &on)) {
        scpi_error_push(ctx, -222);
        return -1;
    }
    scpi_main_lock lk(who);
    if (!lk.owns_lock())
        return -1;
    set(on ? 1 : 0);
    return 1;
}

} // namespace

int scpi_write_fpga(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op != 1)
        return -1;
    if (!count_is(ctx, 2))
        return -1;
    int addr = 0, value = 0;
    if (!scpi_param_get_int(ctx, 0, &addr) || !scpi_param_get_int(ctx, 1, &value)) {
        scpi_error_push(ctx, -222);
        return -1;
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    printf("write FPGA opt................\r");
    printf("wfpga: addr = %x..value = %x\r\n", addr & 0xffff, value & 0xffff);
    FPGA_Ctrl::get_instance()->write16(static_cast<std::uint16_t>(addr), static_cast<std::uint16_t>(value));
    return 1;
}

int scpi_fpga_debug(scpi_context_t* ctx, int op, scpi_value_t* result) {
    return switch_query_or_set(ctx, op, result, fpga_debug_get_record, fpga_debug_set_record, __func__);
}

int scpi_fpga_debug_output(scpi_context_t* ctx, int op, scpi_value_t* result) {
    return switch_query_or_set(ctx, op, result, fpga_debug_get_csv, fpga_debug_set_csv, __func__);
}

int scpi_fpga_debug_clear(scpi_context_t*, const scpi_cmd_entry_t*) {
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    fpga_debug_reset();
    return 1;
}

int scpi_awg_cal_write_fpga(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op != 1)
        return -1;
    int n = 0, addr = 0;
    if (!scpi_param_get_suffix(ctx, 0, &n) || !scpi_param_get_suffix(ctx, 1, &addr)) {
        scpi_error_push(ctx, -222);
        return -1;
    }
    const int ch = awg_channel(ctx, n);
    if (ch < 0)
        return 2;
    int iv = 0;
    double dv = 0.0;
    if (!scpi_param_get_int(ctx, 2, &iv) || !scpi_param_get_double(ctx, 2, &dv)) {
        scpi_error_push(ctx, -222);
        return -1;
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    const scpi_awg_services& awg = get_scpi_awg_services();
    if (!awg.present())
        return -1;
    switch (addr) {
    case 1:
        printf("awg reg 896: ch=%d, value=%d\r\n", ch, iv);
        awg.set_reg_896(ch, 0);
        return 1;
    case 2:
        awg.set_freq(ch, dv);
        return 1;
    case 37: {
        awg.set_reg_930(ch, 0);
        std::vector<std::int16_t> table(kBaseWavePoints, 0);
        if (iv == 0)
            for (int i = 0; i < kBaseWavePoints; ++i)
                table[i] = static_cast<std::int16_t>(32767.0 * std::sin(2.0 * M_PI * i / kBaseWavePoints));
        awg.send_base_wave(ch, table.data(), kBaseWavePoints);
        return 1;
    }
    case 47:
        awg_cal_att = iv;
        printf("+++ATT=%d\r\n", awg_cal_att);
        awg.set_amp(ch, awg_cal_att, awg_cal_mode == 1, 2.0 * awg_cal_amp);
        return 1;
    case 50:
        if (const auto& output = get_scpi_awg_channel_services().set_output_switch)
            output(ch, iv != 0);
        else
            awg.set_output_relay(ch, iv != 0);
        return 1;
    case 51:
        awg_cal_amp = dv;
        printf("+++Amp=%f\r\n", awg_cal_amp);
        awg.set_amp(ch, awg_cal_att, awg_cal_mode == 1, 2.0 * awg_cal_amp);
        return 1;
    case 99:
        awg_cal_offset = dv;
        printf("+++OFFSET=%f\r\n", awg_cal_offset);
        awg.set_offset_dac(ch, awg_cal_att, awg_cal_mode == 0, 2.0 * awg_cal_offset);
        return 1;
    case 2050:
        return 1;
    default:
        printf("undefine cmd:ch=%d, addr = 0x%04x\r\n", ch, addr);
        return -1;
    }
}

int scpi_awg_cal_write_sync(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op != 1)
        return -1;
    int n = 0, cmd = 0;
    if (!scpi_param_get_suffix(ctx, 0, &n) || !scpi_param_get_suffix(ctx, 1, &cmd)) {
        scpi_error_push(ctx, -222);
        return -1;
    }
    if (cmd < 0 || cmd > 6)
        return -1;
    int ch = n;
    if (cmd == 0 || cmd == 1 || cmd == 4 || cmd == 5) {
        ch = awg_channel(ctx, n);
        if (ch < 0)
            return 2;
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    const scpi_awg_services& awg = get_scpi_awg_services();
    if (!awg.present())
        return -1;
    awg.set_reg_896(ch, 0);
    switch (cmd) {
    case 0:
        awg_cal_mode = 0;
        return 1;
    case 1:
        awg_cal_mode = 1;
        // Without the generator controller the channel cannot be programmed from its settings.
        if (const auto& apply = get_scpi_awg_channel_services().apply_channel) {
            apply(ch);
            return 1;
        }
        return -1;
    case 2:
        return awg.cal_load() ? 1 : -1;
    case 3:
        return awg.cal_save() ? 1 : -1;
    case 4:
        awg_cal_mode = 2;
        return 1;
    case 5:
        awg.cal_load();
        awg_cal_mode = 3;
        return 1;
    default:
        return awg.cal_delete() ? 1 : -1;
    }
}

int scpi_awg_cal_write_file(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op != 1 || scpi_opc_pending(ctx) == 1)
        return -1;
    const char* given = nullptr;
    std::size_t given_len = 0;
    const bool in_message = !ctx->block_pending && scpi_param_block(ctx, &given, &given_len);
    if (!ctx->block_pending && !in_message) {
        // Any other parameter is refused; without one the calibration text is the next
        // message, collected by the transport.
        if (ctx->value_count != 0)
            return -1;
        ctx->block_pending = 1;
        ctx->block_state = SCPI_BLOCK_WAITING;
        ctx->block_limit = kAwgCalTextMax;
        return 1;
    }
    if (in_message && given_len > kAwgCalTextMax) {
        scpi_error_push(ctx, -223);
        return -1;
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock()) {
        free_block(ctx);
        return -1;
    }
    const char* data = in_message ? given : ctx->block_buf;
    const std::size_t len = in_message ? given_len : ctx->block_len;
    const scpi_awg_services& awg = get_scpi_awg_services();
    bool ok = false;
    if (len != 0 && data && awg.cal_parse) {
        // The parser ends the text at its last byte: a text sent without a final line end
        // gets one, so that no character of it is lost.
        std::vector<char> text(data, data + len);
        if (text.back() != '\n')
            text.push_back('\n');
        ok = awg.cal_parse(text.data(), text.size());
    }
    if (!in_message)
        free_block(ctx);
    return ok ? 1 : -1;
}

int scpi_awg_cal_read_fpga(scpi_context_t* ctx, int op, scpi_value_t* result) {
    if (op != 0)
        return -1;
    int addr = 0;
    if (!scpi_param_get_suffix(ctx, 1, &addr)) {
        scpi_error_push(ctx, -222);
        return -1;
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    const scpi_awg_services& awg = get_scpi_awg_services();
    if (awg.present()) {
        awg.set_reg_896(0, 0);
        awg.set_reg_896(1, 0);
    }
    switch (addr) {
    case 2048: {
        // The calibration serial: the product's serial number, else a fixed text.
        scpi_identity id;
        const auto& identity = scpi_services().identity;
        const bool have = identity && identity(&id) && !id.serial.empty();
        const std::string serial = have ? id.serial : "12345678";
        scpi_value_set_string(result, serial.data(), static_cast<unsigned>(serial.size()));
        return 1;
    }
    case 2049:
        scpi_value_set_string(result, "V1.00", 5);
        return 1;
    case 1:
    case 2:
    case 37:
    case 47:
    case 50:
    case 51:
    case 99:
        return 1;
    default:
        return -1;
    }
}
