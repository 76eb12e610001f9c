#include "data/sys_param/cell_text.h"

#include "base/console_log.h"

#include <cmath>
#include <cstdio>

unsigned hex_str_to_bytes(const char* text, unsigned char* out, unsigned count) {
    if (!text || !out)
        return 0;
    unsigned done = 0;
    bool high = true;
    for (const char* p = text; *p && done < count; ++p) {
        int nib;
        char c = *p;
        if (c >= '0' && c <= '9')
            nib = c - '0';
        else if (c >= 'a' && c <= 'f')
            nib = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            nib = c - 'A' + 10;
        else
            continue;
        out[done] = static_cast<unsigned char>(out[done] * 16 + nib);
        if (!high)
            ++done;
        high = !high;
    }
    return done;
}

unsigned get_file_size(const char* path) {
    if (!path)
        return 0;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        ERROR_PRINT("Cannot Open '%s' file for read.\n", path);
        return 0;
    }
    unsigned size = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long pos = std::ftell(f);
        if (pos > 0)
            size = static_cast<unsigned>(pos);
    }
    std::fclose(f);
    return size;
}

int format_cell_double(char* out, std::size_t size, double x) {
    constexpr double eps = 2.220446049250313e-16;
    int decimals = 12;
    double b = std::fabs(x);
    // Infinities and NaN have no magnitude to count; they print as their name.
    if (!std::isfinite(x)) {
        decimals = 0;
    } else if (b > eps) {
        int e = 0;
        while (b >= 10) {
            b /= 10;
            ++e;
        }
        while (b < 1 - eps) {
            b *= 10;
            --e;
        }
        decimals = 15 - e;
        if (decimals > 12)
            decimals = 12;
        if (decimals < 0)
            decimals = 0;
    }
    return std::snprintf(out, size, "%.*f", decimals, x);
}
