#pragma once
// Per-session error queue and IEEE 488.2 status registers.
#include "plugins/scpi/parser/scpi_types.h"

void scpi_error_init(scpi_context_t* ctx, scpi_error_entry* storage, int16_t capacity);
void scpi_error_push(scpi_context_t* ctx, int code);
// A reply that does not fit its buffer: -225 is queued once per message, not per refused write.
void scpi_error_push_reply_full(scpi_context_t* ctx);
// text NULL: no information; len 0: up to the NUL, at most 255 characters.
void scpi_error_push_info(scpi_context_t* ctx, int code, const char* text, size_t len);
// Takes the oldest error (code 0 and no information when empty); the caller frees entry->info.
bool scpi_error_pop(scpi_context_t* ctx, scpi_error_entry* entry);
void scpi_error_clear(scpi_context_t* ctx);
int scpi_error_count(const scpi_context_t* ctx);
const char* scpi_error_text(int code);

void scpi_reg_set(scpi_context_t* ctx, int reg, uint16_t value);
uint16_t scpi_reg_get(const scpi_context_t* ctx, int reg);
void scpi_reg_set_bits(scpi_context_t* ctx, int reg, uint16_t bits);
void scpi_reg_clear_bits(scpi_context_t* ctx, int reg, uint16_t bits);
void scpi_clear_status(scpi_context_t* ctx);

// Writes one error as "code,\"text;info\"" (counted as a reply item).
void scpi_error_reply(scpi_context_t* ctx, const scpi_error_entry* entry);
// Callbacks of ":SYSTem:ERRor?" and ":SYSTem:ERRor".
int scpi_system_error_query(scpi_context_t* ctx, const scpi_cmd_entry_t* entry);
int scpi_system_error_clear(scpi_context_t* ctx, const scpi_cmd_entry_t* entry);
