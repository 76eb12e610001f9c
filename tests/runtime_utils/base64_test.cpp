#include "runtime_utils/base64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Reference texts from python's base64 module for bytes i * 7 + 3 (mod 256), i < n, one
// line per length 0..1000.
std::vector<std::string> python_base64() {
    const char* cmd = "/usr/bin/python3 -c 'import base64\nfor n in range(1001): "
                      "print(base64.b64encode(bytes((i*7+3)%256 for i in range(n))).decode())'";
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd, "r"), pclose);
    char buf[4096];
    size_t got;
    while (p && (got = fread(buf, 1, sizeof buf, p.get())) > 0)
        out.append(buf, got);
    std::vector<std::string> lines;
    size_t start = 0, nl;
    while ((nl = out.find('\n', start)) != std::string::npos) {
        lines.push_back(out.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

std::vector<std::uint8_t> pattern(size_t n) {
    std::vector<std::uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint8_t>((i * 7 + 3) % 256);
    return v;
}

} // namespace

TEST(Base64, PaddingOfShortInputs) {
    EXPECT_EQ(base64_encode({}), "");
    EXPECT_EQ(base64_encode({'f'}), "Zg==");
    EXPECT_EQ(base64_encode({'f', 'o'}), "Zm8=");
    EXPECT_EQ(base64_encode({'f', 'o', 'o'}), "Zm9v");
    char buf[8] = "xxxxxxx";
    EXPECT_STREQ(base64_encode_buffer(reinterpret_cast<const std::uint8_t*>("abc"), buf, 0), "");
    EXPECT_STREQ(base64_encode_buffer(reinterpret_cast<const std::uint8_t*>("abc"), buf, -5), "");
}

TEST(Base64, MatchesPythonAndRoundTripsForEveryLengthUpTo1000) {
    const auto reference = python_base64();
    ASSERT_EQ(reference.size(), 1001u);
    for (size_t n = 0; n <= 1000; ++n) {
        const auto data = pattern(n);
        const std::string text = base64_encode(data);
        ASSERT_EQ(text, reference[n]) << n;
        std::vector<char> buf(text.size() + 1);
        ASSERT_STREQ(base64_encode_buffer(data.data(), buf.data(), static_cast<long>(n)), text.c_str());
        std::vector<std::uint8_t> back(n + 3);
        ASSERT_EQ(base64_decode_buffer(text.c_str(), back.data()), static_cast<int>(n));
        ASSERT_TRUE(std::equal(data.begin(), data.end(), back.begin())) << n;  // n 0: no data pointer
    }
}

TEST(Base64, ForeignTextNeverWritesBeyondItsLength) {
    std::uint8_t out[16];
    std::memset(out, 0xEE, sizeof out);
    EXPECT_EQ(base64_decode_buffer("Zm9vYg", out), 3); // trailing short group ignored
    EXPECT_EQ(base64_decode_buffer("Zm!v", out), 1);   // stops at a foreign character
    EXPECT_EQ(out[6], 0xEE);
}
