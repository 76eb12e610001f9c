#include "plugins/scpi/parser/scpi_reply.h"

size_t scpi_write_out(scpi_context_t* ctx, const char* data, size_t len) {
    if (!ctx || !ctx->cb || !ctx->cb->write)
        return 0;
    return ctx->cb->write(ctx, data, len);
}

size_t scpi_result_text(scpi_context_t* ctx, const char* data, size_t len) {
    if (!ctx)
        return 0;
    size_t n = 0;
    if (ctx->output_count > 0)
        n += scpi_write_out(ctx, ",", 1);
    const size_t taken = scpi_write_out(ctx, data, len);
    // A refused item is no reply: the next command then writes no separator for it.
    if (taken == len)
        ++ctx->output_count;
    return n + taken;
}

size_t scpi_result_raw(scpi_context_t* ctx, const char* data, size_t len) {
    if (!ctx)
        return 0;
    size_t n = scpi_write_out(ctx, data, len);
    if (ctx->output_count == 0)
        ctx->output_count = 1;
    return n;
}
