#include "plugins/scpi/parser/scpi_parser.h"

#include "base/store_failures.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/parser/scpi_lexer.h"
#include "plugins/scpi/parser/scpi_match.h"
#include "plugins/scpi/parser/scpi_reply.h"
#include "plugins/scpi/parser/scpi_value.h"

namespace {

// -250 "Mass storage error": a setting the command changed could not be stored.
constexpr int kErrMassStorage = -250;

bool is_header_kind(int k) { return k >= SCPI_TOK_HEADER_COMPOUND && k <= SCPI_TOK_HEADER_COMMON_INCOMPLETE; }

bool reserve(char** buf, size_t* cap, size_t need) {
    if (*cap >= need)
        return true;
    char* p = static_cast<char*>(realloc(*buf, need));
    if (!p)
        return false;
    *buf = p;
    *cap = need;
    return true;
}

bool only_blanks(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!scpi_is_blank(p[i]))
            return false;
    return true;
}

void remember_header(scpi_context_t* ctx, const scpi_token_t* hdr) {
    if (reserve(&ctx->prev_buf, &ctx->prev_cap, hdr->len + 1)) {
        memcpy(ctx->prev_buf, hdr->text, hdr->len);
        ctx->prev_len = hdr->len;
    } else {
        ctx->prev_len = 0;
    }
}

// The unit as the client wrote it, with its completed header, for the -113 information.
void push_undefined_header(scpi_context_t* ctx, const scpi_token_t* hdr, const char* orig_header_end) {
    const char* unit_end = ctx->unit_start + ctx->unit_content;
    size_t tail = unit_end > orig_header_end ? static_cast<size_t>(unit_end - orig_header_end) : 0;
    while (tail > 0 && (orig_header_end[tail - 1] == '\r' || orig_header_end[tail - 1] == '\n'))
        --tail;
    char text[256];
    size_t n = hdr->len < sizeof text - 1 ? hdr->len : sizeof text - 1;
    memcpy(text, hdr->text, n);
    size_t t = tail < sizeof text - 1 - n ? tail : sizeof text - 1 - n;
    memcpy(text + n, orig_header_end, t);
    text[n + t] = '\0';
    scpi_error_push_info(ctx, -113, text, n + t);
}

} // namespace

bool scpi_init(scpi_context_t* ctx, int port_type, const scpi_session_callbacks* cb, const scpi_unit_row_t* units,
               size_t input_capacity, scpi_error_entry* err_storage, int16_t err_capacity) {
    if (!ctx)
        return false;
    memset(ctx, 0, sizeof *ctx);
    ctx->port_type = port_type;
    ctx->cb = cb;
    ctx->units = units;
    ctx->in_buf = static_cast<char*>(calloc(input_capacity ? input_capacity : 1, 1));
    if (!ctx->in_buf)
        return false;
    ctx->in_cap = input_capacity ? input_capacity : 1;
    ctx->suffix_default = SCPI_SUFFIX_NONE;
    scpi_error_init(ctx, err_storage, err_capacity);
    return true;
}

void scpi_deinit(scpi_context_t* ctx) {
    if (!ctx)
        return;
    scpi_error_clear(ctx);
    scpi_values_reset(ctx);
    free(ctx->in_buf);
    free(ctx->hdr_buf);
    free(ctx->prev_buf);
    ctx->in_buf = ctx->hdr_buf = ctx->prev_buf = nullptr;
    ctx->in_cap = ctx->in_pos = 0;
    ctx->hdr_cap = ctx->prev_cap = ctx->prev_len = 0;
}

size_t scpi_detect_unit(scpi_context_t* ctx, char* text, size_t len) {
    scpi_lexer_t l{text, 0, len, 0, ctx->input_more};
    scpi_token_t tmp;
    scpi_lex_ws(&l, &tmp);
    ctx->unit_start = text + l.pos;
    scpi_lex_header(&l, &ctx->unit_header);
    ctx->unit_data = scpi_token_t{SCPI_TOK_PROGRAM_DATA, text + l.pos, 0};
    ctx->unit_param_count = 0;
    if (ctx->unit_header.len > 0 && scpi_lex_ws(&l, &tmp)) {
        scpi_lex_program_data(&l, &ctx->unit_data, &ctx->unit_param_count);
        if (ctx->unit_param_count < 0)
            ctx->unit_data = scpi_token_t{SCPI_TOK_UNKNOWN, text + l.pos, 0};
    }
    ctx->unit_content = static_cast<size_t>(text + l.pos - ctx->unit_start);
    if (scpi_lex_newline(&l, &tmp)) {
        ctx->unit_termination = 1;
    } else if (scpi_lex_semicolon(&l, &tmp)) {
        ctx->unit_termination = 2;
    } else {
        ctx->unit_termination = 0;
        if (!scpi_lex_at_end(&l)) {
            // Something that is neither a separator nor a line end: the unit is dropped and
            // parsing resumes one byte further.
            ctx->unit_header = scpi_token_t{SCPI_TOK_INVALID, text + l.pos, 1};
            ctx->unit_data = scpi_token_t{SCPI_TOK_UNKNOWN, text + l.pos, 0};
            ctx->unit_param_count = 0;
            ++l.pos;
            ctx->unit_content = static_cast<size_t>(text + l.pos - ctx->unit_start);
        }
    }
    ctx->unit_span = l.pos;
    ctx->unit_block_end = l.block_end;
    ctx->unit_block_last = ctx->unit_termination == 0 && l.block_stop != 0 && l.block_stop == l.pos;
    return l.pos;
}

void scpi_compose_header(scpi_context_t* ctx, const scpi_token_t* prev, scpi_token_t* cur) {
    if (!ctx || !prev || !prev->text || prev->len == 0 || !cur || cur->len == 0)
        return;
    if (cur->text[0] == '*' || cur->text[0] == ':' || prev->text[0] == '*')
        return;
    size_t n = prev->len;
    while (n > 0 && prev->text[n - 1] != ':')
        --n;
    if (n == 0)
        return;
    if (!reserve(&ctx->hdr_buf, &ctx->hdr_cap, n + cur->len + 1))
        return;
    memmove(ctx->hdr_buf + n, cur->text, cur->len);
    memcpy(ctx->hdr_buf, prev->text, n);
    ctx->hdr_buf[n + cur->len] = '\0';
    cur->text = ctx->hdr_buf;
    cur->len += n;
}

bool scpi_parse(scpi_context_t* ctx, char* text, size_t len) {
    if (!ctx || !text)
        return false;
    ctx->output_count = 0;
    ctx->reply_full_reported = 0;
    ctx->prev_len = 0;
    // Where this message's reply begins (an earlier message of the same input may have
    // answered before it): offsets, since the buffer may move as the reply grows.
    const bool replies = ctx->send_buf && ctx->send_pos && ctx->send_len_ptr;
    const size_t reply_start = replies ? static_cast<size_t>(ctx->send_pos - ctx->send_buf) : 0;
    const uint32_t reply_len = replies ? *ctx->send_len_ptr : 0;
    // The earlier reply's line end, which this message's first reply writes over.
    char earlier_end[2] = {};
    const size_t earlier_end_len = reply_len < 2 ? reply_len : 2;
    if (earlier_end_len)
        memcpy(earlier_end, ctx->send_pos - earlier_end_len, earlier_end_len);
    bool result = true;
    size_t off = 0;
    while (off < len) {
        if (ctx->unit_done && !ctx->unit_done(ctx))
            break;
        const size_t span = scpi_detect_unit(ctx, text + off, len - off);
        if (span == 0)
            break;
        off += span;

        if (ctx->unit_header.kind == SCPI_TOK_INVALID) {
            scpi_error_push(ctx, -101);
            result = false;
            continue;
        }
        if (ctx->unit_header.len == 0 || !is_header_kind(ctx->unit_header.kind))
            continue;

        scpi_token_t hdr = ctx->unit_header;
        const char* orig_header_end = hdr.text + hdr.len;
        const scpi_token_t prev{SCPI_TOK_HEADER_COMPOUND, ctx->prev_buf, ctx->prev_len};
        scpi_compose_header(ctx, &prev, &hdr);

        const scpi_cmd_entry_t* table = scpi_cmd_registry_lookup(hdr.text, hdr.len, scpi_group_match);
        if (!table)
            fputs("cmdlist error\r\n", stdout);

        scpi_values_reset(ctx);
        const scpi_cmd_entry_t* found = nullptr;
        for (const scpi_cmd_entry_t* e = table; e && e->pattern; ++e) {
            ctx->value_count = 0;
            if (scpi_entry_match(ctx, e, e->pattern, hdr.text, hdr.len)) {
                found = e;
                break;
            }
        }
        if (!found) {
            ctx->value_count = 0;
            push_undefined_header(ctx, &hdr, orig_header_end);
            result = false;
            continue;
        }

        ctx->entry = found;
        ctx->param_lex = scpi_lexer_t{ctx->unit_data.text, 0, ctx->unit_data.len, 0, 0};
        ctx->header_text = hdr.text;
        ctx->header_len = hdr.len;
        ctx->header_pos = 0;
        if (ctx->output_count > 0)
            scpi_write_out(ctx, ";", 1);
        ctx->output_count = 0;
        ctx->input_count = 0;
        ctx->cmd_error = 0;

        bool ok = true;
        if (found->callback) {
            const std::uint64_t store_failures = osc::store_failures_here();
            int r;
            {
                // The settings one command changes are stored together or not at all.
                osc::store_batch batch;
                r = found->callback(ctx, found);
            }
            // A setting the command changed that the medium could not keep is not acknowledged:
            // the values stored before stay in force and the command answers a storage error.
            if (osc::store_failures_here() != store_failures) {
                if (!ctx->cmd_error)
                    scpi_error_push(ctx, kErrMassStorage);
                ok = false;
            } else if (r == 1) {
                ok = !ctx->cmd_error;
            } else {
                if (!ctx->cmd_error)
                    scpi_error_push(ctx, -200);
                ok = false;
            }
        }
        const scpi_lexer_t& pl = ctx->param_lex;
        if (pl.pos < pl.len && !only_blanks(pl.text + pl.pos, pl.len - pl.pos) && !ctx->cmd_error) {
            scpi_error_push(ctx, -108);
            ok = false;
        }
        if (!ok)
            result = false;
        // String copies never outlive their command.
        scpi_values_reset(ctx);
        remember_header(ctx, &hdr);
    }
    // A message whose replies do not all fit the reply buffer (-225 queued) answers nothing
    // but the line end: what fitted would end mid-message, without the line end that tells
    // the client where the reply stops.
    if (ctx->reply_full_reported && replies && ctx->send_buf && ctx->send_pos && ctx->send_len_ptr) {
        ctx->send_pos = ctx->send_buf + reply_start;
        *ctx->send_len_ptr = reply_len;
        if (earlier_end_len)
            memcpy(ctx->send_pos - earlier_end_len, earlier_end, earlier_end_len);
        *ctx->send_pos = '\0';
        scpi_write_out(ctx, "\r\n", 2);
    }
    return result;
}

bool scpi_input(scpi_context_t* ctx, const char* data, size_t len) {
    if (!ctx || !ctx->in_buf)
        return false;
    if (len == 0) {
        ctx->in_buf[ctx->in_pos] = '\0';
        const bool r = scpi_parse(ctx, ctx->in_buf, ctx->in_pos);
        ctx->in_pos = 0;
        ctx->in_buf[0] = '\0';
        return r;
    }
    if (!data)
        return false;
    if (len >= ctx->in_cap - ctx->in_pos) {
        const uint64_t new_cap = ctx->in_cap + len;
        char* grown = new_cap <= SCPI_INPUT_LIMIT ? static_cast<char*>(malloc(new_cap)) : nullptr;
        if (!grown) {
            ctx->in_pos = 0;
            ctx->in_buf[0] = '\0';
            scpi_error_push(ctx, -363);
            return false;
        }
        memcpy(grown, ctx->in_buf, ctx->in_pos);
        free(ctx->in_buf);
        ctx->in_buf = grown;
        ctx->in_cap = new_cap;
    }
    memcpy(ctx->in_buf + ctx->in_pos, data, len);
    ctx->in_pos += len;
    ctx->in_buf[ctx->in_pos] = '\0';

    bool result = true;
    size_t off = 0;
    size_t last_unit_off = 0;
    while (off < ctx->in_pos) {
        const size_t unit_off = off;
        last_unit_off = unit_off;
        const size_t span = scpi_detect_unit(ctx, ctx->in_buf + off, ctx->in_pos - off);
        if (span == 0)
            break;
        off += span;
        if (ctx->unit_termination == 0 && ctx->unit_block_end &&
            unit_off + ctx->unit_block_end + 1 >= SCPI_INPUT_LIMIT) {
            // The announced block and a line end can never fit the input (which holds at
            // most SCPI_INPUT_LIMIT - 1 bytes): refuse it now instead of swallowing
            // everything that follows until the limit drops it anyway.
            ctx->in_pos = 0;
            ctx->in_buf[0] = '\0';
            scpi_error_push(ctx, -223);
            return false;
        }
        if (ctx->unit_termination == 1) {
            result = scpi_parse(ctx, ctx->in_buf, off);
            memmove(ctx->in_buf, ctx->in_buf + off, ctx->in_pos - off);
            ctx->in_pos -= off;
            ctx->in_buf[ctx->in_pos] = '\0';
            off = 0;
            continue;
        }
        if (ctx->unit_termination == 0 && ctx->unit_header.kind == SCPI_TOK_UNKNOWN)
            break;
    }
    if (!ctx->input_more && ctx->in_pos > 0 && ctx->unit_termination == 0 && ctx->unit_block_last) {
        const char last = ctx->in_buf[ctx->in_pos - 1];
        if (last != '\n' && last != '\r') {
            // The message's end closes it right behind a whole block (END on the block's last
            // byte): that is its terminator, and the message runs.
            const bool r = scpi_parse(ctx, ctx->in_buf, ctx->in_pos);
            ctx->in_pos = 0;
            ctx->in_buf[0] = '\0';
            return r && result;
        }
        // The block's declared length took in the line end that closed the message: the data
        // the client sent is one line end short of it. Taken as data, the line end would leave
        // the message open and the next message's bytes would be parsed as its rest.
    }
    if (!ctx->input_more && ctx->in_pos > 0 && ctx->unit_termination == 0 &&
        (ctx->unit_block_end != 0 || ctx->unit_block_last)) {
        // The message has ended with a definite-length block short of the bytes its header
        // declared: they can no longer come. Held on, the block would swallow every later
        // message of the link as its data. The units before it run; the one with the short
        // block fails and nothing of it is kept.
        if (last_unit_off > 0)
            result = scpi_parse(ctx, ctx->in_buf, last_unit_off) && result;
        ctx->in_pos = 0;
        ctx->in_buf[0] = '\0';
        scpi_error_push(ctx, -161);
        return false;
    }
    return result;
}

bool scpi_param_block(const scpi_context_t* ctx, const char** data, size_t* len) {
    if (!ctx || !ctx->unit_data.text || ctx->unit_data.len == 0)
        return false;
    scpi_lexer_t l{ctx->unit_data.text, 0, ctx->unit_data.len, 0, 0};
    scpi_token_t tok;
    if (!scpi_lex_data_item(&l, &tok) || tok.kind != SCPI_TOK_BLOCK)
        return false;
    *data = tok.text;
    *len = tok.len;
    return true;
}

bool scpi_next_param(scpi_context_t* ctx, scpi_token_t* tok, bool mandatory) {
    scpi_lexer_t& l = ctx->param_lex;
    if (l.pos >= l.len || only_blanks(l.text + l.pos, l.len - l.pos)) {
        if (mandatory)
            scpi_error_push(ctx, -109);
        return false;
    }
    if (ctx->input_count > 0) {
        scpi_token_t comma;
        if (!scpi_lex_comma(&l, &comma)) {
            scpi_error_push(ctx, -103);
            return false;
        }
    }
    ++ctx->input_count;
    if (!scpi_lex_data_item(&l, tok)) {
        scpi_error_push(ctx, -151);
        return false;
    }
    switch (tok->kind) {
    case SCPI_TOK_HEX:
    case SCPI_TOK_OCT:
    case SCPI_TOK_BIN:
    case SCPI_TOK_MNEMONIC:
    case SCPI_TOK_DECIMAL:
    case SCPI_TOK_DECIMAL_SUFFIX:
    case SCPI_TOK_BLOCK:
    case SCPI_TOK_STRING_DQ:
    case SCPI_TOK_STRING_SQ:
    case SCPI_TOK_EXPRESSION:
        return true;
    default:
        scpi_error_push(ctx, -151);
        return false;
    }
}
