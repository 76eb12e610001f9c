#include "plugins/scpi/parser/scpi_match.h"

#include <strings.h>

#include <climits>
#include <cstring>

#include "plugins/scpi/parser/scpi_value.h"

namespace {

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

size_t short_form_len(const char* p, size_t n) {
    size_t i = 0;
    while (i < n && !is_lower(p[i]))
        ++i;
    return i;
}

bool equal_ci(const char* a, const char* b, size_t n) { return strncasecmp(a, b, n) == 0; }

bool all_digits(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!is_digit(p[i]))
            return false;
    return true;
}

int parse_saturated(const char* p, size_t n) {
    long long v = 0;
    for (size_t i = 0; i < n; ++i) {
        v = v * 10 + (p[i] - '0');
        if (v > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(v);
}

bool is_node_end(char c) { return c == '\0' || c == '?' || c == ':' || c == '[' || c == ']'; }

// One node of a pattern, with whether it sits inside square brackets.
struct PatternNode {
    const char* p;
    size_t n;
    bool optional;
};

class PatternWalker {
public:
    PatternWalker(const char* p, size_t n) : p_(p), n_(n) {}
    bool done() const { return i_ >= n_; }
    bool next(PatternNode* out) {
        while (i_ < n_ && p_[i_] == '[')
            ++depth_, ++i_;
        if (i_ < n_ && p_[i_] == ':')
            ++i_;
        while (i_ < n_ && p_[i_] == '[') // "[:A]" written as ":[A]"
            ++depth_, ++i_;
        const size_t start = i_;
        while (i_ < n_ && !is_node_end(p_[i_]))
            ++i_;
        out->p = p_ + start;
        out->n = i_ - start;
        out->optional = depth_ > 0;
        while (i_ < n_ && p_[i_] == ']') {
            if (depth_ > 0)
                --depth_;
            ++i_;
        }
        return out->n > 0;
    }

private:
    const char* p_;
    size_t n_;
    size_t i_ = 0;
    int depth_ = 0;
};

size_t header_node_len(const char* h, size_t n) {
    size_t i = 0;
    while (i < n && h[i] != ':' && h[i] != '?')
        ++i;
    return i;
}

} // namespace

int scpi_choice_find(const scpi_choice_t* list, size_t n, const char* word, size_t len) {
    if (!list || n == 0 || !word || len == 0)
        return -1;
    for (size_t i = 0; i < n; ++i) {
        const char* name = list[i].name;
        if (!name)
            break;
        if (strlen(name) < len || !equal_ci(name, word, len))
            continue;
        if (name[len] == '\0')
            return static_cast<int>(i);
        const char last = name[len - 1];
        if (!is_upper(name[len]) && !(is_lower(last) || is_digit(last) || last == '_' || last == '.'))
            return static_cast<int>(i);
    }
    return -1;
}

bool scpi_match_node(const char* pat, size_t plen, const char* hdr, size_t hlen, scpi_value_t* capture) {
    if (plen == 0 || hlen == 0)
        return false;
    if (pat[plen - 1] == '#') {
        const size_t base = plen - 1;
        const size_t forms[2] = {base, short_form_len(pat, base)};
        for (size_t f : forms) {
            if (f == 0 || hlen < f || !equal_ci(pat, hdr, f) || !all_digits(hdr + f, hlen - f))
                continue;
            if (capture && hlen > f)
                scpi_value_set_suffix(capture, parse_saturated(hdr + f, hlen - f));
            return true;
        }
        return false;
    }
    const size_t sf = short_form_len(pat, plen);
    return (hlen == plen && equal_ci(pat, hdr, plen)) || (sf > 0 && hlen == sf && equal_ci(pat, hdr, sf));
}

bool scpi_group_match(const char* name, const char* header, size_t len) {
    if (!name || !header || len == 0)
        return false;
    if (*name == '[')
        ++name;
    if (len > 1 && header[0] == ':')
        ++header, --len;
    if (header[0] == '*')
        return false;
    if (*name == ':')
        ++name;
    size_t nl = 0;
    while (!is_node_end(name[nl]))
        ++nl;
    return scpi_match_node(name, nl, header, header_node_len(header, len), nullptr);
}

bool scpi_entry_match(scpi_context_t* ctx, const scpi_cmd_entry_t* entry, const char* pattern, const char* header,
                      size_t len) {
    if (!ctx || !pattern || !header || len == 0)
        return false;
    size_t plen = strlen(pattern);
    const bool header_query = header[len - 1] == '?';
    if (plen >= 3 && strcmp(pattern + plen - 3, "[?]") == 0) {
        plen -= 3;
        if (header_query)
            --len;
    } else if (plen >= 1 && pattern[plen - 1] == '?') {
        if (!header_query)
            return false;
        --plen;
        --len;
    } else if (header_query) {
        return false;
    }

    if (len > 0 && header[0] == ':') {
        ++header, --len;
        if (len > 0 && header[0] == '*')
            return false;
    }

    PatternWalker walker(pattern, plen);
    PatternNode pn{};
    bool have_node = walker.next(&pn);
    size_t hpos = 0;
    while (hpos < len) {
        if (!have_node)
            return false;
        const size_t hn = header_node_len(header + hpos, len - hpos);
        scpi_value_t* capture = nullptr;
        if (pn.p[pn.n - 1] == '#' && ctx->value_count < SCPI_VALUE_SLOTS) {
            capture = &ctx->values[ctx->value_count++];
            scpi_value_set_suffix(capture, ctx->suffix_default);
        }
        if (scpi_match_node(pn.p, pn.n, header + hpos, hn, capture)) {
            if (entry && entry->key_count > 0 && pn.optional && hn < 64 && ctx->value_count <= 18) {
                int k = scpi_choice_find(entry->keys, entry->key_count, header + hpos, hn);
                if (k < 0)
                    return false;
                scpi_value_set_suffix(&ctx->values[ctx->value_count++], entry->keys[k].value);
            }
            hpos += hn;
            if (hpos < len) {
                if (header[hpos] != ':')
                    return false;
                ++hpos;
                if (hpos >= len)
                    return false; // a header ending in ":" is incomplete
            }
            have_node = walker.next(&pn);
        } else if (pn.optional) {
            have_node = walker.next(&pn);
        } else {
            return false;
        }
    }
    // The header is used up: whatever the pattern still holds must be optional.
    while (have_node) {
        if (!pn.optional)
            return false;
        have_node = walker.next(&pn);
    }
    return walker.done();
}
