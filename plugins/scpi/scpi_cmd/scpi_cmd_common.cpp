// Common commands, run control and the raw status queries of the "SPECIAL_CMD" group.
#include <cstdio>
#include <cstring>
#include <functional>

#include "core/channel_order/ChannelOrder.h"
#include "data/language/PromptManager.h"
#include "core/vertical/YControl.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_special.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_app.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "plugins/scpi/parser/scpi_reply.h"
#include "plugins/scpi/scpi_cmd/scpi_loop_hand_over.h"
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"
#include "plugins/scpi/parser/scpi_value.h"

namespace {

constexpr int kPromptDeviceConnected = 38;

} // namespace

int scpi_opc(scpi_context_t*, const scpi_cmd_entry_t*) { return 1; }

int scpi_opc_query(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    char buf[16];
    const int n = snprintf(buf, sizeof buf, "%d\r\n", scpi_opc_pending(ctx) <= 0 ? 1 : 0);
    scpi_result_text(ctx, buf, static_cast<size_t>(n));
    return 1;
}

int scpi_idn(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    const auto& provider = scpi_services().identity;
    scpi_identity id;
    if (!provider || !provider(&id))
        return -1;
    char buf[256];
    int n = snprintf(buf, sizeof buf, "%s,%s,%s,%s\r\n", id.manufacturer.c_str(), id.product.c_str(),
                     id.serial.empty() ? "0123456789" : id.serial.c_str(), SCPI_FIRMWARE_VERSION);
    if (n < 0)
        return -1;
    if (static_cast<size_t>(n) >= sizeof buf) {
        // Cut to the buffer, keeping the line end that closes every reply.
        n = sizeof buf - 1;
        buf[n - 2] = '\r';
        buf[n - 1] = '\n';
    }
    scpi_result_text(ctx, buf, static_cast<size_t>(n));
    return 1;
}

int scpi_idn_short(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    char buf[128];
    const int n = snprintf(buf, sizeof buf, "%s%%EN#%04X&2\n", "KEVA-S", 1);
    scpi_result_text(ctx, buf, static_cast<size_t>(n));
    return 1;
}

int scpi_rst(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    // The settings go back to their defaults; the user's files in storage are kept (remote
    // scripts send *RST routinely).
    const auto& restore = get_scpi_default_setup_services().restore_default_settings;
    const bool restored = restore && restore();
    scpi_clear_status(ctx);
    return restored ? 1 : -1;
}

namespace {
// A run or stop request is never dropped behind a long frame: the loop's next iteration applies
// it if the main lock does not come first.
int run_control(const char* site, const std::function<bool()>& request) {
    if (!request)
        return -1;
    bool ok = false;
    if (!scpi_under_main_lock(site, [&] { ok = request(); }))
        return -1;
    return ok ? 1 : -1;
}
} // namespace

int scpi_run(scpi_context_t*, const scpi_cmd_entry_t*) { return run_control(__func__, scpi_services().run); }

int scpi_stop(scpi_context_t*, const scpi_cmd_entry_t*) { return run_control(__func__, scpi_services().stop); }

int scpi_auto(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    // The autoset operation takes "mtxMainThread" itself. Its search takes seconds: it runs
    // where the transport serves other clients meanwhile.
    const auto& autoset = scpi_services().autoset;
    if (!autoset)
        return -1;
    return scpi_run_long_unit(ctx, [&autoset] {
        autoset();
        return 1;
    });
}

int scpi_connected(scpi_context_t*, const scpi_cmd_entry_t*) {
    show_prompt(kPromptDeviceConnected, 2, 6, 5);
    return 1;
}

int scpi_proc(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op != 0 || !scpi_param_count_is(ctx, 0))
        return -1;
    const auto& status = scpi_services().acq_status;
    if (!status)
        return -1;
    int v = status();
    if (v >= 9)
        v = 8;
    const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    scpi_result_raw(ctx, reinterpret_cast<const char*>(bytes), sizeof bytes);
    ++ctx->output_count;
    return 2;
}

int scpi_chsel(scpi_context_t*, int op, scpi_value_t* result) {
    if (op != 0)
        return -1;
    const int ch = ChannelOrder::instance().refresh_current_channel();
    YControl* y = get_y_controller();
    YModel* model = y && ch >= 0 && ch < 16 ? y->get_model(ch) : nullptr;
    if (model && model->get_active()) {
        scpi_value_set_int(result, ch, 0);
        return 1;
    }
    scpi_value_set_string(result, "0xFF\n", 5);
    return 1;
}
