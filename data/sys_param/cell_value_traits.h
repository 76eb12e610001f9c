#pragma once
// How a cell value type compares and how it is written as text. Enumerations behave as
// integers of their stored width; `char` compares unsigned on every host.
#include "data/sys_param/cell_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

namespace cell_traits {

template <typename T, typename = void>
struct key_of {
    using type = T;
};
template <typename T>
struct key_of<T, std::enable_if_t<std::is_enum_v<T>>> {
    using type = std::underlying_type_t<T>;
};
template <>
struct key_of<char> {
    using type = unsigned char;
};

// The value in the type it is ordered by.
template <typename T>
typename key_of<T>::type key(const T& v) {
    return static_cast<typename key_of<T>::type>(v);
}

template <typename T>
bool greater(const T& a, const T& b) {
    return key(a) > key(b);
}
template <typename T>
bool less(const T& a, const T& b) {
    return key(a) < key(b);
}
template <typename T>
bool is_nan(const T& v) {
    if constexpr (std::is_floating_point_v<T>)
        return std::isnan(v);
    else
        return false;
}

// One-byte values other than bool are written as a lower-case hex byte.
template <typename T>
constexpr bool hex_byte_v = sizeof(T) == 1 && !std::is_same_v<T, bool>;

// Value text of a scalar: snprintf result.
template <typename T>
int format(char* out, std::size_t size, const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return std::snprintf(out, size, "%s", v ? "true" : "false");
    } else if constexpr (hex_byte_v<T>) {
        unsigned char b;
        std::memcpy(&b, &v, 1);
        return std::snprintf(out, size, "%02x", b);
    } else if constexpr (std::is_same_v<T, double>) {
        return format_cell_double(out, size, v);
    } else if constexpr (std::is_same_v<T, float>) {
        return std::snprintf(out, size, "%f", static_cast<double>(v));
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(sizeof(T) == 4, "wide enumerations are four bytes");
        return std::snprintf(out, size, "%d", static_cast<int>(v));
    } else if constexpr (std::is_same_v<T, short> || std::is_same_v<T, int>) {
        return std::snprintf(out, size, "%d", static_cast<int>(v));
    } else if constexpr (std::is_same_v<T, unsigned short> || std::is_same_v<T, unsigned int>) {
        return std::snprintf(out, size, "%u", static_cast<unsigned>(v));
    } else if constexpr (std::is_same_v<T, long>) {
        return std::snprintf(out, size, "%ld", v);
    } else if constexpr (std::is_same_v<T, unsigned long>) {
        return std::snprintf(out, size, "%lu", v);
    } else if constexpr (std::is_same_v<T, long long>) {
        return std::snprintf(out, size, "%lld", v);
    } else {
        static_assert(std::is_same_v<T, unsigned long long>, "unhandled cell type");
        return std::snprintf(out, size, "%llu", v);
    }
}

// Parses a value text into v (v already holds the reset value).
template <typename T>
void parse(const char* text, T* v) {
    if constexpr (std::is_same_v<T, bool>) {
        *v = std::strcmp(text, "true") == 0;
    } else if constexpr (hex_byte_v<T>) {
        unsigned char b = 0;
        hex_str_to_bytes(text, &b, 1);
        std::memcpy(v, &b, 1);
    } else if constexpr (std::is_same_v<T, double>) {
        *v = std::strtod(text, nullptr);
    } else if constexpr (std::is_same_v<T, float>) {
        *v = std::strtof(text, nullptr);
    } else if constexpr (std::is_enum_v<T>) {
        *v = static_cast<T>(static_cast<std::int32_t>(std::strtol(text, nullptr, 10)));
    } else if constexpr (std::is_same_v<T, short> || std::is_same_v<T, int> ||
                         std::is_same_v<T, long>) {
        *v = static_cast<T>(std::strtol(text, nullptr, 10));
    } else if constexpr (std::is_same_v<T, unsigned short> || std::is_same_v<T, unsigned int> ||
                         std::is_same_v<T, unsigned long>) {
        *v = static_cast<T>(std::strtoul(text, nullptr, 10));
    } else if constexpr (std::is_same_v<T, long long>) {
        *v = std::strtoll(text, nullptr, 10);
    } else {
        *v = std::strtoull(text, nullptr, 10);
    }
}

// Parses a value text that must be the value whole, as the cell writes it: the number takes
// every character, fits the type, and a bool is "true" or "false". False, v untouched, else.
template <typename T>
bool parse_whole(const char* text, T* v);

// True when v, converted to T, still equals v by the usual arithmetic comparison.
template <typename T, typename V>
bool converts_exactly(const V& v) {
    if constexpr (std::is_floating_point_v<V> && std::is_integral_v<T>) {
        if (std::isnan(v))
            return false;
        // Out-of-range conversion of a floating value is undefined: test the range first.
        constexpr long double lo = static_cast<long double>(std::numeric_limits<T>::min());
        constexpr long double hi = static_cast<long double>(std::numeric_limits<T>::max());
        long double lv = static_cast<long double>(v);
        if (lv < lo || lv > hi)
            return false;
        return static_cast<V>(static_cast<T>(v)) == v;
    } else if constexpr (std::is_floating_point_v<V> && std::is_floating_point_v<T>) {
        if (std::isnan(v))
            return false;
        return static_cast<T>(v) == v;
    } else if constexpr (std::is_enum_v<T> || std::is_enum_v<V>) {
        return static_cast<T>(v) == v;
    } else {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wbool-compare"
        return static_cast<T>(v) == v;
#pragma GCC diagnostic pop
    }
}

template <typename T>
bool parse_whole(const char* text, T* v) {
    if (!text || !*text || static_cast<unsigned char>(*text) <= ' ')
        return false;
    char* end = nullptr;
    errno = 0;
    if constexpr (std::is_same_v<T, bool>) {
        if (std::strcmp(text, "true") != 0 && std::strcmp(text, "false") != 0)
            return false;
        *v = text[0] == 't';
        return true;
    } else if constexpr (hex_byte_v<T>) {
        const std::size_t n = std::strlen(text);
        if (n > 2 || !std::isxdigit(static_cast<unsigned char>(text[0])) ||
            (n == 2 && !std::isxdigit(static_cast<unsigned char>(text[1]))))
            return false;
        parse(text, v);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        const double d = std::strtod(text, &end);
        if (*end != '\0')
            return false;
        if constexpr (std::is_same_v<T, float>) {
            // A float is written with six decimals: a text the float cannot hold is no value.
            if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
                return false;
        }
        *v = static_cast<T>(d);
        return true;
    } else if constexpr (std::is_enum_v<T> || std::is_signed_v<T>) {
        const long long n = std::strtoll(text, &end, 10);
        if (*end != '\0' || errno == ERANGE)
            return false;
        using K = std::conditional_t<std::is_enum_v<T>, std::int32_t, T>;
        if (n < static_cast<long long>(std::numeric_limits<K>::min()) ||
            n > static_cast<long long>(std::numeric_limits<K>::max()))
            return false;
        *v = static_cast<T>(static_cast<K>(n));
        return true;
    } else {
        if (text[0] == '-')
            return false;
        const unsigned long long n = std::strtoull(text, &end, 10);
        if (*end != '\0' || errno == ERANGE || n > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
            return false;
        *v = static_cast<T>(n);
        return true;
    }
}

} // namespace cell_traits
