#pragma once
// The "SPECIAL_CMD" group: IEEE 488.2 common commands, run control, the screen-frame
// transfer of the PC viewer, and service commands for production and repair (FPGA register
// access and its write recorder, generator calibration, pointer injection, id card,
// temperatures, trigger level as a position).
#include <cstdint>

#include "plugins/scpi/parser/scpi_types.h"

// Registers the group (once; later calls do nothing).
void scpi_cmd_special_register();

// Version text of the identification reply.
inline constexpr const char* SCPI_FIRMWARE_VERSION = "V1.00.0035";
// Display data bytes of one Frame? block.
constexpr std::uint32_t SCPI_FRAME_DATA_SIZE = 800000;
constexpr std::uint32_t SCPI_FRAME_HEADER_SIZE = 96;

// Trigger level in volts to a level position (500 per division) for a trigger source whose
// channel scale is scale: sources 0..3 use the scale, 20 (EXT) 3.306, any other 16.53;
// rounded half away from zero.
std::int16_t scpi_trigger_level_position(double volts, int source, double channel_scale);
// The probe factor of CH1..CH4 (1 for every other source). The trigger core keeps a channel's
// levels in volts at the input, before the probe; a set is given, and a query answers, in the
// volts the channel's scale shows, as the level's label on the screen does.
double scpi_trigger_source_probe(int source);

// Handlers of the group (typed handlers: context, op 0 query / 1 set, result).
int scpi_opc(scpi_context_t* ctx, const scpi_cmd_entry_t* entry);
int scpi_opc_query(scpi_context_t* ctx, const scpi_cmd_entry_t* entry);
int scpi_idn(scpi_context_t* ctx, const scpi_cmd_entry_t* entry);
int scpi_idn_short(scpi_context_t* ctx, const scpi_cmd_entry_t* entry);
int scpi_rst(scpi_context_t* ctx, const scpi_cmd_entry_t* entry);
int scpi_run(scpi_context_t* ctx, const scpi_cmd_entry_t* entry);
int scpi_stop(scpi_context_t* ctx, const scpi_cmd_entry_t* entry);
int scpi_auto(scpi_context_t* ctx, const scpi_cmd_entry_t* entry);
int scpi_connected(scpi_context_t* ctx, const scpi_cmd_entry_t* entry);
int scpi_proc(scpi_context_t* ctx, int op, scpi_value_t* result);
int scpi_chsel(scpi_context_t* ctx, int op, scpi_value_t* result);

int scpi_management_FrameStart(scpi_context_t* ctx, const scpi_cmd_entry_t* entry);
int scpi_management_FrameEnd(scpi_context_t* ctx, const scpi_cmd_entry_t* entry);
int scpi_management_FrameColor(scpi_context_t* ctx, const scpi_cmd_entry_t* entry);
int scpi_management_Frame(scpi_context_t* ctx, const scpi_cmd_entry_t* entry);
int scpi_scn(scpi_context_t* ctx, const scpi_cmd_entry_t* entry);

int scpi_management_trigger_position(scpi_context_t* ctx, int op, scpi_value_t* result);
int scpi_click_handler(scpi_context_t* ctx, int op, scpi_value_t* result);
int scpi_id_card(scpi_context_t* ctx, int op, scpi_value_t* result);
int scpi_test_result(scpi_context_t* ctx, int op, scpi_value_t* result);
int scpi_read_temperature(scpi_context_t* ctx, int op, scpi_value_t* result);

int scpi_write_fpga(scpi_context_t* ctx, int op, scpi_value_t* result);
int scpi_fpga_debug(scpi_context_t* ctx, int op, scpi_value_t* result);
int scpi_fpga_debug_output(scpi_context_t* ctx, int op, scpi_value_t* result);
int scpi_fpga_debug_clear(scpi_context_t* ctx, const scpi_cmd_entry_t* entry);
int scpi_awg_cal_write_fpga(scpi_context_t* ctx, int op, scpi_value_t* result);
int scpi_awg_cal_write_sync(scpi_context_t* ctx, int op, scpi_value_t* result);
int scpi_awg_cal_write_file(scpi_context_t* ctx, int op, scpi_value_t* result);
int scpi_awg_cal_read_fpga(scpi_context_t* ctx, int op, scpi_value_t* result);
