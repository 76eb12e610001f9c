#pragma once
// The generic table callback: reads parameters into typed slots, runs the entry's typed
// handler with a set or query operation and writes a query's result.
#include "plugins/scpi/parser/scpi_types.h"

int scpi_dispatch(scpi_context_t* ctx, const scpi_cmd_entry_t* entry);

// Parameter reader of the dispatcher: 1 with a token (word, double-quoted string or block
// marker), -1 without one.
int scpi_read_word(scpi_context_t* ctx, scpi_token_t* tok, bool mandatory);
// Stores the choice named by the word in the next slot.
bool scpi_param_choice(scpi_context_t* ctx, const scpi_cmd_entry_t* entry, const char* word, size_t len);
// Reads one numeric parameter (number with unit, special word, block) into value.
bool scpi_param_number(scpi_context_t* ctx, const scpi_choice_t* special, scpi_value_t* value, bool mandatory);
// Reply text of a value, with the name of its unit; returns the length written.
size_t scpi_format_value(const scpi_context_t* ctx, const scpi_choice_t* special, const scpi_value_t* value,
                         char* buf, size_t size);
