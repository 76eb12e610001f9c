// The ":FACTory" table over the factory state (scpi_factory_state.h) and the calibration core.
// Calibration steps are not run here: they are posted as factory requests to the utility
// control, whose 1 s task starts them on the acquisition thread.
//
// A session is marked busy (opc_pending, so *OPC? answers 0 and its commands are refused) only
// once a calibration has been asked for; a command that starts nothing (remote factory off, the
// same channel again, a bad parameter, a lock time-out, a self calibration already pending)
// leaves the session free. The calibration procedures free it when they end.
#include "plugins/scpi/scpi_cmd/scpi_cmd_factory.h"

#include "core/calibrate/Calibration.h"
#include "core/utils/DeviceIdentity.h"
#include "plugins/utility/kel_utility_control.h"
#include "platform/mono_clock.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_table_rows.h"
#include "plugins/scpi/scpi_cmd/scpi_factory_services.h"
#include "plugins/scpi/scpi_app/scpi_factory_state.h"
#include "plugins/scpi/parser/scpi_units.h"
#include "core/utils/system_info_control.h"

#include <atomic>
#include <cstring>

using namespace scpi_record_cmd;

namespace {

const scpi_choice_t kSwitch[] = {{"OFF", 0}, {"ON", 1}, {"0", 0}, {"1", 1}};
const scpi_choice_t kChannel[] = {{"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3}};
const scpi_choice_t kScanWindow[] = {{"success", 0}, {"error", 1}};

// Time a running calibration is given to see an abort before the next one is asked for.
constexpr int kSwitchOffWaitMs = 1000;
constexpr int kChannelChangeWaitMs = 2000;

std::atomic<int> g_amp_ch{-1};
std::atomic<int> g_phase_ch{-1};

void request(int code) { kel_utility_control::instance().set_factory_request(code); }

void set_abort(bool abort) {
    Calibration* cal = get_calibration();
    if (!cal)
        return;
    if (abort)
        cal->stop_calibration();
    else
        cal->drain_stop();
}

// The session that asked for a calibration waits for its end.
void mark_busy(scpi_context_t* ctx) {
    scpi_factory_record_session(ctx);
    scpi_factory_set_session_busy(1);
}

int scpi_factory_en(scpi_context_t* ctx, int, scpi_value_t*) {
    if (!count_is(ctx, 1))
        return -1;
    int on = 0;
    if (!read_enum(ctx, &on))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (on == 1) {
        request(kel_utility_control::kOpenWindow);
        g_amp_ch.store(-1);
        g_phase_ch.store(-1);
        scpi_factory_set_flag(1);
        set_abort(false);
        if (const auto& open = get_scpi_factory_services().open_factory_mode)
            open();
        return 1;
    }
    set_abort(true);
    // The running calibration needs "mtxMainThread" to end.
    lk.unlock();
    osc::sleep_ms(kSwitchOffWaitMs);
    request(kel_utility_control::kCloseWindow);
    scpi_factory_set_flag(0);
    return 1;
}

int scpi_factory_stop(scpi_context_t*, int, scpi_value_t*) {
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    set_abort(true);
    g_amp_ch.store(-1);
    g_phase_ch.store(-1);
    return 1;
}

int scpi_factory_mode(scpi_context_t* ctx, int, scpi_value_t*) {
    if (!count_is(ctx, 1))
        return -1;
    int on = 0;
    if (!read_enum(ctx, &on))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    const auto& s = get_scpi_factory_services();
    const auto& step = on == 1 ? s.open_factory_mode : s.close_factory_mode;
    if (!step)
        return -1;
    step();
    return 1;
}

// What tells the amplitude and the phase calibration rows apart.
struct CalibrationKind {
    const char* site;
    int status_kind;  // of scpi_factory_set_cal_status
    int min_params, max_params;
    bool with_integer;  // a third parameter is read (and must be an integer)
    std::atomic<int>* own;
    std::atomic<int>* other;
    int first_request;  // factory request of channel 0
    bool mark_finished;  // the aborted run's status reads finished before the new one starts
    int change_wait_ms;  // given to the aborted calibration before the new one is asked for
};

const CalibrationKind kAmplitude{"scpi_factory_amp_cali", 0, 3, 3, true, &g_amp_ch, &g_phase_ch,
                                 kel_utility_control::kAmplitudeFirst, true, kChannelChangeWaitMs};
const CalibrationKind kPhase{"scpi_factory_phase_cali", 1, 2, 3, false, &g_phase_ch, &g_amp_ch,
                             kel_utility_control::kPhaseFirst, false, 0};

// The channel, then a number and (amplitude) an integer that are required but change nothing.
bool read_calibration_params(scpi_context_t* ctx, int* ch, bool with_integer) {
    double number = 0;
    int integer = 0;
    if (scpi_param_get_enum(ctx, 0, ch) && scpi_param_get_double(ctx, 1, &number) &&
        (!with_integer || scpi_param_get_int(ctx, 2, &integer)))
        return true;
    scpi_error_push(ctx, kErrDataOutOfRange);
    return false;
}

// One channel's calibration at a time: the same channel again does nothing, another one aborts
// the running calibration first. The query answers 0.
int calibration_row(scpi_context_t* ctx, int op, scpi_value_t* value, const CalibrationKind& k) {
    if (op == 0) {
        scpi_value_set_double(value, 0.0, 0);
        return 1;
    }
    if (!scpi_param_count_in(ctx, k.min_params, k.max_params)) {
        scpi_error_push(ctx, kErrListLength);
        return -1;
    }
    scpi_main_lock lk(k.site);
    if (!lk.owns_lock())
        return -1;
    int ch = 0;
    if (!read_calibration_params(ctx, &ch, k.with_integer))
        return -1;
    if (!scpi_factory_enabled())
        return 1;
    const int running = k.own->load();
    if (running == ch)
        return 1;
    if (running != -1) {
        if (k.mark_finished)
            scpi_factory_set_cal_status(k.status_kind, 1);
        set_abort(true);
        k.other->store(-1);
        if (k.change_wait_ms > 0) {
            lk.unlock();
            osc::sleep_ms(k.change_wait_ms);
            lk.lock();
        }
    }
    k.own->store(ch);
    scpi_factory_set_cal_status(k.status_kind, 0);
    request(k.first_request + ch);
    mark_busy(ctx);
    return 1;
}

int scpi_factory_amp_cali(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return calibration_row(ctx, op, value, kAmplitude);
}

int scpi_factory_phase_cali(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return calibration_row(ctx, op, value, kPhase);
}

// The channel is required but names nothing: the whole factory image is saved.
int scpi_factory_cali_save(scpi_context_t* ctx, int, scpi_value_t*) {
    if (!count_is(ctx, 1))
        return -1;
    int ch = 0;
    if (!read_enum(ctx, &ch))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (scpi_factory_enabled())
        request(kel_utility_control::kSave);
    return 1;
}

int scpi_factory_autocali(scpi_context_t* ctx, int, scpi_value_t*) {
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    Calibration* cal = get_calibration();
    if (cal && cal->request_auto_cali() == 1)
        mark_busy(ctx);
    return 1;
}

// The serial number of the running identity; a new one is stored in the identity record and
// named by the next start.
int scpi_write_device_sn(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        const system_info_control* info = get_system_info_control();
        const char* sn = info ? info->get_serial_number() : "";
        scpi_value_set_string(value, sn, static_cast<unsigned>(std::strlen(sn)));
        return 1;
    }
    char text[SERIAL_NUMBER_MAX + 1] = {};
    // Not a string, longer than the record holds, or not printable.
    if (!scpi_param_kind_is(ctx, 0, SCPI_VAL_STRING) || !scpi_param_get_string(ctx, 0, text, sizeof text) ||
        !valid_serial_number(text)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    return store_device_serial_number(text) ? 1 : -1;
}

int scpi_factory_adc_scan_window(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    const auto& check = get_scpi_factory_services().adc_scan_window_error;
    if (!check)
        return -1;
    if (op == 0)
        scpi_value_set_enum(value, check() != 0 ? 1 : 0);
    return 1;
}

const scpi_cmd_entry_t kTable[] = {
    choice_entry(":FACTory", scpi_factory_en, kSwitch),
    scpi_measuring(SCPI_QTY_NONE, value_entry(":FACTory:STOP", scpi_factory_stop)),
    choice_entry(":FACTory:MODe", scpi_factory_mode, kSwitch),
    scpi_measuring(SCPI_QTY_NONE, choice_entry(":FACTory:AMP:CAL[?]", scpi_factory_amp_cali, kChannel,
                                               SCPI_FLAG_CHOICE | SCPI_FLAG_VALUE)),
    choice_entry(":FACTory:CALibration:SAVe", scpi_factory_cali_save, kChannel),
    scpi_measuring(SCPI_QTY_NONE, choice_entry(":FACTory:PHASe:CAL[?]", scpi_factory_phase_cali, kChannel,
                                               SCPI_FLAG_CHOICE | SCPI_FLAG_VALUE)),
    scpi_measuring(SCPI_QTY_NONE, value_entry(":FACTory:SELF:CAL", scpi_factory_autocali)),
    scpi_measuring(SCPI_QTY_TEXT, value_entry(":FACTory:MIS:SN[?]", scpi_write_device_sn)),
    choice_entry(":FACTory:ADC:ScanWin[?]", scpi_factory_adc_scan_window, kScanWindow),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_factory_register() {
    static scpi_cmd_group group(":FACTory#", kTable);
    static const bool cleared = (scpi_factory_clear_flag(), true);
    (void)cleared;
}
