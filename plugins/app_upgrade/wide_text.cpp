#include "plugins/app_upgrade/wide_text.h"

wchar_t* wc_scpy(wchar_t* dest, std::size_t n, const wchar_t* src) {
    if (!dest || n == 0)
        return dest;
    if (!src) {
        dest[0] = L'\0';
        dest[n - 1] = L'\0';
        return dest;
    }
    for (std::size_t i = 0; i < n; ++i) {
        dest[i] = src[i];
        if (src[i] == L'\0')
            return dest;
    }
    dest[n - 1] = L'\0';
    return dest;
}

wchar_t* wc_scat(wchar_t* dest, std::size_t n, const wchar_t* src) {
    if (n == 0 || !src || src[0] == L'\0' || !dest)
        return dest;
    dest[n - 1] = L'\0';
    std::size_t len = 0;
    while (dest[len] != L'\0')
        ++len;
    if (len >= n - 1)
        return dest;
    for (std::size_t i = 0; src[i] != L'\0' && len < n - 1; ++i)
        dest[len++] = src[i];
    dest[len] = L'\0';
    return dest;
}
