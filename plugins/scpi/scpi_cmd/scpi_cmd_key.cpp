// The ":KEY" table. The key and LED names of a header are optional nodes of the patterns; the
// matcher looks each one up in the row's key-node list and captures its code in slot 0, so a
// name the pattern offers but the list lacks (PSCReen, SEARch, GEN, FFT ...) matches no row
// and the parser answers -113. The lists' order is the order of the digits of :KEY:LED? and
// :KEY:LOCK?.
#include "plugins/scpi/scpi_cmd/scpi_cmd_key.h"

#include "core/hardware/HW_TaskManager.h"
#include "board/api/KeyPanel.h"
#include "core/panel_leds/PanelLedControl.h"
#include "base/panel_keys.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_reply.h"
#include "plugins/scpi/parser/scpi_units.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

using namespace scpi_record_cmd;

namespace {

// Key name = key code, then the END row.
const scpi_choice_t kKeyNodes[] = {
    {"MOUSERU", KAE_KEY_STEP_UP},
    {"MOUSERD", KAE_KEY_STEP_DOWN},
    {"CH1", KAE_KEY_CH1},
    {"CH2", KAE_KEY_CH2},
    {"CH3", KAE_KEY_CH3},
    {"CH4", KAE_KEY_CH4},
    {"MATH", KAE_KEY_MATH},
    {"AUTO", KAE_KEY_AUTO},
    {"RS", KAE_KEY_RUN_STOP},
    {"SINGle", KAE_KEY_SINGLE},
    {"TMENu", KAE_KEY_TRIGGER_MENU},
    {"HMENu", KAE_KEY_HORIZONTAL_MENU},
    {"MEASure", KAE_KEY_MEASURE},
    {"CURSor", KAE_KEY_CURSOR},
    {"ANALyze", KAE_KEY_ANALYZE},
    {"BUS", KAE_KEY_BUS},
    {"REF", KAE_KEY_REF},
    {"QUICk", KAE_KEY_QUICK},
    {"CLEar", KAE_KEY_CLEAR},
    {"TLOCk", KAE_KEY_TOUCH_LOCK},
    {"DEFault", KAE_KEY_DEFAULT},
    {"TFORe", KAE_KEY_FORCE},
    {"ANORmal", KAE_KEY_AUTO_NORMAL},
    {"DEMO", KAE_KEY_DEMO},
    {"SLOPe", KAE_KEY_SLOPE},
    {"SOURce", KAE_KEY_SOURCE},
    {"FAKNob", KAE_KEY_KNOB_A_PRESS},
    {"FAKNLeft", KAE_KEY_KNOB_A_LEFT},
    {"FAKNRight", KAE_KEY_KNOB_A_RIGHT},
    {"FBKNob", KAE_KEY_KNOB_B_PRESS},
    {"FBKNLeft", KAE_KEY_KNOB_B_LEFT},
    {"FBKNRight", KAE_KEY_KNOB_B_RIGHT},
    {"FKNob", KAE_KEY_KNOB_A_PRESS},
    {"FKNLeft", KAE_KEY_KNOB_A_LEFT},
    {"FKNRight", KAE_KEY_KNOB_A_RIGHT},
    {"VPKNob", KAE_KEY_VPOS_PRESS},
    {"VPKNLeft", KAE_KEY_VPOS_LEFT},
    {"VPKNRight", KAE_KEY_VPOS_RIGHT},
    {"HPKNob", KAE_KEY_HPOS_PRESS},
    {"HPKNLeft", KAE_KEY_HPOS_LEFT},
    {"HPKNRight", KAE_KEY_HPOS_RIGHT},
    {"TPKNob", KAE_KEY_TRIG_LEVEL_PRESS},
    {"TPKNLeft", KAE_KEY_TRIG_LEVEL_LEFT},
    {"TPKNRight", KAE_KEY_TRIG_LEVEL_RIGHT},
    {"VBKNob", KAE_KEY_VSCALE_PRESS},
    {"VBKNLeft", KAE_KEY_VSCALE_LEFT},
    {"VBKNRight", KAE_KEY_VSCALE_RIGHT},
    {"TBKNob", KAE_KEY_TIMEBASE_PRESS},
    {"TBKNLeft", KAE_KEY_TIMEBASE_LEFT},
    {"TBKNRight", KAE_KEY_TIMEBASE_RIGHT},
    {"LEFT", KAE_KEY_KNOB_B_LEFT},
    {"RIGHt", KAE_KEY_KNOB_B_RIGHT},
    {"UTILity", KAE_KEY_UTILITY},
    {"END", 0},
};
constexpr std::uint64_t kKeyCount = sizeof kKeyNodes / sizeof kKeyNodes[0] - 1;
static_assert(kKeyCount == 53, "53 keys before the END row");

// LED name = LED index, then the END row.
const scpi_choice_t kLedNodes[] = {
    {"CH1", 11},       {"CH2", 10},       {"CH3", 9},        {"CH4", 8},        {"MATH", 7},
    {"RS", 0},         {"SINGle", 1},     {"BUS", 5},        {"REF", 6},        {"DIGital", 4},
    {"TLOCk", 2},      {"ANORmal", 27},   {"DEMO", 18},      {"G1", 17},        {"G2", 19},
    {"PSTAtus", 16},   {"NSTAtus", 15},   {"RSTAtus", 14},   {"TSTAtus", 13},   {"CH1STAtus", 12},
    {"CH2STAtus", 22}, {"CH3STAtus", 20}, {"CH4STAtus", 21}, {"FASTAtus", 37},  {"FBSTAtus", 38},
    {"TBSTAtus", 34},  {"HPSTAtus", 35},  {"TPSTAtus", 36},  {"VPSTAtus", 33},  {"VBSTAtus", 32},
    {"END", 40},
};
constexpr std::uint64_t kLedCount = sizeof kLedNodes / sizeof kLedNodes[0] - 1;
static_assert(kLedCount == 30, "30 LEDs before the END row");

const scpi_choice_t kSwitch[] = {{"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1}};

// The code the header named (slot 0); -222 without one.
bool header_code(scpi_context_t* ctx, int* code) {
    if (scpi_param_get_suffix(ctx, 0, code))
        return true;
    scpi_error_push(ctx, kErrDataOutOfRange);
    return false;
}

// A press and a release, queued like the panel's own keys; a locked key can still be pressed
// remotely, and a full queue drops the event.
int scpi_key(scpi_context_t* ctx, int, scpi_value_t*) {
    int code = 0;
    if (!header_code(ctx, &code))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    KeyPanel::push_key_event(static_cast<std::uint8_t>(code), 1, 1);
    KeyPanel::push_key_event(static_cast<std::uint8_t>(code), 0, 1);
    return 1;
}

int scpi_key_lock(scpi_context_t* ctx, int op, scpi_value_t* value) {
    int code = 0;
    if (!header_code(ctx, &code))
        return -1;
    if (!count_is(ctx, op == 0 ? 1 : 2))
        return -1;
    KeyPanel* panel = get_key_panel();
    if (!panel)
        return -1;
    if (op == 0) {
        scpi_value_set_enum(value, panel->is_key_blocked(static_cast<std::uint8_t>(code)) ? 1 : 0);
        return 1;
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    int on = 0;
    if (!scpi_param_get_enum(ctx, 1, &on)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    // Locking adds an entry each time; unlocking removes every entry of the code.
    if (on == 1)
        panel->block_key(static_cast<std::uint8_t>(code));
    else
        panel->unblock_key(static_cast<std::uint8_t>(code));
    hw_push_command(kHwCmdIoAndLeds);
    return 1;
}

// The requested state of one LED, with a line feed.
int scpi_key_led(scpi_context_t* ctx, int op, scpi_value_t* value) {
    int index = 0;
    if (!header_code(ctx, &index))
        return -1;
    if (!count_is(ctx, 1))
        return -1;
    PanelLedControl* leds = PanelLedControl::instance();
    if (op != 0 || !leds)
        return -1;
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%u\n", static_cast<unsigned>(leds->get_led(index)));
    scpi_value_set_string(value, text, static_cast<unsigned>(n));
    return 1;
}

// One digit per row of a node list, in list order, then CR LF; written as the handler's own
// reply.
template <typename Digit>
int digits_reply(scpi_context_t* ctx, const scpi_choice_t* list, std::uint64_t n, Digit digit) {
    std::string text;
    for (std::uint64_t i = 0; i < n; ++i)
        text += std::to_string(digit(list[i].value));
    text += "\r\n";
    scpi_result_text(ctx, text.data(), text.size());
    return 2;
}

int scpi_key_led_all(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op != 0 || !count_is(ctx, 0))
        return -1;
    scpi_main_lock lk(__func__);
    PanelLedControl* leds = PanelLedControl::instance();
    if (!lk.owns_lock() || !leds)
        return -1;
    return digits_reply(ctx, kLedNodes, kLedCount, [leds](int index) { return static_cast<int>(leds->get_led(index)); });
}

int scpi_key_all_lock(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op != 0 || !count_is(ctx, 0))
        return -1;
    scpi_main_lock lk(__func__);
    KeyPanel* panel = get_key_panel();
    if (!lk.owns_lock() || !panel)
        return -1;
    return digits_reply(ctx, kKeyNodes, kKeyCount,
                        [panel](int code) { return panel->is_key_blocked(static_cast<std::uint8_t>(code)) ? 1 : 0; });
}

// Takes any parameter, so that a stray one is counted (-226) rather than refused unread.
constexpr scpi_cmd_entry_t plain(const char* pattern, scpi_handler_t h) {
    return {pattern, scpi_dispatch, h, SCPI_FLAG_VALUE, 0, nullptr, 0, nullptr, 0};
}
template <std::size_t N>
constexpr scpi_cmd_entry_t keyed(const char* pattern, scpi_handler_t h, const scpi_choice_t* keys, std::uint64_t nkeys,
                                 const scpi_choice_t (&choices)[N]) {
    return {pattern, scpi_dispatch, h, SCPI_FLAG_CHOICE, static_cast<std::uint32_t>(N), choices, nkeys, keys, 0};
}

#define KEY_NODES                                                                                            \
    ":KEY[:RS][:SINGle][:AUTO][:PSCReen][:TLOCk][:FKNob][:FKNLeft][:FKNRight][:LEFT][:RIGHt][:MEASure][:CURSor]" \
    "[:UTILity][:TBKNob][:TBKNLeft][:TBKNRight][:HMENu][:HPKNob][:HPKNLeft][:HPKNRight][:TPKNob][:TPKNLeft]"    \
    "[:TPKNRight][:TMENu][:TFORe][:VBKNob][:VBKNLeft][:VBKNRight][:VPKNob][:VPKNLeft][:VPKNRight][:CH1][:CH2]"   \
    "[:CH3][:CH4][:REF][:MATH][:DIGital][:BUS][:DEFault][:CLEar][:MOUSERU][:MOUSERD][:ANALyze][:QUICk]"         \
    "[:ANORmal][:DEMO][:G1][:G2][:SLOPe][:SOURce][:FAKNob][:FAKNLeft][:FAKNRight][:FBKNob][:FBKNLeft]"          \
    "[:FBKNRight][:SEARch]"

const scpi_cmd_entry_t kTable[] = {
    scpi_measuring(SCPI_QTY_NONE, plain(":KEY:LED?", scpi_key_led_all)),
    scpi_measuring(SCPI_QTY_NONE, plain(":KEY:LOCK?", scpi_key_all_lock)),
    keyed(KEY_NODES ":LOCK[?]", scpi_key_lock, kKeyNodes, kKeyCount, kSwitch),
    keyed(":KEY[:RS][:SINGle][:TLOCk][:CH1][:CH2][:CH3][:CH4][:REF][:MATH][:DIGital][:BUS][:TBSTAtus][:HPSTAtus]"
          "[:TPSTAtus][:VPSTAtus][:VBSTAtus][:GEN][:NSTAtus][:FFT][:FSTAtus][:ASTAtus][:SSTAtus]:LED?",
          scpi_key_led, kLedNodes, kLedCount, kSwitch),
    keyed(KEY_NODES, scpi_key, kKeyNodes, kKeyCount, kSwitch),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

#undef KEY_NODES

} // namespace

void scpi_cmd_key_register() {
    static scpi_cmd_group group(":KEY", kTable);
}
