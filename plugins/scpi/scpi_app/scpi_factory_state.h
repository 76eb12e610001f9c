#pragma once
// The state the factory command group shares with the calibration procedures and the factory
// window: the remote factory flag, the session that last sent a factory calibration command
// and the two calibration status flags. The
// commands record their session and mark it busy when a calibration has been requested; the
// procedures free it when they end, which lets *OPC? answer 1 again.
#include "plugins/scpi/parser/scpi_types.h"

// Remembers ctx as the factory session (null forgets it).
void scpi_factory_record_session(scpi_context_t* ctx);
// Forgets ctx when it is the factory session (a session being released).
void scpi_factory_forget_session(scpi_context_t* ctx);
scpi_context_t* scpi_factory_session();
// The recorded session's opc_pending := value; 1 (also when no session is recorded).
int scpi_factory_set_session_busy(int value);
// Kind 0 the amplitude status, 1 the phase status (0 running, 1 finished); other kinds
// change nothing.
void scpi_factory_set_cal_status(int kind, int value);
// The status of a kind; -1 for another kind.
int scpi_factory_get_cal_status(int kind);
// The remote factory flag: 1 while the factory calibration is driven remotely (switched on by
// the factory command); the factory window then disables its own calibration buttons.
void scpi_factory_set_flag(int value);
int scpi_factory_get_flag();
bool scpi_factory_enabled();
// Flag := 0: the main screen calls it just before it opens the factory window locally.
void scpi_factory_clear_flag();
