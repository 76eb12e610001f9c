#include "plugins/scpi/parser/scpi_lexer.h"

namespace {

bool is_alpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_mnemonic_char(char c) { return is_alpha(c) || is_digit(c) || c == '_'; }

bool is_base_digit(char c, int base) {
    switch (base) {
    case 16:
        return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    case 8:
        return c >= '0' && c <= '7';
    default:
        return c == '0' || c == '1';
    }
}

// Cursor over the unread text of a lexer.
struct Span {
    const char* p;
    size_t n;
    char at(size_t i) const { return i < n ? p[i] : '\0'; }
    bool has(size_t i) const { return i < n; }
};

Span rest(const scpi_lexer_t* l) { return Span{l->text + l->pos, l->len - l->pos}; }

size_t accept(scpi_lexer_t* l, scpi_token_t* t, int kind, size_t text_off, size_t text_len, size_t consumed) {
    t->kind = kind;
    t->text = l->text + l->pos + text_off;
    t->len = text_len;
    l->pos += consumed;
    return consumed;
}

size_t reject(scpi_lexer_t* l, scpi_token_t* t) {
    t->kind = SCPI_TOK_UNKNOWN;
    t->text = l->text + l->pos;
    t->len = 0;
    return 0;
}

size_t skip_blanks(Span s, size_t i) {
    while (s.has(i) && scpi_is_blank(s.p[i]))
        ++i;
    return i;
}

size_t mnemonic_len(Span s, size_t i) {
    if (!s.has(i) || !is_alpha(s.p[i]))
        return 0;
    size_t j = i + 1;
    while (s.has(j) && is_mnemonic_char(s.p[j]))
        ++j;
    return j - i;
}

size_t number_len(Span s) {
    size_t i = 0;
    if (s.at(0) == '+' || s.at(0) == '-')
        ++i;
    size_t digits = 0;
    while (s.has(i) && is_digit(s.p[i]))
        ++i, ++digits;
    if (s.at(i) == '.') {
        ++i;
        while (s.has(i) && is_digit(s.p[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    size_t j = skip_blanks(s, i);
    if (s.at(j) == 'e' || s.at(j) == 'E') {
        j = skip_blanks(s, j + 1);
        if (s.at(j) == '+' || s.at(j) == '-')
            ++j;
        size_t exp_digits = 0;
        while (s.has(j) && is_digit(s.p[j]))
            ++j, ++exp_digits;
        if (exp_digits > 0)
            i = j;
    }
    return i;
}

// Optional "-" and digits after the letters of a suffix element.
size_t suffix_exponent(Span s, size_t i) {
    size_t j = i;
    if (s.at(j) == '-')
        ++j;
    if (!is_digit(s.at(j)))
        return i;
    while (s.has(j) && is_digit(s.p[j]))
        ++j;
    return j;
}

size_t suffix_len(Span s, size_t i) {
    size_t start = i;
    if (s.at(i) == '/')
        ++i;
    size_t letters = i;
    while (s.has(i) && is_alpha(s.p[i]))
        ++i;
    if (i == letters)
        return 0;
    i = suffix_exponent(s, i);
    for (;;) {
        if (s.at(i) != '/' && s.at(i) != '.')
            break;
        size_t j = i + 1;
        size_t k = j;
        while (s.has(k) && is_alpha(s.p[k]))
            ++k;
        if (k == j)
            break;
        i = suffix_exponent(s, k);
    }
    return i - start;
}

size_t lex_nondecimal(scpi_lexer_t* l, scpi_token_t* t) {
    Span s = rest(l);
    if (s.at(0) != '#')
        return 0;
    int base = 0;
    int kind = SCPI_TOK_UNKNOWN;
    switch (s.at(1)) {
    case 'H':
    case 'h':
        base = 16, kind = SCPI_TOK_HEX;
        break;
    case 'Q':
    case 'q':
        base = 8, kind = SCPI_TOK_OCT;
        break;
    case 'B':
    case 'b':
        base = 2, kind = SCPI_TOK_BIN;
        break;
    default:
        return 0;
    }
    size_t i = 2;
    while (s.has(i) && is_base_digit(s.p[i], base))
        ++i;
    if (i == 2)
        return 0;
    return accept(l, t, kind, 2, i - 2, i);
}

size_t lex_character(scpi_lexer_t* l, scpi_token_t* t) {
    size_t n = mnemonic_len(rest(l), 0);
    return n ? accept(l, t, SCPI_TOK_MNEMONIC, 0, n, n) : 0;
}

size_t lex_decimal(scpi_lexer_t* l, scpi_token_t* t) {
    Span s = rest(l);
    size_t n = number_len(s);
    if (n == 0)
        return 0;
    size_t j = skip_blanks(s, n);
    size_t sl = suffix_len(s, j);
    if (sl > 0)
        return accept(l, t, SCPI_TOK_DECIMAL_SUFFIX, 0, j + sl, j + sl);
    return accept(l, t, SCPI_TOK_DECIMAL, 0, n, n);
}

size_t lex_string(scpi_lexer_t* l, scpi_token_t* t) {
    Span s = rest(l);
    const char q = s.at(0);
    if (q != '"' && q != '\'')
        return 0;
    size_t i = 1;
    for (;;) {
        if (!s.has(i))
            return 0;
        const unsigned char c = static_cast<unsigned char>(s.p[i]);
        if (c >= 128)
            return 0;
        if (c == static_cast<unsigned char>(q)) {
            if (s.at(i + 1) == q) {
                i += 2;
                continue;
            }
            break;
        }
        ++i;
    }
    return accept(l, t, q == '"' ? SCPI_TOK_STRING_DQ : SCPI_TOK_STRING_SQ, 1, i - 1, i + 1);
}

// A block still arriving swallows everything up to the end, so that the newlines it holds
// do not end the message early; the message then waits for more bytes. An indefinite-length
// block (#0) has no length: it holds everything up to the line end of the message's last byte.
size_t lex_block(scpi_lexer_t* l, scpi_token_t* t) {
    Span s = rest(l);
    if (s.at(0) != '#' || !is_digit(s.at(1)))
        return 0;
    if (s.at(1) == '0') {
        // Indefinite length: the data runs to the line end that closes the message.
        if (l->more)
            return accept(l, t, SCPI_TOK_BLOCK_INCOMPLETE, 2, s.n - 2, s.n);
        size_t end = s.n;
        if (end > 2 && s.p[end - 1] == '\n')
            --end;
        if (end > 2 && s.p[end - 1] == '\r')
            --end;
        return accept(l, t, SCPI_TOK_BLOCK, 2, end - 2, end);
    }
    const size_t ndig = static_cast<size_t>(s.at(1) - '0');
    uint64_t announced = 0;
    for (size_t k = 0; k < ndig; ++k) {
        if (!s.has(2 + k)) {
            // Its length is still arriving: at least the rest of it and one data byte.
            l->block_end = l->pos + 2 + ndig + 1;
            return accept(l, t, SCPI_TOK_BLOCK_INCOMPLETE, s.n, 0, s.n);
        }
        const char c = s.p[2 + k];
        if (!is_digit(c))
            return 0;
        announced = announced * 10 + static_cast<uint64_t>(c - '0');
    }
    const size_t head = 2 + ndig;
    if (s.n - head < announced) {
        l->block_end = l->pos + head + announced;
        return accept(l, t, SCPI_TOK_BLOCK_INCOMPLETE, head, s.n - head, s.n);
    }
    l->block_stop = l->pos + head + announced;
    return accept(l, t, SCPI_TOK_BLOCK, head, static_cast<size_t>(announced), head + static_cast<size_t>(announced));
}

size_t lex_expression(scpi_lexer_t* l, scpi_token_t* t) {
    Span s = rest(l);
    if (s.at(0) != '(')
        return 0;
    size_t i = 1;
    for (;;) {
        if (!s.has(i))
            return 0;
        const char c = s.p[i];
        if (c == ')')
            break;
        if (c < 0x20 || c > 0x7e || c == '"' || c == '#' || c == '\'' || c == '(' || c == ';')
            return 0;
        ++i;
    }
    return accept(l, t, SCPI_TOK_EXPRESSION, 1, i - 1, i + 1);
}

} // namespace

bool scpi_lex_at_end(const scpi_lexer_t* l) { return l->pos >= l->len; }

size_t scpi_lex_ws(scpi_lexer_t* l, scpi_token_t* t) {
    Span s = rest(l);
    size_t n = skip_blanks(s, 0);
    return n ? accept(l, t, SCPI_TOK_WS, 0, n, n) : reject(l, t);
}

size_t scpi_lex_header(scpi_lexer_t* l, scpi_token_t* t) {
    Span s = rest(l);
    if (s.at(0) == '*') {
        size_t n = mnemonic_len(s, 1);
        if (n == 0)
            return accept(l, t, SCPI_TOK_HEADER_COMMON_INCOMPLETE, 0, 1, 1);
        size_t i = 1 + n;
        if (s.at(i) == '?')
            return accept(l, t, SCPI_TOK_HEADER_COMMON_QUERY, 0, i + 1, i + 1);
        return accept(l, t, SCPI_TOK_HEADER_COMMON, 0, i, i);
    }
    if (s.at(0) == ':' && s.at(1) == '*') {
        // A common header behind a colon stays one header, so that it is refused whole.
        size_t n = mnemonic_len(s, 2);
        if (n > 0) {
            size_t i = 2 + n;
            if (s.at(i) == '?')
                return accept(l, t, SCPI_TOK_HEADER_COMMON_QUERY, 0, i + 1, i + 1);
            return accept(l, t, SCPI_TOK_HEADER_COMMON, 0, i, i);
        }
    }
    size_t i = 0;
    if (s.at(0) == ':')
        ++i;
    size_t n = mnemonic_len(s, i);
    if (n == 0) {
        if (i == 0)
            return reject(l, t);
        return accept(l, t, SCPI_TOK_HEADER_COMPOUND_INCOMPLETE, 0, i, i);
    }
    i += n;
    while (s.at(i) == ':') {
        size_t m = mnemonic_len(s, i + 1);
        if (m == 0)
            return accept(l, t, SCPI_TOK_HEADER_COMPOUND_INCOMPLETE, 0, i + 1, i + 1);
        i += 1 + m;
    }
    if (s.at(i) == '?')
        return accept(l, t, SCPI_TOK_HEADER_COMPOUND_QUERY, 0, i + 1, i + 1);
    return accept(l, t, SCPI_TOK_HEADER_COMPOUND, 0, i, i);
}

size_t scpi_lex_comma(scpi_lexer_t* l, scpi_token_t* t) {
    return rest(l).at(0) == ',' ? accept(l, t, SCPI_TOK_COMMA, 0, 1, 1) : reject(l, t);
}

size_t scpi_lex_semicolon(scpi_lexer_t* l, scpi_token_t* t) {
    return rest(l).at(0) == ';' && !scpi_lex_at_end(l) ? accept(l, t, SCPI_TOK_SEMICOLON, 0, 1, 1) : reject(l, t);
}

size_t scpi_lex_newline(scpi_lexer_t* l, scpi_token_t* t) {
    Span s = rest(l);
    if (s.at(0) == '\r' && s.has(0))
        return s.at(1) == '\n' && s.has(1) ? accept(l, t, SCPI_TOK_NEWLINE, 0, 2, 2) : accept(l, t, SCPI_TOK_NEWLINE, 0, 1, 1);
    if (s.at(0) == '\n' && s.has(0))
        return accept(l, t, SCPI_TOK_NEWLINE, 0, 1, 1);
    return reject(l, t);
}

size_t scpi_lex_data_item(scpi_lexer_t* l, scpi_token_t* t) {
    const size_t start = l->pos;
    l->pos += skip_blanks(rest(l), 0);
    if (lex_nondecimal(l, t) || lex_character(l, t) || lex_decimal(l, t) || lex_string(l, t) || lex_block(l, t) ||
        lex_expression(l, t)) {
        l->pos += skip_blanks(rest(l), 0);
        return l->pos - start;
    }
    l->pos = start;
    return reject(l, t);
}

size_t scpi_lex_program_data(scpi_lexer_t* l, scpi_token_t* t, int32_t* count) {
    const size_t start = l->pos;
    *count = 0;
    Span s = rest(l);
    size_t first = skip_blanks(s, 0);
    if (!s.has(first) || s.p[first] == '\r' || s.p[first] == '\n' || s.p[first] == ';') {
        // Nothing but blanks before the end of the unit: no data.
        l->pos += first;
        t->kind = SCPI_TOK_PROGRAM_DATA;
        t->text = l->text + start;
        t->len = 0;
        return first;
    }
    scpi_token_t item;
    for (;;) {
        if (!scpi_lex_data_item(l, &item)) {
            l->pos = start;
            *count = -1;
            return reject(l, t);
        }
        ++*count;
        scpi_token_t comma;
        if (!scpi_lex_comma(l, &comma))
            break;
    }
    t->kind = SCPI_TOK_PROGRAM_DATA;
    t->text = l->text + start;
    t->len = l->pos - start;
    return t->len;
}

size_t scpi_lex_number_length(const char* s, size_t len) { return number_len(Span{s, len}); }
