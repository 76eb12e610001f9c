#include "data/language/language_text_line.h"

#include "base/console_log.h"

#include <cstring>

namespace {
constexpr std::size_t MAX_KEYWORD_SIZE = 256;
constexpr std::size_t MAX_TEXT_SIZE = 1024;

// A fixed message with the place of the line put before its line end.
void report(const char* message, const char* where) {
    const int n = static_cast<int>(std::strcspn(message, "\r\n"));
    ERROR_PRINT("%.*s%s\r\n", n, message, where ? where : "");
}
} // namespace

void cut_comment(char* line) {
    if (char* c = std::strstr(line, "//"))
        *c = '\0';
}

std::string decode_escapes(const char* text, std::size_t len) {
    std::string out;
    out.reserve(len);
    for (std::size_t i = 0; i < len; ++i) {
        char c = text[i];
        if (c != '\\' || i + 1 >= len) {
            out += c;
            continue;
        }
        char e = text[++i];
        switch (e) {
        case '"': case '\'': case '\\': out += e; break;
        case '0': out += '\0'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        default: out += e; break;
        }
    }
    // A decoded zero ends the text, as it would in the instrument's C strings.
    std::size_t nul = out.find('\0');
    if (nul != std::string::npos)
        out.resize(nul);
    return out;
}

int parse_param(const char* line, std::string* key, std::string* text, const char* where) {
    const char* lt = std::strchr(line, '<');
    if (!lt)
        return -1;
    const char* sep = std::strstr(lt + 1, "><");
    if (!sep)
        return -2;
    std::size_t klen = static_cast<std::size_t>(sep - (lt + 1));
    if (klen >= MAX_KEYWORD_SIZE) {
        report("size >= MAX_KEYWORD_SIZE\r\n", where);
        return -1;
    }
    const char* start = sep + 2;
    const char* gt = std::strchr(start, '>');
    if (!gt)
        return -3;
    std::size_t tlen = static_cast<std::size_t>(gt - start);
    if (tlen >= MAX_TEXT_SIZE)
        return -1;
    key->assign(lt + 1, klen);
    *text = decode_escapes(start, tlen);
    return 1;
}

int parse_three_fields(const char* line, std::size_t name_limit, const char* name_error,
                       std::string* key, std::string* name, std::string* tip, const char* where) {
    const char* lt = std::strchr(line, '<');
    if (!lt)
        return -1;
    const char* sep1 = std::strstr(lt + 1, "><");
    if (!sep1)
        return -2;
    std::size_t klen = static_cast<std::size_t>(sep1 - (lt + 1));
    if (klen >= MAX_KEYWORD_SIZE) {
        report("size >= MAX_KEYWORD_SIZE\r\n", where);
        return -1;
    }
    const char* nstart = sep1 + 2;
    const char* sep2 = std::strstr(nstart, "><");
    if (!sep2)
        return -3;
    std::size_t nlen = static_cast<std::size_t>(sep2 - nstart);
    if (nlen >= name_limit) {
        report(name_error, where);
        return -2;
    }
    const char* tstart = sep2 + 2;
    const char* gt = std::strchr(tstart, '>');
    if (!gt)
        return -4;
    std::size_t tlen = static_cast<std::size_t>(gt - tstart);
    if (tlen >= MAX_TEXT_SIZE)
        return -4;
    key->assign(lt + 1, klen);
    name->assign(nstart, nlen);
    *tip = decode_escapes(tstart, tlen);
    return 1;
}

void cut_utf8(std::string* text, std::size_t max) {
    if (text->size() <= max)
        return;
    std::size_t n = max;
    // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
    while (n > 0 && (static_cast<unsigned char>((*text)[n]) & 0xC0) == 0x80)
        --n;
    text->resize(n);
}
