#pragma once
// Session callbacks given to the parser: console report of errors and controls, and the
// reply writer that fills a session's reply buffer.
#include "plugins/scpi/parser/scpi_types.h"

#include <functional>
#include <thread>

// The one callbacks record shared by every session.
extern const scpi_session_callbacks scpi_session_callbacks_default;

int SCPI_Error(scpi_context_t* ctx, int16_t code);
int SCPI_Control(scpi_context_t* ctx, int ctrl, int value);
int SCPI_Reset(scpi_context_t* ctx);
int scpi_flush(scpi_context_t* ctx);
// Appends a reply item at send_pos. A line end left by the previous reply of the same input
// is removed first (one CR LF, CR or LF), so replies join into one line. An item that does
// not fit is refused whole (0 returned) and -225 is queued once per message.
size_t scpi_write(scpi_context_t* ctx, const char* data, size_t len);

// Console lines of the session callbacks are debug output, off unless switched on.
void scpi_set_debug(bool on);
bool scpi_debug_enabled();

// Runs the long part of a command (an autoset, loading a setup file) and answers its result.
// The session's transport learns that the message takes long: over VXI-11 the write is
// answered then and the link stays busy until the message ends. The work takes the locks it
// needs itself.
int scpi_run_long_unit(scpi_context_t* ctx, const std::function<int()>& work);

// Whether the thread is running a long unit now (inside scpi_run_long_unit).
bool scpi_runs_long_unit(std::thread::id thread);
