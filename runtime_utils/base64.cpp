#include "runtime_utils/base64.h"

#include <cstring>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int value_of(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

char* base64_encode_buffer(const std::uint8_t* in, char* out, long count) {
    char* o = out;
    long i = 0;
    for (; i + 3 <= count; i += 3) {
        const unsigned b0 = in[i], b1 = in[i + 1], b2 = in[i + 2];
        *o++ = kAlphabet[b0 >> 2];
        *o++ = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        *o++ = kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
        *o++ = kAlphabet[b2 & 63];
    }
    const long rest = count > 0 ? count - i : 0;
    if (rest == 1) {
        const unsigned b0 = in[i];
        *o++ = kAlphabet[b0 >> 2];
        *o++ = kAlphabet[(b0 & 3) << 4];
        *o++ = '=';
        *o++ = '=';
    } else if (rest == 2) {
        const unsigned b0 = in[i], b1 = in[i + 1];
        *o++ = kAlphabet[b0 >> 2];
        *o++ = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        *o++ = kAlphabet[(b1 & 15) << 2];
        *o++ = '=';
    }
    *o = '\0';
    return out;
}

std::string base64_encode(const std::vector<std::uint8_t>& data) {
    std::string text((data.size() + 2) / 3 * 4 + 1, '\0');
    base64_encode_buffer(data.data(), &text[0], static_cast<long>(data.size()));
    text.resize(text.size() - 1);
    return text;
}

int base64_decode_buffer(const char* in, std::uint8_t* out) {
    int n = 0;
    const std::size_t len = std::strlen(in);
    for (std::size_t i = 0; i + 4 <= len; i += 4) {
        const int c0 = value_of(in[i]), c1 = value_of(in[i + 1]);
        if (c0 < 0 || c1 < 0)
            break;
        out[n++] = static_cast<std::uint8_t>((c0 << 2) | (c1 >> 4));
        if (in[i + 2] == '=')
            break;
        const int c2 = value_of(in[i + 2]);
        if (c2 < 0)
            break;
        out[n++] = static_cast<std::uint8_t>(((c1 & 15) << 4) | (c2 >> 2));
        if (in[i + 3] == '=')
            break;
        const int c3 = value_of(in[i + 3]);
        if (c3 < 0)
            break;
        out[n++] = static_cast<std::uint8_t>(((c2 & 3) << 6) | c3);
    }
    return n;
}
