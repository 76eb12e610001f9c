#pragma once
// The handler skeleton every command group shares: the parameter count (-226), the
// conversion of one parameter (-222), a refusal (-221 unless told). A group reaches it with
// `using namespace scpi_record_cmd;` and keeps only the error codes of its own.
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "plugins/scpi/parser/scpi_types.h"
#include "plugins/scpi/parser/scpi_value.h"

namespace scpi_record_cmd {

constexpr int kErrListLength = -226;
constexpr int kErrDataOutOfRange = -222;
constexpr int kErrSettingsConflict = -221;

// Exactly n parameters, else -226.
inline bool count_is(scpi_context_t* ctx, int n) {
    if (scpi_param_count_is(ctx, n))
        return true;
    scpi_error_push(ctx, kErrListLength);
    return false;
}

// Parameter 0 as a choice value, an integer or a real number; -222 when it is not one.
inline bool read_enum(scpi_context_t* ctx, int* out) {
    if (scpi_param_get_enum(ctx, 0, out))
        return true;
    scpi_error_push(ctx, kErrDataOutOfRange);
    return false;
}
inline bool read_int(scpi_context_t* ctx, int* out) {
    if (scpi_param_get_int(ctx, 0, out))
        return true;
    scpi_error_push(ctx, kErrDataOutOfRange);
    return false;
}
inline bool read_double(scpi_context_t* ctx, double* out) {
    if (scpi_param_get_double(ctx, 0, out))
        return true;
    scpi_error_push(ctx, kErrDataOutOfRange);
    return false;
}

// A refusal with the reason the command gives: the error is queued, nothing changes.
inline int refuse(scpi_context_t* ctx, int code = kErrSettingsConflict) {
    scpi_error_push(ctx, code);
    return -1;
}

} // namespace scpi_record_cmd
