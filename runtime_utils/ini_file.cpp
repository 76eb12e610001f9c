#include "runtime_utils/ini_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace osc {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

void wipe(char* from, char* to) {
    if (to > from)
        std::memset(from, 0, std::size_t(to - from));
}

// Returns the end of the line starting the key at p (the LF or the buffer's end), after
// turning the line into "key\0...\0value\0..." or into NULs when it carries no entry.
char* split_key_line(char* line, char* end) {
    char* eq = line;
    while (eq < end && *eq != '=' && *eq != '\n')
        ++eq;
    char* eol = eq;
    while (eol < end && *eol != '\n')
        ++eol;
    // A line without "=" or with an empty key would leave a lone string that pairs the
    // following keys with the wrong values.
    if (eq >= end || *eq != '=' || eq == line) {
        wipe(line, eol);
        return eol;
    }
    char* k = eq;
    while (k > line && is_blank(k[-1]))
        *--k = '\0';
    *eq = '\0';
    char* v = eq + 1;
    while (v < eol && is_blank(*v))
        *v++ = '\0';
    if (v >= eol) {
        wipe(line, eol);
        return eol;
    }
    if (*v == '"') {
        char* src = v + 1;
        char* dst = v;
        while (src < eol && *src != '"' && *src != '\r') {
            char ch = *src++;
            if (ch == '\\') {
                if (src >= eol || *src == '\0' || *src == '\r')
                    break;
                ch = *src++;
                if (ch == 'n')
                    ch = '\n';
                else if (ch == 'r')
                    ch = '\r';
                else if (ch == 't')
                    ch = '\t';
            }
            *dst++ = ch;
        }
        if (dst == v)
            wipe(line, eol);
        else
            wipe(dst, eol);
        return eol;
    }
    char* t = eol;
    while (t > v && is_blank(t[-1]))
        *--t = '\0';
    return eol;
}

void split(char* p, char* end) {
    while (p < end) {
        char c = *p;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            *p++ = '\0';
        } else if (c == '\0') {
            ++p;
        } else if (c == ';') {
            while (p < end && *p != '\n')
                *p++ = '\0';
        } else if (c == '[') {
            while (p < end && *p != ']' && *p != '\n')
                ++p;
            if (p < end)
                *p++ = '\0';
        } else {
            p = split_key_line(p, end);
        }
    }
}

bool equal_nocase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
        if (x == 0)
            return true;
    }
}

// Walks the split strings of the buffer, never past its end.
class Strings {
  public:
    explicit Strings(const IniData* ini) : p_(ini->text), end_(ini->end) {}
    // Next non-empty string, or null past the end.
    const char* next() {
        while (p_ < end_ && *p_ == '\0')
            ++p_;
        if (p_ >= end_)
            return nullptr;
        const char* s = p_;
        p_ += std::strlen(s); // stops at the final NUL at the latest
        return s;
    }

  private:
    const char* p_;
    const char* end_;
};

} // namespace

IniData* ini_open(const char* path) {
    if (!path)
        return nullptr;
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return nullptr;
    IniData* ini = nullptr;
    char* text = nullptr;
    off_t size = -1;
    if (fseeko(f, 0, SEEK_END) == 0)
        size = ftello(f);
    // Sizes beyond the signed 32-bit range are not supported: refuse them rather than
    // wrap the length.
    if (size < 0 || size > off_t(INT32_MAX) - 1 || fseeko(f, 0, SEEK_SET) != 0)
        goto fail;
    text = static_cast<char*>(std::malloc(std::size_t(size) + 1));
    if (!text)
        goto fail;
    text[size] = '\0';
    if (std::fread(text, 1, std::size_t(size), f) != std::size_t(size))
        goto fail;
    ini = static_cast<IniData*>(std::calloc(1, sizeof(IniData)));
    if (!ini)
        goto fail;
    std::fclose(f);
    ini->text = text;
    ini->end = text + size;
    split(ini->text, ini->end);
    return ini;

fail:
    std::free(text);
    std::fclose(f);
    return nullptr;
}

void ini_close(IniData* ini) {
    if (!ini)
        return;
    std::free(ini->text);
    std::free(ini);
}

const char* ini_find(const IniData* ini, const char* section, const char* key) {
    if (!ini || !key)
        return nullptr;
    Strings strings(ini);
    const char* current = "";
    while (const char* s = strings.next()) {
        if (s[0] == '[') {
            current = s + 1;
            continue;
        }
        const char* value = strings.next();
        if (!value) // a key that is the last string has no value
            return nullptr;
        if ((!section || equal_nocase(section, current)) && equal_nocase(s, key))
            return value;
    }
    return nullptr;
}

const char* ini_find_nth(const IniData* ini, int n, const char* key) {
    if (!ini || !key || n < 0)
        return nullptr;
    Strings strings(ini);
    int seen = 0;
    while (const char* s = strings.next()) {
        if (s[0] == '[')
            continue;
        const char* value = strings.next();
        if (!value)
            return nullptr;
        if (equal_nocase(s, key) && seen++ == n)
            return value;
    }
    return nullptr;
}

int ini_scan(const IniData* ini, const char* section, const char* key, const char* format, void* out) {
    const char* value = ini_find(ini, section, key);
    if (!value)
        return 0;
    if (format)
        std::sscanf(value, format, out);
    else
        *static_cast<const char**>(out) = value;
    return 1;
}

} // namespace osc
