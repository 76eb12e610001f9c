#include "plugins/scpi/parser/scpi_dispatch.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/parser/scpi_lexer.h"
#include "plugins/scpi/parser/scpi_match.h"
#include "plugins/scpi/parser/scpi_parser.h"
#include "plugins/scpi/parser/scpi_reply.h"
#include "plugins/scpi/parser/scpi_units.h"
#include "plugins/scpi/parser/scpi_value.h"

namespace {

// Numbers are read and written in the C locale whatever the process locale is.
locale_t c_locale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

double parse_number(const char* p, size_t n) {
    std::string s;
    s.reserve(n);
    for (size_t i = 0; i < n; ++i)
        if (!scpi_is_blank(p[i]))
            s.push_back(p[i]);
    return strtod_l(s.c_str(), nullptr, c_locale());
}

double parse_radix(const char* p, size_t n, int base) {
    double v = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const char c = p[i];
        int d = c >= '0' && c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        v = v * base + d;
    }
    return v;
}

bool is_word_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// A word that is a number followed, after blanks, by the letters of a suffix ("500 MV", "1 MS"):
// the suffix belongs to the number, which is then read as a number even where the word alone is
// also a choice name of the row ("500", "1"); taken as the choice, the suffix was left over.
bool number_with_spaced_suffix(const scpi_lexer_t& l, const scpi_token_t& word) {
    if (word.len == 0 || scpi_lex_number_length(word.text, word.len) != word.len)
        return false;
    const char* end = l.text + l.len;
    const char* p = word.text + word.len;
    if (p >= end || !scpi_is_blank(*p))
        return false;
    while (p < end && scpi_is_blank(*p))
        ++p;
    return p < end && ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || *p == '/');
}

size_t special_count(const scpi_choice_t* list) {
    size_t n = 0;
    while (list && list[n].name)
        ++n;
    return n;
}

int format_c(char* buf, size_t size, const char* fmt, double x) {
    locale_t old = uselocale(c_locale());
    int n = snprintf(buf, size, fmt, x);
    uselocale(old);
    return n;
}

bool write_reply(scpi_context_t* ctx, const scpi_cmd_entry_t* entry, const scpi_value_t* r) {
    char buf[256];
    switch (r->kind) {
    case SCPI_VAL_UNSET:
        return true;
    case SCPI_VAL_STRING:
        scpi_result_text(ctx, r->data ? r->data : "", r->length);
        return true;
    case SCPI_VAL_CHOICE:
        for (uint32_t i = 0; i < entry->choice_count && entry->choices; ++i) {
            if (entry->choices[i].value == r->integer) {
                int n = snprintf(buf, sizeof buf, "%s\r\n", entry->choices[i].name);
                scpi_result_text(ctx, buf, n < 0 ? 0 : (static_cast<size_t>(n) < sizeof buf ? n : sizeof buf - 1));
                return true;
            }
        }
        return false;
    default: {
        size_t n = scpi_format_value(ctx, scpi_special_numbers, r, buf, sizeof buf - 2);
        buf[n++] = '\r';
        buf[n++] = '\n';
        scpi_result_text(ctx, buf, n);
        return true;
    }
    }
}

} // namespace

int scpi_read_word(scpi_context_t* ctx, scpi_token_t* tok, bool mandatory) {
    scpi_lexer_t& l = ctx->param_lex;
    *tok = scpi_token_t{SCPI_TOK_UNKNOWN, l.text + l.pos, 0};
    if (l.pos >= l.len) {
        if (mandatory)
            scpi_error_push(ctx, -109);
        return -1;
    }
    if (ctx->input_count > 0) {
        if (l.text[l.pos] != ',') {
            scpi_error_push(ctx, -103);
            return -1;
        }
        ++l.pos;
    }
    ++ctx->input_count;
    while (l.pos < l.len && scpi_is_blank(l.text[l.pos]))
        ++l.pos;
    if (l.pos >= l.len)
        return -1;
    const char c = l.text[l.pos];
    if (c == '#') {
        *tok = scpi_token_t{SCPI_TOK_BLOCK, l.text + l.pos, l.len - l.pos};
        return 1;
    }
    if (c == '"') {
        if (l.pos + 1 >= l.len || l.text[l.pos + 1] == '"')
            return -1;
        const char* start = l.text + l.pos + 1;
        const void* close = memchr(start, '"', l.len - l.pos - 1);
        if (!close)
            return -1;
        const size_t n = static_cast<size_t>(static_cast<const char*>(close) - start);
        *tok = scpi_token_t{SCPI_TOK_STRING_DQ, const_cast<char*>(start), n};
        l.pos += n + 2;
        return 1;
    }
    size_t e = l.pos;
    while (e < l.len && is_word_char(l.text[e]))
        ++e;
    if (e == l.pos)
        return -1;
    *tok = scpi_token_t{SCPI_TOK_MNEMONIC, l.text + l.pos, e - l.pos};
    if (e < l.len && l.text[e] == '"') {
        tok->kind = SCPI_TOK_STRING_DQ;
        ++e;
    }
    l.pos = e;
    return 1;
}

bool scpi_param_choice(scpi_context_t* ctx, const scpi_cmd_entry_t* entry, const char* word, size_t len) {
    if (!entry || entry->choice_count == 0 || !entry->choices)
        return false;
    while (len > 0 && (word[len - 1] == '\r' || word[len - 1] == '\n'))
        --len;
    if (len == 0)
        return true;
    if (word[0] == '\0' || word[0] == ' ' || ctx->value_count >= SCPI_VALUE_SLOTS)
        return false;
    const int idx = scpi_choice_find(entry->choices, entry->choice_count, word, len);
    if (idx < 0) {
        if (!(entry->flags & SCPI_FLAG_VALUE))
            scpi_error_push(ctx, -101);
        return false;
    }
    scpi_value_set_enum(&ctx->values[ctx->value_count++], entry->choices[idx].value);
    return true;
}

bool scpi_param_number(scpi_context_t* ctx, const scpi_choice_t* special, scpi_value_t* value, bool mandatory) {
    if (!value) {
        scpi_error_push(ctx, -310);
        return false;
    }
    scpi_token_t tok;
    if (!scpi_next_param(ctx, &tok, mandatory))
        return false;
    switch (tok.kind) {
    case SCPI_TOK_DECIMAL:
        scpi_value_set_double(value, parse_number(tok.text, tok.len), 0);
        return true;
    case SCPI_TOK_DECIMAL_SUFFIX: {
        const size_t nl = scpi_lex_number_length(tok.text, tok.len);
        const double x = parse_number(tok.text, nl);
        size_t s = nl;
        while (s < tok.len && scpi_is_blank(tok.text[s]))
            ++s;
        if (s >= tok.len) {
            scpi_value_set_double(value, x, 0);
            return true;
        }
        const scpi_unit_row_t* row = scpi_unit_find(ctx->units, tok.text + s, tok.len - s);
        if (!row) {
            scpi_value_set_double(value, x, 0);
            scpi_error_push(ctx, -131);
            return false;
        }
        scpi_value_set_double(value, x * row->multiplier, row->unit);
        return true;
    }
    case SCPI_TOK_HEX:
    case SCPI_TOK_OCT:
    case SCPI_TOK_BIN: {
        const int base = tok.kind == SCPI_TOK_HEX ? 16 : tok.kind == SCPI_TOK_OCT ? 8 : 2;
        scpi_value_set_double(value, parse_radix(tok.text, tok.len, base), 0);
        return true;
    }
    case SCPI_TOK_MNEMONIC: {
        const int idx = scpi_choice_find(special, special_count(special), tok.text, tok.len);
        if (idx < 0) {
            scpi_error_push(ctx, -224);
            return false;
        }
        scpi_value_set_int(value, special[idx].value, 0);
        value->kind = SCPI_VAL_SPECIAL;
        return true;
    }
    case SCPI_TOK_BLOCK: {
        memset(value, 0, sizeof *value);
        value->kind = SCPI_VAL_BLOCK;
        memcpy(value->raw, tok.text, tok.len < 8 ? tok.len : 8);
        value->length = static_cast<uint32_t>(tok.len);
        value->base = 10;
        return true;
    }
    default:
        return false;
    }
}

size_t scpi_format_value(const scpi_context_t* ctx, const scpi_choice_t* special, const scpi_value_t* value,
                         char* buf, size_t size) {
    if (!buf || size == 0)
        return 0;
    buf[0] = '\0';
    if (!value)
        return 0;
    int n = 0;
    switch (value->kind) {
    case SCPI_VAL_NUMBER:
        n = format_c(buf, size, "%.6e", value->number);
        break;
    case SCPI_VAL_INTEGER: {
        const double t = std::trunc(value->number);
        if (std::isfinite(t) && std::fabs(t) < 9.2e18)
            n = snprintf(buf, size, "%lld", static_cast<long long>(t));
        else
            n = snprintf(buf, size, "%d", value->integer);
        break;
    }
    case SCPI_VAL_CHOICE:
        for (const scpi_choice_t* s = special; s && s->name; ++s) {
            if (s->value == value->integer) {
                n = snprintf(buf, size, "%s", s->name);
                break;
            }
        }
        break;
    case SCPI_VAL_SPECIAL:
        n = snprintf(buf, size, "*");
        break;
    default:
        break;
    }
    size_t len = n < 0 ? 0 : (static_cast<size_t>(n) < size ? static_cast<size_t>(n) : size - 1);
    const scpi_unit_row_t* row = scpi_unit_base_row(ctx ? ctx->units : nullptr, value->unit);
    if (row && size - len >= 2) {
        int m = snprintf(buf + len, size - len, " %s", row->name);
        if (m > 0)
            len += static_cast<size_t>(m) < size - len ? static_cast<size_t>(m) : size - len - 1;
    }
    return len;
}

int scpi_dispatch(scpi_context_t* ctx, const scpi_cmd_entry_t* entry) {
    if (!ctx || !entry)
        return -1;
    if (scpi_opc_pending(ctx) == 1)
        return -1;

    while (ctx->input_count <= 19) {
        const int64_t b = ctx->input_count;
        const size_t before = ctx->param_lex.pos;
        scpi_token_t tok;
        if (scpi_read_word(ctx, &tok, false) != 1) {
            ctx->input_count = b;
            break;
        }
        if (tok.kind == SCPI_TOK_STRING_DQ) {
            if (ctx->value_count >= SCPI_VALUE_SLOTS)
                return -1;
            if (!scpi_value_set_string(&ctx->values[ctx->value_count], tok.text, static_cast<unsigned>(tok.len)))
                return -1;
            ++ctx->value_count;
            continue;
        }
        const bool number = (entry->flags & SCPI_FLAG_VALUE) && number_with_spaced_suffix(ctx->param_lex, tok);
        if (!number && scpi_param_choice(ctx, entry, tok.text, tok.len))
            continue;
        if (!(entry->flags & SCPI_FLAG_VALUE)) {
            ctx->input_count = b;
            return -1;
        }
        if (ctx->value_count > 19)
            return -1;
        ctx->param_lex.pos = before;
        ctx->input_count = b;
        scpi_value_t* v = &ctx->values[ctx->value_count];
        if (!scpi_param_number(ctx, scpi_special_numbers, v, false)) {
            ctx->input_count = b;
            return -1;
        }
        // The row says what its numbers measure: a unit of another quantity ("1 KHZ" for a
        // time, "1 S" for a level) is refused as an unknown unit is, before any handler sees
        // it, so the setting stays as it was.
        if (!scpi_quantity_take(scpi_quantity_of(entry->quantity, b), v)) {
            scpi_error_push(ctx, -131);
            return -1;
        }
        ++ctx->value_count;
    }

    if (!entry->handler)
        return -1;
    const bool query = ctx->header_len == 0 ? (ctx->header_text && ctx->header_text[0] == '?')
                                            : ctx->header_text[ctx->header_len - 1] == '?';
    scpi_value_t result;
    memset(&result, 0, sizeof result);
    result.kind = SCPI_VAL_UNSET;

    int ret;
    if (!query) {
        const int r = entry->handler(ctx, 1, &result);
        ret = r > 0 ? 1 : -1;
    } else {
        const int r = entry->handler(ctx, 0, &result);
        if (r == 1)
            ret = write_reply(ctx, entry, &result) ? 1 : -1;
        else
            ret = r > 0 ? 1 : -1;
    }
    scpi_value_release(&result);
    return ret;
}
