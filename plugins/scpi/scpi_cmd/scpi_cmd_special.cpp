// The "SPECIAL_CMD" table, in the order the registry matches it. The handlers of the
// setup-block and file-transfer rows live in their own module (scpi_cmd_file).
#include "plugins/scpi/scpi_cmd/scpi_cmd_special.h"

#include "plugins/scpi/scpi_cmd/scpi_cmd_file.h"

#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_units.h"

namespace {

const scpi_choice_t kMouseEvents[] = {
    {"DOWN", 4}, {"MOVE", 5}, {"UP", 1}, {"ROLL_UP", 6}, {"ROLL_DOWN", 7},
};
const scpi_choice_t kTemperatureSensors[] = {
    {"LOCAL", 0}, {"CHAN2_3", 1}, {"ADC2", 3}, {"ADC1", 4}, {"CHAN4", 2},
};
const scpi_choice_t kSwitch[] = {
    {"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1},
};

template <size_t N>
constexpr uint32_t count(const scpi_choice_t (&)[N]) {
    return N;
}

constexpr scpi_cmd_entry_t own(const char* pattern, scpi_callback_t cb, uint32_t flags = 0) {
    return {pattern, cb, nullptr, flags, 0, nullptr, 0, nullptr, 0};
}
constexpr scpi_cmd_entry_t typed(const char* pattern, scpi_handler_t h, uint32_t flags = 0,
                                 const scpi_choice_t* choices = nullptr, uint32_t n = 0) {
    return {pattern, scpi_dispatch, h, flags, n, choices, 0, nullptr, 0};
}

const scpi_cmd_entry_t kSpecialTable[] = {
    own("FrameStart?", scpi_management_FrameStart),
    own("FrameEnd?", scpi_management_FrameEnd),
    own("FrameColor?", scpi_management_FrameColor),
    own("Frame?", scpi_management_Frame),
    own(":SCN?", scpi_scn),
    typed(":PROC?", scpi_proc),
    typed(":CHSEL?", scpi_chsel),
    scpi_measuring(SCPI_QTY_TEXT, typed(":CONFIG[?]", scpi_management_config, SCPI_FLAG_VALUE)),
    scpi_measuring(SCPI_UNIT_VOLT, typed(":TRIGger#:POSition[?]", scpi_management_trigger_position, SCPI_FLAG_VALUE)),
    own("*OPC?", scpi_opc_query),
    own("*OPC", scpi_opc),
    own("*IDN?", scpi_idn, SCPI_FLAG_QUICK),
    own("*RST", scpi_rst),
    own(":RUN", scpi_run),
    own(":STOP", scpi_stop),
    own(":AUTO", scpi_auto),
    own("IDN?", scpi_idn_short),
    scpi_measuring(SCPI_QTY_NONE, typed(":WP#:ADDR#", scpi_awg_cal_write_fpga, SCPI_FLAG_VALUE)),
    typed(":SYNC#:CMD#", scpi_awg_cal_write_sync),
    scpi_measuring(SCPI_QTY_TEXT, typed(":WFILE", scpi_awg_cal_write_file, SCPI_FLAG_VALUE)),
    typed(":RP#:ADDR#?", scpi_awg_cal_read_fpga),
    scpi_measuring(SCPI_QTY_NONE, typed(":MOUSE", scpi_click_handler, SCPI_FLAG_CHOICE | SCPI_FLAG_VALUE, kMouseEvents,
                                        count(kMouseEvents))),
    scpi_measuring(SCPI_QTY_NONE, typed(":WFPGa", scpi_write_fpga, SCPI_FLAG_VALUE)),
    typed(":FPGa:DEBUg[?]", scpi_fpga_debug, SCPI_FLAG_CHOICE, kSwitch, count(kSwitch)),
    typed(":FPGa:OUTPut:DIFF[?]", scpi_fpga_debug_output, SCPI_FLAG_CHOICE, kSwitch, count(kSwitch)),
    own(":FPGa:CLEar", scpi_fpga_debug_clear),
    own(":CONNected", scpi_connected),
    typed(":FILE:LOAD[?]", scpi_file_load, SCPI_FLAG_CHOICE, kFileLoadChoices, count(kFileLoadChoices)),
    typed(":FILE:SAVe[?]", scpi_file_save, SCPI_FLAG_CHOICE, kFileSaveChoices, count(kFileSaveChoices)),
    scpi_measuring(SCPI_QTY_TEXT, typed(":ID[?]", scpi_id_card, SCPI_FLAG_VALUE)),
    typed(":TEST:RESult?", scpi_test_result),
    typed(":TEMPerature?", scpi_read_temperature, SCPI_FLAG_CHOICE, kTemperatureSensors, count(kTemperatureSensors)),
    typed(":INTerface:TEST:RESult?", scpi_interface_test_result),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_special_register() {
    static scpi_cmd_group group("SPECIAL_CMD", kSpecialTable, -1);
}
