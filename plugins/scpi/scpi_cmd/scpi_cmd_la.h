#pragma once
// The ":LA" command group: registered with an empty table, so that every ":LA" header is
// found as this group's and refused as undefined (-113) rather than tried in other groups.
// Beside it, the typed handlers of the digital channels (analyzer 0), which no entry of the
// table names yet: a table row naming one is what makes it reachable.
#include "plugins/scpi/parser/scpi_types.h"

// Registers the group (once; later calls do nothing).
void scpi_cmd_la_register();

// Pod threshold presets in mV, by preset number.
extern const int la_pod_threshold_presets[9];

int scpi_la_state_set(scpi_context_t* ctx, int op, scpi_value_t* value);
int scpi_la_active_channel(scpi_context_t* ctx, int op, scpi_value_t* value);
int scpi_la_channel_reorder(scpi_context_t* ctx, int op, scpi_value_t* value);
int scpi_la_Height_Mode(scpi_context_t* ctx, int op, scpi_value_t* value);
// Header suffix: the channel 0..15.
int scpi_la_channel_ctrl(scpi_context_t* ctx, int op, scpi_value_t* value);
int scpi_la_channel_position(scpi_context_t* ctx, int op, scpi_value_t* value);
int scpi_la_lable_set(scpi_context_t* ctx, int op, scpi_value_t* value);
// Header suffix: the pod, 1 (D0..D7) or 2 (D8..D15).
int scpi_la_pod_ctrl(scpi_context_t* ctx, int op, scpi_value_t* value);
int scpi_la_pod_threshold(scpi_context_t* ctx, int op, scpi_value_t* value);
int scpi_la_delay_calibrate(scpi_context_t* ctx, int op, scpi_value_t* value);
// Header suffix: the group 1..4.
int scpi_la_group_ctrl(scpi_context_t* ctx, int op, scpi_value_t* value);
int scpi_la_group_append(scpi_context_t* ctx, int op, scpi_value_t* value);
int scpi_la_delete_group(scpi_context_t* ctx, int op, scpi_value_t* value);
// Header suffix: the parallel bus, 1 or 2.
int scpi_la_sbus_ctrl(scpi_context_t* ctx, int op, scpi_value_t* value);
int scpi_la_sbus_display_type(scpi_context_t* ctx, int op, scpi_value_t* value);
int scpi_la_sbus_edge_slope(scpi_context_t* ctx, int op, scpi_value_t* value);
int scpi_la_sbus_clocksrc(scpi_context_t* ctx, int op, scpi_value_t* value);
int scpi_la_sbus_bitorder(scpi_context_t* ctx, int op, scpi_value_t* value);
int scpi_la_sbus_jitter_reject(scpi_context_t* ctx, int op, scpi_value_t* value);
int scpi_la_sbus_jitter_time(scpi_context_t* ctx, int op, scpi_value_t* value);
int scpi_la_sbus_bitset(scpi_context_t* ctx, int op, scpi_value_t* value);
int scpi_la_sbus_event_data(scpi_context_t* ctx, int op, scpi_value_t* value);
// Header suffix: the decode line threshold 1 or 2.
int scpi_la_channel_threshold(scpi_context_t* ctx, int op, scpi_value_t* value);
