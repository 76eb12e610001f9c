#pragma once
// Program-message parser: buffers a session's input until a message is complete, splits it
// into units, completes relative headers, finds the command and runs its callback.
#include "plugins/scpi/parser/scpi_types.h"

// Zero-fills the context and allocates its input buffer; false when that fails.
bool scpi_init(scpi_context_t* ctx, int port_type, const scpi_session_callbacks* cb, const scpi_unit_row_t* units,
               size_t input_capacity, scpi_error_entry* err_storage, int16_t err_capacity);
// Releases what scpi_init and the parser allocated (input buffer, queued error texts,
// string copies, header memory). The context may be initialised again afterwards.
void scpi_deinit(scpi_context_t* ctx);
// Appends received bytes and executes every complete message. True when the last message
// executed succeeded (or none was executed); false on overrun. Length 0 runs what is held.
bool scpi_input(scpi_context_t* ctx, const char* data, size_t len);
// Executes the units of one message; true when every unit succeeded.
bool scpi_parse(scpi_context_t* ctx, char* text, size_t len);
// Lexes one unit into the context's unit state; returns the bytes it spans, terminator
// included.
size_t scpi_detect_unit(scpi_context_t* ctx, char* text, size_t len);
// Completes a relative header from the previous one ("OFFS" after ":CHAN1:SCAL" becomes
// ":CHAN1:OFFS"). The composed text is kept in the context; cur is pointed at it.
void scpi_compose_header(scpi_context_t* ctx, const scpi_token_t* prev, scpi_token_t* cur);
// The data of the running command's first parameter when that is a block, definite-length
// (#<n><length><data>) or indefinite-length (#0<data> up to the message's final line end);
// false when the command has no block parameter. Valid while the command runs.
bool scpi_param_block(const scpi_context_t* ctx, const char** data, size_t* len);
// Reads one parameter with the message lexer; false (and an error when due) otherwise.
bool scpi_next_param(scpi_context_t* ctx, scpi_token_t* tok, bool mandatory);
