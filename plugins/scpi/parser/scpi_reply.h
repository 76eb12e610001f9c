#pragma once
// Reply writers for callbacks and handlers that write their own reply.
#include "plugins/scpi/parser/scpi_types.h"

// Writes through the session's write callback; returns the bytes taken.
size_t scpi_write_out(scpi_context_t* ctx, const char* data, size_t len);
// One reply item: "," first when the command already wrote one; counts the item.
size_t scpi_result_text(scpi_context_t* ctx, const char* data, size_t len);
// Bytes without a delimiter; marks the command as having written output.
size_t scpi_result_raw(scpi_context_t* ctx, const char* data, size_t len);
