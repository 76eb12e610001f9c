// The ":SYSTem" table: identity and version, the setup block, the clock, calibration starts,
// clearing the user storage, the network addresses, the user-interface switches, the rear-panel
// outputs, the auto-set options and a frequency read-out.
#include "plugins/scpi/scpi_cmd/scpi_cmd_system.h"

#include "core/autoset/AutoSetControl.h"
#include "core/calibrate/Calibration.h"
#include "core/hardware/HW_TaskManager.h"
#include "board/api/KeyPanel.h"
#include "core/panel_leds/PanelLedControl.h"
#include "core/mso/UtilityOutput.h"
#include "board/api/gpio_platform.h"
#include "core/counter/kel_counter_control.h"
#include "core/counter/kel_counter_system.h"
#include "board/api/kel_indev_net.h"
#include "core/utils/kel_status_bar_control.h"
#include "plugins/utility/kel_utility_control.h"
#include "platform/local_time.h"
#include "platform/mono_clock.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_special.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_table_rows.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/parser/scpi_reply.h"
#include "plugins/scpi/scpi_cmd/scpi_setup_block.h"
#include "plugins/storage/storage.h"
#include "plugins/scpi/parser/scpi_units.h"
#include "platform/sys_path.h"
#include "core/utils/system_info_control.h"
#include "platform/system_printf.h"
#include "data/language/utility_basic_control.h"
#include "board/api/utility_network_control.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <string>

using namespace scpi_record_cmd;

namespace {

constexpr int kErrNotAllowed = -108;
constexpr int kErrMassStorage = -250;
constexpr int kTouchLockLed = 2;
constexpr const char* kInterfaceDate = "202407";
constexpr const char* kDefaultSerial = "0123456789";
// The counter has a read-out for the analog channels and D0 only.
constexpr int kCounterReadouts = 5;
constexpr int kCounterPolls = 1001;

const scpi_choice_t kSwitch[] = {{"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1}};
const scpi_choice_t kSwitchOnFirst[] = {{"1", 1}, {"0", 0}, {"ON", 1}, {"OFF", 0}};
const scpi_choice_t kRestore[] = {{"DEFault", 0}, {"LAST", 1}, {"DEF", 0}};
const scpi_choice_t kBoot[] = {{"OPEN", 0}, {"CLOSe", 1}, {"LPOut", 2}, {"CLOS", 1}, {"LPO", 2}};
const scpi_choice_t kLanguage[] = {
    {"ENGLish", 0}, {"SIMPlifiedchinese", 1}, {"TRADitionalchinese", 2}, {"ITALian", 3}, {"SPANish", 4},
    {"FRENch", 5},  {"GERMan", 6},            {"POLish", 7},             {"ENGL", 0},    {"SIMP", 1},
    {"TRAD", 2},    {"ITAL", 3},              {"SPAN", 4},               {"FREN", 5},    {"GERM", 6},
    {"POL", 7},
};
const scpi_choice_t kSyncSignal[] = {{"IDLE", 0}, {"INPut", 1}, {"OUTPut", 2}, {"INP", 1}, {"OUTP", 2}};
const scpi_choice_t kSquare[] = {{"10Hz", 0}, {"100Hz", 1}, {"1KHz", 2}, {"10KHz", 3}, {"100KHz", 4}, {"3VREF", 5}};
const scpi_choice_t kOutput[] = {{"TRIGger", 0}, {"PF", 1}, {"DVM", 2}};
const scpi_choice_t kExpand[] = {{"GND", 0}, {"CENTer", 1}, {"CENT", 1}};
const scpi_choice_t kAutoOption[] = {{"AUTO", 0}, {"KEEP", 1}};
const scpi_choice_t kCounterSource[] = {
    {"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3}, {"CHAN1", 0}, {"CHAN2", 1}, {"CHAN3", 2},
    {"CHAN4", 3},    {"D0", 4},       {"D1", 5},       {"D2", 6},       {"D3", 7},    {"D4", 8},    {"D5", 9},
    {"D6", 10},      {"D7", 11},      {"D8", 12},      {"D9", 13},      {"D10", 14},  {"D11", 15},  {"D12", 16},
    {"D13", 17},     {"D14", 18},     {"D15", 19},     {"TRIGger", 20},
};

// The shape every plain setting row shares: count (-226), value (-222), the lock on sets.
template <typename Get, typename Set>
int setting_row(scpi_context_t* ctx, int op, scpi_value_t* value, const char* label, Get get, Set set) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        scpi_value_set_enum(value, static_cast<int>(get()));
        return 1;
    }
    int v = 0;
    if (!read_enum(ctx, &v))
        return -1;
    scpi_main_lock lk(label);
    if (!lk.owns_lock())
        return -1;
    return set(v) ? 1 : -1;
}

utility_basic_control& basic() { return utility_basic_control::instance(); }
utility_network_control& net() { return utility_network_control::instance(); }
kel_utility_control& utility() { return kel_utility_control::instance(); }

// "V%d.%d%d.0000" of the board version (105: V1.05.0000).
std::string hw_version_text() {
    const unsigned v = get_hw_version();
    char buf[32];
    std::snprintf(buf, sizeof buf, "V%u.%u%u.0000", v / 100, (v % 100) / 10, v % 10);
    return buf;
}

// Appends to a fixed line, cutting what does not fit.
struct bounded_line {
    char buf[256] = {};
    std::size_t len = 0;
    void add(const char* fmt, const char* text) {
        if (len + 1 >= sizeof buf)
            return;
        const int n = std::snprintf(buf + len, sizeof buf - len, fmt, text);
        if (n > 0)
            len = std::min(sizeof buf - 1, len + static_cast<std::size_t>(n));
    }
};

int scpi_system_info(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    const system_info_control* info = get_system_info_control();
    if (!info)
        return -1;
    const char* serial = info->get_serial_number();
    bounded_line line;
    line.add("%s,", kInterfaceDate);
    line.add("%s,", SCPI_FIRMWARE_VERSION);
    line.add("%s,", hw_version_text().c_str());
    line.add("%s,", "dso");
    line.add("%s,", "talven-6d");
    line.add("%s,", info->get_bandwidth_text().c_str());
    line.add("%s,", "1.25GSa/s");
    line.add("%s,", "4");
    line.add("%s,", product_name(info).c_str());
    line.add("%s,", "**");
    line.add("%s,", serial && serial[0] ? serial : kDefaultSerial);
    line.add("%s,", info->get_manufacture_date());
    line.add("%s", "*\n");
    scpi_result_text(ctx, line.buf, line.len);
    return 1;
}

int scpi_system_version(scpi_context_t* ctx, int op, scpi_value_t* value) {
    (void)ctx;
    const system_info_control* info = get_system_info_control();
    if (op != 0 || !info)
        return -1;
    // Characters 6 to 9 of the serial give the production year and month; a serial is at most
    // 15 characters.
    const std::string serial = std::string(info->get_serial_number()).substr(0, 15);
    const std::string pd = serial.size() >= 6 ? serial.substr(5, 4) : std::string();
    char buf[96];
    const int n = std::snprintf(buf, sizeof buf, "HW:%s;SW:%s;PD:20%s;ICV:%s\r\n", hw_version_text().c_str(),
                                SCPI_FIRMWARE_VERSION, pd.c_str(), kInterfaceDate);
    return scpi_value_set_string(value, buf, static_cast<unsigned>(n)) ? 1 : -1;
}

// Touch lock, its LED and the hardware refresh: the tail of both lock rows.
void apply_touch_lock(int v) {
    utility().set_touch_state(static_cast<std::uint8_t>(v), true);
    if (PanelLedControl* leds = PanelLedControl::instance())
        leds->set_led(kTouchLockLed, v != 0);
    hw_push_command(kHwCmdIoAndLeds);
}

int scpi_system_lock(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return setting_row(
        ctx, op, value, __func__,
        [] {
            KeyPanel* kp = get_key_panel();
            return kp && kp->all_keys_blocked() ? 1 : 0;
        },
        [](int v) {
            if (KeyPanel* kp = get_key_panel()) {
                kp->clear_blocked_keys();
                if (v == 1)
                    kp->block_all_keys();
            }
            apply_touch_lock(v);
            return true;
        });
}

int scpi_system_touch_lock(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return setting_row(
        ctx, op, value, __func__, [] { return utility().get_touch_state(); },
        [](int v) {
            apply_touch_lock(v);
            return true;
        });
}

int scpi_system_setup(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (op != 0 || !count_is(ctx, 0))
        return -1;
    return scpi_setup_block_query(ctx, value, __func__);
}

int scpi_WriteConfig(scpi_context_t* ctx, int op, scpi_value_t*) {
    // The block may come as this message's parameter or as the next message.
    if (op != 1 || !scpi_param_count_in(ctx, 0, 1))
        return -1;
    return scpi_setup_block_receive(ctx, __func__);
}

int scpi_system_rtc(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (op == 0) {
        std::tm tm{};
        osc::local_time(osc::wall_time(), &tm);
        char buf[64];
        const int n = std::snprintf(buf, sizeof buf, "%d,%d,%d,%d,%d,%d\n", tm.tm_year + 1900, tm.tm_mon + 1,
                                    tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
        return scpi_value_set_string(value, buf, static_cast<unsigned>(n)) ? 1 : -1;
    }
    if (!count_is(ctx, 6))
        return -1;
    int f[6];
    for (int i = 0; i < 6; ++i) {
        if (!scpi_param_get_int(ctx, i, &f[i])) {
            scpi_error_push(ctx, kErrDataOutOfRange);
            return -1;
        }
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    std::tm tm{};
    osc::local_time(osc::wall_time(), &tm);
    const long offset = tm.tm_gmtoff;
    tm.tm_year = f[0] - 1900;
    tm.tm_mon = f[1] - 1;
    tm.tm_mday = f[2];
    tm.tm_hour = f[3];
    tm.tm_min = f[4];
    tm.tm_sec = f[5];
    tm.tm_isdst = 0;
    // Out-of-range fields roll over (30 February is 1 March), in the instrument's own zone.
    const std::time_t t = timegm(&tm);
    if (t != static_cast<std::time_t>(-1))
        osc::set_wall_time(t - offset);
    kel_status_bar_control::instance().set_clock_tick(1, true);
    system_printf("hwclock -w");
    return 1;
}

int scpi_system_cal(scpi_context_t*, const scpi_cmd_entry_t*) {
    scpi_main_lock lk(__func__);
    Calibration* cal = get_calibration();
    if (!lk.owns_lock() || !cal)
        return -1;
    cal->request_auto_cali();
    return 1;
}

int scpi_system_la_cal(scpi_context_t*, const scpi_cmd_entry_t*) {
    scpi_main_lock lk(__func__);
    Calibration* cal = get_calibration();
    if (!lk.owns_lock() || !cal)
        return -1;
    cal->request_la_cali();
    return 1;
}

// Empties the three user folders and removes everything else in the storage folder; done in
// the process, so no name in the folder ever reaches a shell. Files that stay (a removal
// refused behind a link out of the root, or failed) are a mass storage error.
int scpi_system_clear(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (!clear_local_storage()) {
        scpi_error_push(ctx, kErrMassStorage);
        return -1;
    }
    return 1;
}

int scpi_system_restore(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return setting_row(ctx, op, value, __func__, [] { return basic().get_restore_status(); },
                       [](int v) { return basic().set_restore_status(static_cast<std::uint8_t>(v), true); });
}

// The cell's observers hand a new code to the power board, so a remote change takes effect
// without the settings page.
int scpi_system_boot(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return setting_row(ctx, op, value, __func__, [] { return basic().get_power_on_status(); },
                       [](int v) { return basic().set_power_on_status(static_cast<std::uint8_t>(v), true); });
}

int scpi_system_beep(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return setting_row(ctx, op, value, __func__, [] { return basic().get_voice_status(); },
                       [](int v) { return basic().set_voice_status(static_cast<std::uint8_t>(v), true); });
}

int scpi_system_language(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return setting_row(ctx, op, value, __func__, [] { return basic().get_language(); },
                       [](int v) { return basic().set_language(static_cast<std::uint8_t>(v)); });
}

int scpi_system_sync_signal(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return setting_row(ctx, op, value, __func__, [] { return utility().get_clk_sync_mode(); },
                       [](int v) { return utility().set_clk_sync_mode(static_cast<std::uint8_t>(v), true); });
}

int scpi_system_square_select(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 1 : 2))
        return -1;
    int n = 0;
    if (!scpi_param_get_suffix(ctx, 0, &n) || n < 1 || n > 12) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    if (n > 2) {
        scpi_error_push(ctx, kErrNotAllowed);
        return -1;
    }
    const int output = n - 1;
    if (op == 0) {
        scpi_value_set_enum(value, UtilityOutput::instance().get_square_sel(output));
        return 1;
    }
    int v = 0;
    if (!scpi_param_get_enum(ctx, 1, &v) || v < 0 || v > 5) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    // The second output has no reference level.
    if (output == 1 && v == SQUARE_SEL_CAL_3V)
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    return UtilityOutput::instance().set_square_sel(output, static_cast<std::uint8_t>(v), true) ? 1 : -1;
}

// The rear AUX output: trigger, pass/fail or voltmeter, the three states of the rear panel's
// own mode setting, which switches the pass/fail output and the voltmeter's AUX switch to
// match. The pass/fail output switch alone has no voltmeter state: DVM set there was taken
// and read back as PF.
int scpi_system_output_select(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return setting_row(ctx, op, value, __func__, [] { return utility().get_aux_out_mode(); },
                       [](int v) {
                           utility().set_aux_out_mode(static_cast<std::uint8_t>(v), true);
                           return true;
                       });
}

int scpi_system_expand(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return setting_row(ctx, op, value, __func__, [] { return basic().get_expand_status(); },
                       [](int v) { return basic().set_expand_status(static_cast<std::uint8_t>(v), true); });
}

// ---- network ----------------------------------------------------------------------------

constexpr int kLan = 0;
constexpr int kWifi = 1;

bool dhcp_on(int iface) { return (iface == kLan ? net().get_eth_mode() : net().get_wlan_mode()) != 0; }

int reset_addresses(int op, int iface) {
    if (op != 1)
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    net().set_ip(iface, 0, true);
    net().set_mask(iface, 0, true);
    net().set_gateway(iface, 0, true);
    net().set_dns(iface, 0, true);
    return 1;
}

int apply_addresses(int op, int iface) {
    if (op != 1)
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    kel_indev_net::instance().apply(iface != kLan, dhcp_on(iface));
    return 1;
}

int scpi_system_lan_reset(scpi_context_t*, int op, scpi_value_t*) { return reset_addresses(op, kLan); }
int scpi_system_wifi_reset(scpi_context_t*, int op, scpi_value_t*) { return reset_addresses(op, kWifi); }
int scpi_system_lan_apply(scpi_context_t*, int op, scpi_value_t*) { return apply_addresses(op, kLan); }
int scpi_system_wifi_apply(scpi_context_t*, int op, scpi_value_t*) { return apply_addresses(op, kWifi); }

enum AddressKind { kAddrIp, kAddrMask, kAddrGateway, kAddrDns };

bool get_address(int iface, AddressKind k, char* buf, int size) {
    switch (k) {
    case kAddrIp:
        return net().get_ip_str(iface, buf, size);
    case kAddrMask:
        return net().get_mask_str(iface, buf, size);
    case kAddrGateway:
        return net().get_gateway_str(iface, buf, size);
    default:
        return net().get_dns_str(iface, buf, size);
    }
}

bool set_address(int iface, AddressKind k, const char* text) {
    switch (k) {
    case kAddrIp:
        return net().set_ip_str(iface, text, 16, true);
    case kAddrMask:
        return net().set_mask_str(iface, text, 16, true);
    case kAddrGateway:
        return net().set_gateway_str(iface, text, 16, true);
    default:
        return net().set_dns_str(iface, text, 16, true);
    }
}

int address_row(scpi_context_t* ctx, int op, scpi_value_t* value, int iface, AddressKind k) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        char buf[20] = {};
        get_address(iface, k, buf, 16);
        std::strcat(buf, "\n");
        return scpi_value_set_string(value, buf, static_cast<unsigned>(std::strlen(buf))) ? 1 : -1;
    }
    // An address set by DHCP is not the client's to change.
    if (dhcp_on(iface))
        return -1;
    // A text that is no dotted address would be stored as 0.0.0.0; a longer one is no address.
    char text[256];
    in_addr parsed{};
    if (!scpi_param_get_string(ctx, 0, text, sizeof text) || std::strlen(text) > 15 ||
        inet_pton(AF_INET, text, &parsed) != 1) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    return set_address(iface, k, text) ? 1 : -1;
}

#define OSC_ADDRESS_ROW(fn, iface, kind)                                                                   \
    int fn(scpi_context_t* ctx, int op, scpi_value_t* value) { return address_row(ctx, op, value, iface, kind); }
OSC_ADDRESS_ROW(scpi_system_lan_gateway, kLan, kAddrGateway)
OSC_ADDRESS_ROW(scpi_system_lan_smask, kLan, kAddrMask)
OSC_ADDRESS_ROW(scpi_system_lan_ip, kLan, kAddrIp)
OSC_ADDRESS_ROW(scpi_system_lan_dns, kLan, kAddrDns)
OSC_ADDRESS_ROW(scpi_system_wifi_gateway, kWifi, kAddrGateway)
OSC_ADDRESS_ROW(scpi_system_wifi_smask, kWifi, kAddrMask)
OSC_ADDRESS_ROW(scpi_system_wifi_ip, kWifi, kAddrIp)
OSC_ADDRESS_ROW(scpi_system_wifi_dns, kWifi, kAddrDns)
#undef OSC_ADDRESS_ROW

int scpi_system_lan_dhcp(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return setting_row(ctx, op, value, __func__, [] { return net().get_eth_mode(); },
                       [](int v) { return net().set_eth_mode(static_cast<std::uint8_t>(v), true); });
}

int scpi_system_wifi_dhcp(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return setting_row(ctx, op, value, __func__, [] { return net().get_wlan_mode(); },
                       [](int v) { return net().set_wlan_mode(static_cast<std::uint8_t>(v), true); });
}

int mac_row(scpi_context_t* ctx, int op, scpi_value_t* value, const char* mac) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op != 0)
        return 1;
    const std::string text = std::string(mac ? mac : "") + "\n";
    return scpi_value_set_string(value, text.data(), static_cast<unsigned>(text.size())) ? 1 : -1;
}

int scpi_system_lan_mac(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return mac_row(ctx, op, value, op == 0 ? net().get_eth_mac() : nullptr);
}
int scpi_system_wifi_mac(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return mac_row(ctx, op, value, op == 0 ? net().get_wlan_mac() : nullptr);
}

// The instrument has no socket server: the switches are accepted and read back as off.
int scpi_system_socket(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0)
        scpi_value_set_enum(value, 0);
    return 1;
}

// ---- auto-set options ---------------------------------------------------------------------

template <typename Get, typename Set>
int auto_row(scpi_context_t* ctx, int op, scpi_value_t* value, const char* label, Get get, Set set) {
    AutoSetControl* a = get_auto_set_controller();
    if (!a)
        return -1;
    return setting_row(
        ctx, op, value, label, [&] { return get(a); },
        [&](int v) {
            set(a, v);
            return true;
        });
}

int scpi_system_auto_channel(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return auto_row(ctx, op, value, __func__, [](AutoSetControl* a) { return a->get_auto_channel(); },
                    [](AutoSetControl* a, int v) { a->set_auto_channel(v, true); });
}
int scpi_system_auto_acquire(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return auto_row(ctx, op, value, __func__, [](AutoSetControl* a) { return a->get_auto_acquire(); },
                    [](AutoSetControl* a, int v) { a->set_auto_acquire(v, true); });
}
int scpi_system_auto_trigger(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return auto_row(ctx, op, value, __func__, [](AutoSetControl* a) { return a->get_auto_trigger(); },
                    [](AutoSetControl* a, int v) { a->set_auto_trigger(v, true); });
}
int scpi_system_auto_signal(scpi_context_t* ctx, int op, scpi_value_t* value) {
    return auto_row(ctx, op, value, __func__, [](AutoSetControl* a) { return a->get_auto_signal(); },
                    [](AutoSetControl* a, int v) { a->set_auto_signal(v, true); });
}

// ---- frequency read-out ---------------------------------------------------------------------

int scpi_read_cymometer(scpi_context_t* ctx, int op, scpi_value_t* value) {
    if (op != 0)
        return -1;
    if (!scpi_param_count_in(ctx, 0, 1)) {
        scpi_error_push(ctx, kErrListLength);
        return -1;
    }
    int source = 0;
    // Only sources with a read-out of their own can be read.
    if (!scpi_param_get_enum(ctx, 0, &source) || source < 0 || source >= kCounterReadouts) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    kel_counter_control& counter = kel_counter_control::instance();
    if (counter.get_dis_switch(source) == 0) {
        scpi_main_lock lk(__func__);
        if (!lk.owns_lock())
            return -1;
        counter.set_dis_switch(source, true, true);
        kel_counter_system::instance().set_gate_time(1000);
        kel_counter_system::instance().reset_counter(63);
    }
    for (int i = 0; i < kCounterPolls; ++i) {
        const double f = kel_counter_system::instance().get_freq_value(source);
        if (f > 0) {
            scpi_value_set_double(value, f, 0);
            return 1;
        }
        osc::sleep_ms(1);
    }
    return -1;
}

constexpr scpi_cmd_entry_t own(const char* pattern, scpi_callback_t cb) {
    return {pattern, cb, nullptr, 0, 0, nullptr, 0, nullptr, 0};
}
constexpr scpi_cmd_entry_t plain(const char* pattern, scpi_handler_t h) {
    return {pattern, scpi_dispatch, h, 0, 0, nullptr, 0, nullptr, 0};
}

const scpi_cmd_entry_t kSystemTable[] = {
    own(":SYSTem:INFO[?]", scpi_system_info),
    choice_entry(":SYSTem:LOCK[?]", scpi_system_lock, kSwitch),
    choice_entry(":SYSTem:TOUCh:LOCK[?]", scpi_system_touch_lock, kSwitch),
    own(":SYSTem:ERRor?", scpi_system_error_query),
    own(":SYSTem:ERRor", scpi_system_error_clear),
    plain(":SYSTem:SETup?", scpi_system_setup),
    scpi_measuring(SCPI_QTY_TEXT, value_entry(":SYSTem:SETup", scpi_WriteConfig)),
    plain(":SYSTem:VERSion?", scpi_system_version),
    scpi_measuring(SCPI_QTY_COUNT, value_entry(":SYSTem:RTC[?]", scpi_system_rtc)),
    own(":SYSTem:CAL[?]", scpi_system_cal),
    own(":SYSTem:LA:CAL[?]", scpi_system_la_cal),
    own(":SYSTem:CLEar[?]", scpi_system_clear),
    choice_entry(":SYSTem:RST[?]", scpi_system_restore, kRestore),
    choice_entry(":SYSTem:BOOT[?]", scpi_system_boot, kBoot),
    choice_entry(":SYSTem:BEEP[?]", scpi_system_beep, kSwitchOnFirst),
    choice_entry(":SYSTem:LANGuage[?]", scpi_system_language, kLanguage),
    choice_entry(":SYSTem:SIGNal:SYNC[?]", scpi_system_sync_signal, kSyncSignal),
    choice_entry(":SYSTem:SQUare#:SELect[?]", scpi_system_square_select, kSquare),
    choice_entry(":SYSTem:OUTPut:SELect[?]", scpi_system_output_select, kOutput),
    choice_entry(":SYSTem:VERTical:EXPand[?]", scpi_system_expand, kExpand),
    plain(":SYSTem:LAN:RESet", scpi_system_lan_reset),
    plain(":SYSTem:LAN:APPLy", scpi_system_lan_apply),
    plain(":SYSTem:LAN:GATEway[?]", scpi_system_lan_gateway),
    plain(":SYSTem:LAN:SMASK[?]", scpi_system_lan_smask),
    plain(":SYSTem:LAN:IPADdress[?]", scpi_system_lan_ip),
    choice_entry(":SYSTem:LAN:DHCP[?]", scpi_system_lan_dhcp, kSwitchOnFirst),
    plain(":SYSTem:LAN:MAC[?]", scpi_system_lan_mac),
    plain(":SYSTem:LAN:DNS[?]", scpi_system_lan_dns),
    plain(":SYSTem:WIFi:RESet", scpi_system_wifi_reset),
    plain(":SYSTem:WIFi:APPLy", scpi_system_wifi_apply),
    plain(":SYSTem:WIFi:GATEway[?]", scpi_system_wifi_gateway),
    plain(":SYSTem:WIFi:SMASK[?]", scpi_system_wifi_smask),
    plain(":SYSTem:WIFi:IPADdress[?]", scpi_system_wifi_ip),
    choice_entry(":SYSTem:WIFi:DHCP[?]", scpi_system_wifi_dhcp, kSwitchOnFirst),
    plain(":SYSTem:WIFi:MAC[?]", scpi_system_wifi_mac),
    plain(":SYSTem:WIFi:DNS[?]", scpi_system_wifi_dns),
    choice_entry(":SYSTem:SOCKet[?]", scpi_system_socket, kSwitch),
    choice_entry(":SYSTem:SOCKet:PORT[?]", scpi_system_socket, kSwitch),
    choice_entry(":SYSTem:SOCKet:PROTocol[?]", scpi_system_socket, kSwitch),
    choice_entry(":SYSTem:AUTO:CHANnel[?]", scpi_system_auto_channel, kAutoOption),
    choice_entry(":SYSTem:AUTO:ACQuire[?]", scpi_system_auto_acquire, kAutoOption),
    choice_entry(":SYSTem:AUTO:TRIGger[?]", scpi_system_auto_trigger, kAutoOption),
    choice_entry(":SYSTem:AUTO:SIGNal[?]", scpi_system_auto_signal, kAutoOption),
    choice_entry(":SYSTem:CYMOmeter:FREQuency[?]", scpi_read_cymometer, kCounterSource),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_system_register() {
    static scpi_cmd_group group(":SYSTem", kSystemTable, -1);
}
